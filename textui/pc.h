// Our stand-in for the PC services the game was written against: the BIOS text screen
// (an 80x25 grid of code page 866 characters and attribute bytes), the BIOS and DOS
// keyboard, DOS console output, the DOS clock and the CGA picture mode.
//
// The grid and the keyboard buffer are part of the text machine's state
// (text_machine.h); a front end (the terminal, the replay runner, a test) plugs in a
// Backend that shows the grid, feeds keys and keeps time.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;
inline constexpr int kCgaImageBytes = 16384;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
};

// The text screen of display page 0. The cursor is the BIOS one: 0-based, and row 25
// (the game's row 26) lies below the visible screen.
struct TextScreen {
  Cell cells[kScreenRows][kScreenCols];
  int cursorRow = 0;
  int cursorCol = 0;
  int videoMode = 3;
};

// How the game took a key out of the keyboard buffer: read by a key wait or menu,
// taken by a timed wait that it ended (the title, a picture), or thrown away when the
// buffer was emptied.
enum class KeyTaking { kRead, kEndedTimedWait, kDiscarded };

// What a front end provides. Every hook may be null.
struct Backend {
  // The program waits for a key (timed = false) or for the clock (timed = true, inside
  // a timed wait). The front end flushes the screen, then delivers keys with
  // PcPushKey, or lets time pass. It returns once something may have changed.
  void (*wait)(bool timed) = nullptr;
  // Takes keys already typed, without waiting, as the PC's keyboard interrupt had
  // put them in the buffer; so emptying the buffer also discards type-ahead.
  void (*poll)() = nullptr;
  int (*seconds)() = nullptr;  // seconds field of the time of day, 0..59
  void (*bell)() = nullptr;
  void (*videoMode)(int mode) =
      nullptr;  // the mode is being set; a text mode then clears the screen
  void (*showCga)(const uint8_t* image) = nullptr;  // 16384 bytes of mode-4 memory
  void (*exit)(int code) = nullptr;                 // the program ends; must not return
  bool monochrome = false;                          // adapter reports video mode 7
  // Free bytes on the current drive, in place of the file system's figure (tests of
  // a nearly full disk).
  uint32_t (*diskFree)() = nullptr;
  // A key left the keyboard buffer (recordings keep what the game did with each key).
  void (*keyTaken)(uint16_t key, KeyTaking how) = nullptr;
  // Writes to a file in place of the file system, returning the bytes written: fewer
  // than asked is a disk that filled up part-way (tests).
  int (*fileWrite)(int handle, const uint8_t* bytes, int count) = nullptr;
  // Opens a file for the record-file layer in place of the file system, returning a
  // handle or -1 (fuzzing readers from memory).
  int (*openRecordFile)(const char* name) = nullptr;
};

TextScreen& Screen();
void PcInstall(const Backend& b);  // also resets the screen, the keyboard and the clock
const Backend& PcBackend();
// Replaces the keyTaken hook of the front end installed, keeping the rest of it and the
// machine's state (the terminal adds its recording once it has installed itself).
void PcSetKeyTaken(void (*keyTaken)(uint16_t key, KeyTaking how));

// BIOS video services.
void BiosSetCursor(int row0, int col0);
void BiosReadCell(uint8_t& ch, uint8_t& attr);  // at the cursor
void BiosWriteCell(uint8_t ch, uint8_t attr);   // at the cursor; the cursor stays
// Scroll-clear of a window (0-based corners) to blanks of the attribute.
void BiosClearWindow(int top0, int left0, int bottom0, int right0, uint8_t attr);
int BiosGetVideoMode();               // 3, or 7 on a monochrome adapter
void BiosSetVideoMode(int mode);      // 2, 3 (text, cleared) or 4 (CGA graphics)
void CgaWrite(const uint8_t* image);  // copies kCgaImageBytes to the CGA memory

// Keyboard. A key is scan code * 256 + character, as the BIOS gives it.
void PcPushKey(uint16_t key);  // front ends: a key was typed
uint16_t BiosReadKey();        // waits for a key
bool DosKeyWaiting();          // a byte is waiting in the console input
int DosReadByte();             // next console byte; an extended key is 0, then its scan code
// Waits once (Backend::wait); used by every key and timer wait of the game.
void PcWait(bool timed);
// What the keys taken from now on are taken for (kRead unless a timed wait or the
// emptying of the buffer says otherwise); returns the previous setting.
KeyTaking PcSetKeyTaking(KeyTaking how);

// DOS console output at the cursor, keeping the cell's background: "\n" starts the
// next row at column 1, "\r" goes to column 1, 8 moves left, 7 sounds the bell, the
// bottom row scrolls the screen up.
void DosPutChar(char c);
void DosPutString(const char* s);

// The text machine's own error messages (a cursor position or clearing rectangle off
// the screen, a record-file error, bad bounds of a random draw): written as console
// output, as they always were, and told to the watcher. A correct screen never holds one.
void PcDiagnostic(const char* text);
// Who is told of every diagnostic (the replay runner, the tests); null for nobody. It
// stays over PcInstall and ResetTextMachine, being no part of the program's state.
void PcWatchDiagnostics(void (*watch)(const char* text));

// DOS clock: the seconds field of the time of day.
int DosSeconds();
// The seconds field of the local time of day: the clock of the front ends that have one.
int LocalClockSecond();

// Ends the program with the exit code, through the front end.
[[noreturn]] void DosExit(int code);

// Text of the screen as UTF-8 rows (trailing blanks kept), for dumps and tests.
std::string ScreenRowUtf8(int row0);
