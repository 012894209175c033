// What has the player's attention while the program waits for a key: the highlighted
// item of the menu that reads the keys (with the line that describes it, where the
// game shows one), the entry field being typed, and the window last opened. Front ends
// use it to guide a screen reader or a braille display; nothing the game shows
// depends on it.
#pragma once

// A span of one row in the game's 1-based coordinates; row 0 is none.
struct FocusSpan {
  int row = 0;
  int col = 0;
  int width = 0;
};

// A window's rectangle, frame included; top 0 is none.
struct FocusWindow {
  int top = 0, left = 0, bottom = 0, right = 0;
};

struct InputFocus {
  FocusSpan item;        // the menu's bar, as the menu draws it
  FocusSpan hint;        // the line that describes the highlighted item
  FocusSpan field;       // the entry field: its first cell and its length
  int promptCol = 0;     // where the field's prompt begins on its row
  int fieldCursor = 0;   // the field's column where the next character goes
  FocusWindow window;    // the innermost window opened and not yet closed (a screen
                         // drawn over a window without closing it leaves it here)
  unsigned windows = 0;  // windows opened so far: tells a new window from an old one
};

// The focus as it stands.
const InputFocus& PcFocus();

// The line where the game describes the highlighted item of the menus it runs next,
// until one of them is left with Enter or Esc (moves and side exits keep it).
void SetMenuHint(int row, int col, int width);

// Told by popwin as it opens and closes a window.
void FocusWindowOpened(int top, int left, int bottom, int right);
void FocusWindowClosed(int top, int left, int bottom, int right);
