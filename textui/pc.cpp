/*
 * Emulates a PC's text screen, keyboard and clock in memory, over state kept in textMachine and
 * hooks supplied by a front end. Keys enter a ring buffer through PcPushKey and leave it whole
 * through BiosReadKey or as bytes through DosReadByte, with pendingScan holding the second half of
 * an extended key in between. Output only changes cells and the cursor; showing them is left to
 * the front end. PcInstall replaces the hooks and resets this state, so it comes first.
 */
#include "textui/pc.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/cp866.h"
#include "textui/text_machine.h"

namespace {

TextScreen& screen = textMachine.screen;
Backend& backend = textMachine.backend;
uint16_t (&keys)[kKeyBuffer] = textMachine.keys;
int& keyHead = textMachine.keyHead;
int& keyCount = textMachine.keyCount;
int& pendingScan = textMachine.pendingScan;
int& virtualSeconds = textMachine.virtualSeconds;

// A held scan code counts too, as the console input still owes that byte; -1 marks none.
bool KeyAvailable() { return keyCount > 0 || pendingScan >= 0; }

// Needs keyCount above 0. The hook runs once per key, after it has left the buffer, even when
// DosReadByte hands the key out as two bytes.
uint16_t PopKey() {
  uint16_t k = keys[keyHead];
  keyHead = (keyHead + 1) % kKeyBuffer;
  --keyCount;
  if (backend.keyTaken) backend.keyTaken(k, textMachine.keyTaking);
  return k;
}

void ScrollUp(uint8_t attr) {
  std::memmove(&screen.cells[0][0], &screen.cells[1][0],
               sizeof(Cell) * kScreenCols * (kScreenRows - 1));
  for (int c = 0; c < kScreenCols; ++c) screen.cells[kScreenRows - 1][c] = Cell{' ', attr};
}

}  // namespace

TextScreen& Screen() { return screen; }

void PcInstall(const Backend& b) {
  backend = b;
  screen = TextScreen{};
  keyHead = keyCount = 0;
  pendingScan = -1;
  virtualSeconds = 0;
  textMachine.keyTaking = KeyTaking::kRead;
}

const Backend& PcBackend() { return backend; }

void PcSetKeyTaken(void (*keyTaken)(uint16_t key, KeyTaking how)) { backend.keyTaken = keyTaken; }

void BiosSetCursor(int row0, int col0) {
  screen.cursorRow = row0;
  screen.cursorCol = col0;
}

// The text page is one linear array, so a cell beyond column 80 is the first of the
// next row, as in video memory; nothing lies below row 25 that the game can see.
static Cell* CursorCell() {
  // Row 0, column 80 gives 80, the first cell of row 1; row 24, column 80 gives 2000, one past the
  // grid, so no cell.
  int at = screen.cursorRow * kScreenCols + screen.cursorCol;
  if (screen.cursorRow < 0 || screen.cursorCol < 0 || at >= kScreenRows * kScreenCols)
    return nullptr;
  return &screen.cells[at / kScreenCols][at % kScreenCols];
}

void BiosReadCell(uint8_t& ch, uint8_t& attr) {
  const Cell* c = CursorCell();
  ch = c ? c->ch : ' ';
  attr = c ? c->attr : 0x07;
}

void BiosWriteCell(uint8_t ch, uint8_t attr) {
  if (Cell* c = CursorCell()) *c = Cell{ch, attr};
}

void BiosClearWindow(int top0, int left0, int bottom0, int right0, uint8_t attr) {
  for (int r = top0; r <= bottom0; ++r)
    for (int c = left0; c <= right0; ++c)
      if (r >= 0 && r < kScreenRows && c >= 0 && c < kScreenCols)
        screen.cells[r][c] = Cell{' ', attr};
}

int BiosGetVideoMode() { return backend.monochrome ? 7 : screen.videoMode; }

void BiosSetVideoMode(int mode) {
  screen.videoMode = mode;
  if (backend.videoMode) backend.videoMode(mode);
  if (mode != 4) {
    BiosClearWindow(0, 0, kScreenRows - 1, kScreenCols - 1, 0x07);
    BiosSetCursor(0, 0);
  }
}

void CgaWrite(const uint8_t* image) {
  if (backend.showCga) backend.showCga(image);
}

