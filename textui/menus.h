// Bar menus, key input, the help bar, entry fields, key waits and the seconds timer.
#pragma once
#include <cstdint>

#include "textui/keys.h"

// An item of a menu: where its bar starts and whether it can be chosen. Menus are
// arrays of items closed by an item on row 0.
struct MenuEntry {
  int16_t row = 0;      // 1..25; 0 ends the list
  int16_t col = 0;      // column where the highlight begins
  int16_t enabled = 0;  // non-zero when the item can be chosen
};

// Codes of menukey.
enum MenuKeyCode : int {
  kMenuUp = 0,
  kMenuDown = 1,
  kMenuLeft = 2,
  kMenuRight = 3,
  kMenuHome = 4,
  kMenuEnd = 5,
  kMenuPgUp = 6,
  kMenuPgDn = 7,
  kMenuEnter = -2,
  kMenuEsc = -1,
  kMenuDebug = 97
};

// The reserved debug key: a printable character that is no letter, digit or blank.
// Not shown in any menu or help text.
inline constexpr char kDebugKey = '`';
// Second hidden key: after the debug key in the week menu it opens the adjustment
// screen. Chosen like the debug key and likewise documented nowhere.
inline constexpr char kCheatKey = '~';

int kbdread();   // BIOS key: scan code * 256 + character
int keypoll();   // next console character or 0; 0x80..0xFF sign-extended
int getkey();    // waits for a console character; an extended key gives its scan code
int getkeyup();  // getkey with a..z turned into A..Z
void kbflush();  // empties the keyboard buffer (keypoll until 0)
int menukey();   // next key with a menu code; F1 and F2 open help and the legend

// F1 and F2 open the help and the firm legend wherever menukey reads keys. Those
// screens belong to the game, which installs them here at start-up; until then (and
// after a reset) the two keys are ignored.
void SetHelpKeys(void (*help)(), void (*legend)());

// What the key line on row 25 offers besides F1 and F2.
enum HelpBar : int {
  kHelpBarChoose = 0,  // arrows and Enter choose, Esc leaves
  kHelpBarPaging = 1,  // PgUp and PgDn page, Esc leaves
  kHelpBarAnyKey = 2,  // any key leaves
};
void helpbar(HelpBar kind, int colour, int background);

// The colours of a bar menu: items, disabled items, the bar's text and background.
struct MenuColours {
  int normal = 0;
  int disabled = 0;
  int highlight = 0;
  int highlightBack = 0;
};

// When a menu returns.
enum class MenuMode : int {
  kChoose = 0,         // only on Enter, a hot key or Esc
  kMoves = 1,          // also after every move of the bar
  kMovesAndDebug = 2,  // as kMoves, and on the debug key
};
// What Left and Right do: move the bar between columns, or end the menu on the item
// under the bar.
enum class SideKeys { kMove, kExit };

// Result: item for Enter or a hot key, item + 100 for Esc, -(item + 1) for a move, 97
// for the debug key, item + 200 for Left and item + 300 for Right when they exit.
// hotkeys[j] chooses item j ("" for none). Callers read the result through DecodeMenu.
int menu(int width, MenuEntry* entries, int start, MenuMode mode, const MenuColours& colours,
         const char* hotkeys, SideKeys sides = SideKeys::kMove);
void menuitem(const MenuEntry* entries, int item, int width, int colour, int background);

// How a menu ended, and on which item.
enum class MenuEnd { kEnter, kEsc, kMove, kDebug, kLeft, kRight };
struct MenuChoice {
  MenuEnd end = MenuEnd::kEsc;
  int item = 0;  // the item under the bar; 0 for the debug key
};
// Reads a result of menu. Enter also stands for a hot key.
MenuChoice DecodeMenu(int result);

// A bar menu of two items on one row, three cells wide at col0 and col1, with a hot
// key each: 0 or 1 for the item chosen, -1 for Esc.
int TwoItemMenu(int row, int col0, int col1, const char* hotkeys, const MenuColours& colours);
// The hot keys of a "Да"/"Нет" pair.
inline constexpr const char* kYesNoKeys = "YN";
// "Вы согласны   (Да или Нет)?" in a small window of windowColour around (row, col);
// true only for "Да" (Esc counts as no).
bool AskYesNo(int row, int col, int windowColour, const MenuColours& colours);

// Text entry. Mode 0 any character, 1 digits, '.', '-' only, 2 Latin letters upper case.
char* infield(const char* prompt, int maxLength, char* buffer, int mode, int promptColour,
              int fieldColour, int fieldBack);
// Number entry: Esc gives 0.001, an empty entry 0.002.
double innum(const char* prompt, int maxLength, int promptColour, int fieldColour, int fieldBack);

// secondsTimer(1) starts the stopwatch on the DOS clock's seconds (and gives 0);
// secondsTimer(0) reads how many seconds it shows, counted within a minute.
int secondsTimer(int start);
// Empties the keyboard buffer, then waits n seconds or until a key (which it uses up).
// n of 60 or more ends only on a key.
void waitsecs(int n);

// The bell, through the console output.
void bell();
