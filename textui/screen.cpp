/*
 * Draws text, lines, frames and pop-up windows by moving the BIOS cursor to a cell and reading or
 * writing the character and attribute there. The cursor is the shared state: putca, setfg and
 * setbg act on the cell under it and then step one column right, so a run of calls fills a row,
 * and helpers leave the cursor moved. Callers pass 1-based coordinates, which become 0-based just
 * before each BIOS call. Larger shapes are built from charat, hsep and vsep, and popwin combines
 * saving, clearing and framing.
 */
#include "textui/screen.h"

#include <cstring>

#include "textui/focus.h"
#include "textui/pc.h"

namespace {

// Background colour of cell (1, 1): the base colour of the current screen.
int BaseColour() {
  BiosSetCursor(0, 0);
  uint8_t ch, attr;
  BiosReadCell(ch, attr);
  // Bit 7 of the attribute is dropped: 0x9F gives 1, not 9. The read leaves the cursor at the
  // top-left corner, so callers must position it again.
  return (attr >> 4) & 7;
}

bool OnScreen(int row, int col) { return row >= 1 && row <= 25 && col >= 1 && col <= 80; }

// Line characters by LineStyle (a box takes the first two): vertical, horizontal,
// corners TL TR BL BR, horizontal separator ends L R, vertical separator ends T B.
struct LineSet {
  char v, h, tl, tr, bl, br, hl, hr, vt, vb;
};
// Rows are indexed by LineStyle value, so their order must match the enum. The third row has no
// corners because box picks only the first two.
constexpr LineSet kLines[3] = {
    {'\xBA', '\xCD', '\xC9', '\xBB', '\xC8', '\xBC', '\xCC', '\xB9', '\xCB', '\xCA'},
    {'\xB3', '\xC4', '\xDA', '\xBF', '\xC0', '\xD9', '\xC3', '\xB4', '\xC2', '\xC1'},
    {'\xB3', '\xC4', 0, 0, 0, 0, '\xC7', '\xB6', '\xD1', '\xCF'},
};

const LineSet& Lines(LineStyle style) {
  return kLines[(style >= kLineDouble && style <= kLineSingleOnDouble) ? style : kLineDouble];
}

void charat(int row, int col, char c, int colour) {
  curset(row, col);
  putca(c, colour);
}

}  // namespace

void curset(int row, int col) {
  if (row < 1 || row > 26 || col < 1 || col > 80) {
    PcDiagnostic("\ncursor location out of range\n");
    DosPutString("\n");
    return;
  }
  BiosSetCursor(row - 1, col - 1);
}

void ParkCursor() { curset(26, 79); }

void putca(char c, int colour) {
  uint8_t ch, attr;
  BiosReadCell(ch, attr);
  // The high nibble stays and colour is ORed in: 14 over 0x17 gives 0x1E. A colour above 15 would
  // also set background bits.
  BiosWriteCell(static_cast<uint8_t>(c), static_cast<uint8_t>((attr & 0xF0) | (colour & 0xFF)));
  TextScreen& s = Screen();
  BiosSetCursor(s.cursorRow, s.cursorCol + 1);
}

void putsa(const char* s, int colour) {
  while (*s) putca(*s++, colour);
}

void prtat(int row, int col, const char* s, int colour) {
  curset(row, col);
  putsa(s, colour);
}

void prtctr(int row, int left, int width, const char* s, int colour) {
  int len = static_cast<int>(std::strlen(s));
  // Both halves round down separately: width 80 and length 5 start at left + 40 - 2.
  prtat(row, left + width / 2 - len / 2, s, colour);
}

void zclr(int top, int left, int bottom, int right, int background) {
  if (!OnScreen(top, left) || !OnScreen(bottom, right)) {
    PcDiagnostic("\nZCLR bad coordinates");
    return;
  }
  // Resolved before clearing, since the rectangle may include the corner cell being read.
  if (background == -1) background = BaseColour();
  uint8_t attr = static_cast<uint8_t>((background * 16) % 256);
  // Background 0 would give black on black, so the cleared cells get light grey on black.
  if (attr == 0) attr = 0x07;
  BiosClearWindow(top - 1, left - 1, bottom - 1, right - 1, attr);
  BiosSetCursor(top - 1, left - 1);
}

void clrrows(int first, int last, int background) { zclr(first, 1, last, 80, background); }

void clrscr(int background) { zclr(1, 1, 25, 80, background); }