void PcPushKey(uint16_t key) {
  if (keyCount == kKeyBuffer) return;  // a full buffer drops the key, as the BIOS did
  keys[(keyHead + keyCount) % kKeyBuffer] = key;
  ++keyCount;
}

void PcWait(bool timed) {
  if (backend.wait) {
    backend.wait(timed);
  } else if (!timed && !KeyAvailable()) {
    DosExit(3);  // nobody can type: end rather than wait for ever
  }
  // Without a clock hook a timed wait counts as one second, wrapping as secondsTimer expects: from
  // 58, three waits reach 1, read as 1 + 60 - 58 = 3.
  if (timed && !backend.seconds) virtualSeconds = (virtualSeconds + 1) % 60;
}

KeyTaking PcSetKeyTaking(KeyTaking how) {
  KeyTaking old = textMachine.keyTaking;
  textMachine.keyTaking = how;
  return old;
}

uint16_t BiosReadKey() {
  if (pendingScan >= 0) {  // the rest of an extended key half read through DOS
    // A held 0x48 becomes 0x4800 again, the code of Up; PopKey reported the key when its 0 was
    // read.
    uint16_t k = static_cast<uint16_t>(pendingScan << 8);
    pendingScan = -1;
    return k;
  }
  while (keyCount == 0) PcWait(false);
  return PopKey();
}

bool DosKeyWaiting() {
  // Polling whenever the buffer runs empty lets a draining loop such as kbflush reach keys not yet
  // delivered.
  if (!KeyAvailable() && backend.poll) backend.poll();
  return KeyAvailable();
}

int DosReadByte() {
  while (!KeyAvailable()) PcWait(false);
  if (pendingScan >= 0) {
    int s = pendingScan;
    pendingScan = -1;
    return s;
  }
  uint16_t k = PopKey();
  if ((k & 0xFF) == 0) {
    pendingScan = k >> 8;
    return 0;
  }
  return k & 0xFF;
}

void DosPutChar(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  if (c == 7) {  // the bell leaves the cursor where it is, parked or not
    if (backend.bell) backend.bell();
    return;
  }
  if (c == 8) {  // back from just past column 80 lands on column 80
    if (screen.cursorCol > kScreenCols) screen.cursorCol = kScreenCols;
    if (screen.cursorCol > 0) --screen.cursorCol;
    return;
  }
  // A cursor parked below or right of the grid is pulled back onto it before its cell is taken.
  if (screen.cursorRow >= kScreenRows) screen.cursorRow = kScreenRows - 1;
  if (screen.cursorCol >= kScreenCols) screen.cursorCol = kScreenCols - 1;
  Cell& here = screen.cells[screen.cursorRow][screen.cursorCol];
  switch (c) {
    case '\r': screen.cursorCol = 0; return;
    case '\n':
      screen.cursorCol = 0;
      // The cell was bound before the column became 0, so the new bottom row takes the attribute
      // from where the cursor stood.
      if (screen.cursorRow == kScreenRows - 1) ScrollUp(here.attr);
      else ++screen.cursorRow;
      return;
    default:
      here.ch = c;  // the cell keeps its attribute
      // The wrap comes at once, not with the next character: filling the bottom right cell already
      // scrolls the screen.
      if (++screen.cursorCol == kScreenCols) {
        screen.cursorCol = 0;
        if (screen.cursorRow == kScreenRows - 1) ScrollUp(here.attr);
        else ++screen.cursorRow;
      }
  }
}

void DosPutString(const char* s) {
  while (*s) DosPutChar(*s++);
}

void PcDiagnostic(const char* text) {
  DosPutString(text);
  if (textMachine.diagnosticWatch) textMachine.diagnosticWatch(text);
}

void PcWatchDiagnostics(void (*watch)(const char* text)) { textMachine.diagnosticWatch = watch; }

int DosSeconds() { return backend.seconds ? backend.seconds() : virtualSeconds; }

int LocalClockSecond() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // A leap second can give 60, which becomes 0 to stay within 0..59.
  return local.tm_sec % 60;
}

void DosExit(int code) {
  if (backend.exit) backend.exit(code);
  // Ends the program when there is no hook, or if the hook returns.
  std::exit(code);
}

std::string ScreenRowUtf8(int row0) {
  std::string s;
  for (int c = 0; c < kScreenCols; ++c) s += cp866::GlyphUtf8(screen.cells[row0][c].ch);
  return s;
}
