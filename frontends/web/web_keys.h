// The page's keyboard events as PC keys (scan code * 256 + character): the cursor and
// function keys the game knows, Enter, Esc, Backspace, Tab, Delete, and typed
// characters of code page 866, Cyrillic among them.
#pragma once
#include <cstdint>
#include <string_view>

// Modifier keys held down with a key, as the event reports them (Shift otherwise
// changes only the character, which the event already gives).
struct KeyModifiers {
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  bool shift = false;
};

// The PC key for a keyboard event's key value (KeyboardEvent.key: "ArrowUp", "F1",
// "Enter", "ж", ...), or 0 for a key the game has no use for, which stays the
// browser's (shortcuts with Ctrl or Meta, Alt with a named key, dead keys, and
// Shift+Tab, which the game never reads: it takes the focus to the page's controls).
uint16_t WebKey(std::string_view key, KeyModifiers mods);