void modscreen(CellPart part, int top, int left, int bottom, int right, int colour) {
  if (!OnScreen(top, left) || !OnScreen(bottom, right)) {
    PcDiagnostic("\nMODSCREEN bad coordinates");
    return;
  }
  if (part == CellPart::kBackground && colour == -1) colour = BaseColour();
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      BiosSetCursor(r - 1, c - 1);
      if (part == CellPart::kBackground) setbg(colour);
      else setfg(colour);
    }
  }
}

void setfg(int colour) {
  uint8_t ch, attr;
  BiosReadCell(ch, attr);
  BiosWriteCell(ch, static_cast<uint8_t>((attr & 0xF0) | (colour & 0xFF)));
  TextScreen& s = Screen();
  BiosSetCursor(s.cursorRow, s.cursorCol + 1);
}

void setbg(int colour) {
  uint8_t ch, attr;
  BiosReadCell(ch, attr);
  BiosWriteCell(ch, static_cast<uint8_t>((attr & 0x0F) | ((colour * 16) % 256)));
  TextScreen& s = Screen();
  BiosSetCursor(s.cursorRow, s.cursorCol + 1);
}

int getfg(int row, int col) {
  // The cursor stays on the cell that was read.
  curset(row, col);
  uint8_t ch, attr;
  BiosReadCell(ch, attr);
  return attr & 0x0F;
}

void hsep(LineStyle style, int row, int left, int right, int colour) {
  const LineSet& l = Lines(style);
  // The right end goes first so that drawing the left end leaves the cursor at left + 1, where the
  // run of putca calls begins.
  charat(row, right, l.hr, colour);
  charat(row, left, l.hl, colour);
  for (int c = left + 1; c <= right - 1; ++c) putca(l.h, colour);
}

void vsep(LineStyle style, int col, int top, int bottom, int colour) {
  const LineSet& l = Lines(style);
  charat(top, col, l.vt, colour);
  charat(bottom, col, l.vb, colour);
  for (int r = top + 1; r <= bottom - 1; ++r) charat(r, col, l.v, colour);
}

void box(BoxStyle style, int colour, int top, int left, int bottom, int right, int n,
         const int* columns) {
  const LineSet& l = Lines(style == kBoxSingle ? kLineSingle : kLineDouble);
  curset(top, left);
  putca(l.tl, colour);
  for (int c = left + 1; c <= right - 1; ++c) putca(l.h, colour);
  putca(l.tr, colour);
  for (int r = top + 1; r <= bottom - 1; ++r) charat(r, right, l.v, colour);
  charat(bottom, right, l.br, colour);
  curset(bottom, left + 1);
  for (int c = left + 1; c <= right - 1; ++c) putca(l.h, colour);
  charat(bottom, left, l.bl, colour);
  for (int r = top + 1; r <= bottom - 1; ++r) charat(r, left, l.v, colour);
  // Order matters: vsep overwrites the rule at top + 2 with its upper joint and the frame at
  // bottom with its lower one, then the cross replaces the plain vertical it left at top + 4.
  if (n != 0 && columns) {
    hsep(kLineDouble, top + 2, left, right, colour);
    hsep(kLineSingleOnDouble, top + 4, left, right, colour);
    for (int i = 0; i < n; ++i) {
      int c = columns[i < 8 ? i : 7];
      vsep(kLineSingleOnDouble, c, top + 2, bottom, colour);
      charat(top + 4, c, line::kCross, colour);
    }
  }
}

void scrrect(int top, int left, int bottom, int right, RectCopy copy, uint8_t* buffer) {
  // Cells go row by row, two bytes each, character then attribute: 3 rows of 10 columns take 60
  // bytes.
  int k = 0;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      BiosSetCursor(r - 1, c - 1);
      if (copy == RectCopy::kRestore) {
        BiosWriteCell(buffer[k], buffer[k + 1]);
      } else {
        BiosReadCell(buffer[k], buffer[k + 1]);
      }
      k += 2;
    }
  }
}

void popwin(WindowStep step, int top, int left, int bottom, int right, uint8_t* buffer,
            int colour) {
  if (step == WindowStep::kOpen) {
    // Saving must come before the clear, which destroys what the window covers.
    scrrect(top, left, bottom, right, RectCopy::kSave, buffer);
    zclr(top, left, bottom, right, -1);
    box(kBoxDouble, colour, top, left, bottom, right);
    FocusWindowOpened(top, left, bottom, right);
  } else {
    zclr(top, left, bottom, right, -1);
    scrrect(top, left, bottom, right, RectCopy::kRestore, buffer);
    FocusWindowClosed(top, left, bottom, right);
  }
}
