// Everything the text machine keeps between calls, in one record: the text screen,
// the keyboard buffer, the clock, the record-file slots, the file search and what the
// menus remember. Only textui/ reaches into it; the game sees it through the services
// of pc.h, rfile.h, menus.h and focus.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "textui/focus.h"
#include "textui/pc.h"
#include "textui/rfile.h"

inline constexpr int kKeyBuffer = 64;  // keys the BIOS buffer holds

// One record-file slot while it is open (see rfile.h).
struct RfileSlot {
  uint8_t* buffer = nullptr;
  int handle = -1;
  bool open = false;
  int16_t recordLength = 0;
  int64_t fileLength = 0;  // bytes, as the file was at the slot's last operation
};

struct TextMachine {
  TextScreen screen;               // display page 0
  Backend backend;                 // the front end; every hook null when there is none
  uint16_t keys[kKeyBuffer] = {};  // the BIOS keyboard buffer, a ring from keyHead
  int keyHead = 0;
  int keyCount = 0;
  int pendingScan = -1;                    // scan code of an extended key whose 0 DOS has given
  KeyTaking keyTaking = KeyTaking::kRead;  // what the keys being taken are for
  int virtualSeconds = 0;            // clock of front ends without one: a second per timed wait
  RfileSlot files[kRfileSlots + 1];  // slots 1..6; 0 unused
  std::vector<std::string> found;    // the names the last ffind search matched, sorted
  std::size_t foundNext = 0;         // the next of them to give
  std::string foundName;             // the one given last, which the caller holds
  int timerStart = 0;                // second of the DOS clock remembered by secondsTimer(1)
  void (*helpScreen)() = nullptr;    // F1 in a menu, installed by the game
  void (*legendScreen)() = nullptr;  // F2 in a menu, installed by the game
  InputFocus focus;                  // focus.h: what has the player's attention
  FocusSpan menuHint;                // the hint the next menus take (SetMenuHint)
  std::vector<FocusWindow> windows;  // windows open, the innermost last
  void (*diagnosticWatch)(const char*) = nullptr;  // see PcWatchDiagnostics; outlives a reset
};

extern TextMachine textMachine;

// Back to the state of program start: the open record files are closed, no front end
// is installed, the screen, the keyboard and the menus' memory are as new.
void ResetTextMachine();
