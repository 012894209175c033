#include "textui/terminal_out.h"

#include "core/cp866.h"

namespace {

constexpr uint32_t kCgaPalette[4] = {0, 11, 13, 15};  // BIOS default palette of mode 4
constexpr uint32_t kPcRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Cells whose foreground does not show, and cells whose background does not show.
bool Blank(char32_t g) { return g == U' ' || g == U'\u00A0'; }
bool Solid(char32_t g) { return g == U'\u2588'; }

bool Differs(const TermCell& a, const TermCell& b) {
  if (a.glyph != b.glyph) return true;
  if (Blank(a.glyph)) return a.bg != b.bg;
  if (Solid(a.glyph)) return a.fg != b.fg;
  return a.fg != b.fg || a.bg != b.bg;
}

void AppendNumber(int n, std::string& out) { out += std::to_string(n); }

// Cells as the terminal can show them: bright backgrounds fold to the base colour on
// 8 colours; without colours, bright foregrounds are bold and coloured backgrounds
// reverse video (foreground 15/7, background 7/0 stand for these).
TermCell Reduce(TermCell c, const TermCaps& caps) {
  if (!caps.trueColour) {
    if (c.fg & kRgb) c.fg = 15;
    if (c.bg & kRgb) c.bg = 7;
  }
  if (caps.colours < 8) {
    c.fg = (c.fg & kRgb) || c.fg >= 8 ? 15 : 7;
    c.bg = (c.bg & kRgb) || c.bg != 0 ? 7 : 0;
  } else if (caps.colours < 16 && !(c.bg & kRgb)) {
    c.bg &= 7;
  }
  return c;
}

// SGR colour numbers run red, green, yellow, blue... where the PC's run blue, green,
// cyan, red...
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
int Ansi(uint32_t pc) { return kAnsi[pc & 7]; }

void AppendParam(std::string& p, int n) {
  if (!p.empty()) p += ';';
  AppendNumber(n, p);
}

void AppendRgb(std::string& p, int selector, uint32_t rgb) {
  AppendParam(p, selector);
  AppendParam(p, 2);
  AppendParam(p, static_cast<int>((rgb >> 16) & 0xFF));
  AppendParam(p, static_cast<int>((rgb >> 8) & 0xFF));
  AppendParam(p, static_cast<int>(rgb & 0xFF));
}

// The colour part of the writer's state.
struct Pen {
  uint32_t fg, bg;
  bool bold, reverse;
};

// The colour code that makes the pen show the cell; "" when it already does.
std::string Sgr(Pen& st, const TermCell& cell, const TermCaps& caps) {
  bool needFg = !Blank(cell.glyph);
  bool needBg = !Solid(cell.glyph);
  std::string p;
  if (st.fg == kColourUnknown || st.bg == kColourUnknown) {
    p = "0";
    st.fg = st.bg = kColourDefault;
    st.bold = st.reverse = false;
  }
  if (caps.colours < 8) {
    bool bold = cell.fg == 15, reverse = cell.bg == 7;
    if (needFg && bold != st.bold) AppendParam(p, bold ? 1 : 22);
    if (needBg && reverse != st.reverse) AppendParam(p, reverse ? 7 : 27);
    if (needFg) st.bold = bold, st.fg = cell.fg;
    if (needBg) st.reverse = reverse, st.bg = cell.bg;
  } else {
    if (needFg && cell.fg != st.fg) {
      if (cell.fg & kRgb) {
        AppendRgb(p, 38, cell.fg);
      } else if (caps.colours >= 16) {
        AppendParam(p, (cell.fg < 8 ? 30 : 90) + Ansi(cell.fg));
      } else {
        bool bold = cell.fg >= 8;
        if (bold != st.bold) AppendParam(p, bold ? 1 : 22);
        st.bold = bold;
        bool sameBase = !(st.fg & kRgb) && st.fg < 16 && (st.fg & 7) == (cell.fg & 7);
        if (!sameBase) AppendParam(p, 30 + Ansi(cell.fg));
      }
      st.fg = cell.fg;
    }
    if (needBg && cell.bg != st.bg) {
      if (cell.bg & kRgb) AppendRgb(p, 48, cell.bg);
      else AppendParam(p, (cell.bg < 8 ? 40 : 100) + Ansi(cell.bg));
      st.bg = cell.bg;
    }
  }
  if (p.empty()) return p;
  return "\x1b[" + p + "m";
}

// Shortest of: nothing, n single-byte moves, or the counted CSI form.
std::string Repeat(int n, const char* one, const char* csiFinal) {
  if (n <= 0) return "";
  std::string csi = "\x1b[";
  if (n > 1) AppendNumber(n, csi);
  csi += csiFinal;
  if (one && static_cast<int>(std::char_traits<char>::length(one)) * n <= static_cast<int>(csi.size()))
    return std::string(static_cast<size_t>(n), *one);
  return csi;
}

Pen PenOf(const TermState& st) { return Pen{st.fg, st.bg, st.bold, st.reverse}; }
void SetPen(TermState& st, const Pen& p) { st.fg = p.fg, st.bg = p.bg, st.bold = p.bold, st.reverse = p.reverse; }

std::string Sgr(TermState& st, const TermCell& cell, const TermCaps& caps) {
  Pen p = PenOf(st);
  std::string s = Sgr(p, cell, caps);
  SetPen(st, p);
  return s;
}

bool EarlyWrap(const TermCaps& caps) { return caps.autoMargin && !caps.lateWrap; }

// Writes one cell at the cursor, which then moves right. After the last column the
// cursor waits for a deferred wrap, or has already wrapped: then its place is taken
// as unknown, so that the next move is absolute.
void Put(TermState& st, int r, int c, const TermCell& cell, const TermCaps& caps, std::string& out) {
  out += Sgr(st, cell, caps);
  cp866::AppendUtf8(cell.glyph, out);
  st.shown[r][c] = cell;
  st.col = c + 1;
  if (st.col == kScreenCols && EarlyWrap(caps)) st.row = st.col = -1;
}

void MoveTo(TermState& st, int r, int c, std::string& out) {
  out += CursorMove(st.row, st.col, r, c);
  st.row = r;
  st.col = c;
}

// The bottom-right cell on a terminal that wraps at once, where writing it would
// scroll the screen. A blank is erased into place; otherwise the cell is written with
// the margins off, or written one column early and pushed into the corner by
// inserting its left neighbour before it. A terminal that can do none of these does
// not get the cell.
void PutCorner(TermState& st, const TermCell* row, const TermCaps& caps, std::string& out) {
  constexpr int r = kScreenRows - 1, c = kScreenCols - 1;
  const TermCell& cell = row[c];
  bool margins = !caps.marginsOff.empty() && !caps.marginsOn.empty();
  bool insert = !caps.insertChar.empty() || (!caps.insertOn.empty() && !caps.insertOff.empty());
  if (Blank(cell.glyph) && caps.bce) {
    if (st.row != r || st.col != c) MoveTo(st, r, c, out);
    out += Sgr(st, cell, caps);
    out += "\x1b[K";
    st.shown[r][c] = cell;
  } else if (margins) {
    if (st.row != r || st.col != c) MoveTo(st, r, c, out);
    out += caps.marginsOff;
    Put(st, r, c, cell, caps, out);
    out += caps.marginsOn;
    st.row = st.col = -1;
  } else if (insert) {
    if (st.row != r || st.col != c - 1) MoveTo(st, r, c - 1, out);
    Put(st, r, c - 1, cell, caps, out);
    MoveTo(st, r, c - 1, out);
    out += Sgr(st, row[c - 1], caps);
    if (!caps.insertChar.empty()) {
      out += caps.insertChar;
      cp866::AppendUtf8(row[c - 1].glyph, out);
    } else {
      out += caps.insertOn;
      cp866::AppendUtf8(row[c - 1].glyph, out);
      out += caps.insertOff;
    }
    st.shown[r][c - 1] = row[c - 1];
    st.shown[r][c] = cell;
    st.row = st.col = -1;
  }
}


// Cost of reaching column `c` of the cursor's row by rewriting the cells in between
// (they already show the right thing), compared with a cursor move; writes the cheaper.
void Advance(TermState& st, const TermCell* row, int r, int c, const TermCaps& caps, std::string& out) {
  constexpr int kLongestUsefulGap = 10;  // a move never costs more than this
  int gap = c - st.col;
  if (st.row == r && st.col >= 0 && gap > 0 && gap <= kLongestUsefulGap) {
    Pen trial = PenOf(st);
    std::string fill;
    for (int x = st.col; x < c; ++x) {
      fill += Sgr(trial, row[x], caps);
      cp866::AppendUtf8(row[x].glyph, fill);
    }
    std::string fillNext = fill + Sgr(trial, row[c], caps);
    Pen moved = PenOf(st);
    std::string jump = CursorMove(st.row, st.col, r, c);
    std::string jumpNext = jump + Sgr(moved, row[c], caps);
    if (fillNext.size() < jumpNext.size()) {
      out += fill;
      for (int x = st.col; x < c; ++x) st.shown[r][x] = row[x];
      SetPen(st, trial);
      st.col = c;
      return;
    }
  }
  MoveTo(st, r, c, out);
}

// Writes the changed cell (r, c) from wherever the cursor is.
void WriteCell(TermState& st, const TermCell* row, int r, int c, const TermCaps& caps, std::string& out,
               bool shortcuts) {
  if (r == kScreenRows - 1 && c == kScreenCols - 1 && EarlyWrap(caps)) {
    PutCorner(st, row, caps, out);
    return;
  }
  if (st.row != r || st.col != c) {
    if (shortcuts) Advance(st, row, r, c, caps, out);
    else MoveTo(st, r, c, out);
  }
  Put(st, r, c, row[c], caps, out);
}

void PlaceCursor(TermState& st, const TermFrame& next, const TermCaps& caps, std::string& out) {
  if (next.cursorRow >= 0 && next.cursorRow < kScreenRows && next.cursorCol >= 0 && next.cursorCol < kScreenCols) {
    if (st.row != next.cursorRow || st.col != next.cursorCol) MoveTo(st, next.cursorRow, next.cursorCol, out);
    if (st.cursorShown != 1) out += caps.showCursor;
    st.cursorShown = 1;
  } else {
    if (st.cursorShown != 0) out += caps.hideCursor;
    st.cursorShown = 0;
  }
}

// Most frequent background of the frame: the colour a full clear paints.
uint32_t CommonBackground(const TermFrame& f) {
  int count[16] = {};
  for (const auto& row : f.cells)
    for (const TermCell& c : row)
      if (!(c.bg & kRgb) && c.bg < 16) ++count[c.bg];
  uint32_t best = 0;
  for (uint32_t b = 1; b < 16; ++b)
    if (count[b] > count[best]) best = b;
  return best;
}

}  // namespace

TermFrame FrameFromText(const TextScreen& s) {
  TermFrame f;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const Cell& cell = s.cells[r][c];
      f.cells[r][c] = TermCell{cp866::kGlyph[cell.ch], static_cast<uint32_t>(cell.attr & 0x0F),
                               static_cast<uint32_t>((cell.attr >> 4) & 0x07)};
    }
  }
  if (s.cursorRow >= 0 && s.cursorRow < kScreenRows && s.cursorCol >= 0 && s.cursorCol < kScreenCols) {
    f.cursorRow = s.cursorRow;
    f.cursorCol = s.cursorCol;
  }
  return f;
}

int CgaPixel(const uint8_t* image, int x, int y) {
  uint8_t b = image[(y & 1) * 8192 + (y >> 1) * 80 + x / 4];
  return (b >> (6 - 2 * (x % 4))) & 3;
}

TermFrame FrameFromCga(const uint8_t* image, const TermCaps& caps) {
  TermFrame f;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      uint32_t half[2];
      for (int h = 0; h < 2; ++h) {
        int count[4] = {};
        uint32_t sum[3] = {};
        for (int y = r * 8 + h * 4; y < r * 8 + h * 4 + 4; ++y) {
          for (int x = c * 4; x < c * 4 + 4; ++x) {
            int p = CgaPixel(image, x, y);
            ++count[p];
            uint32_t rgb = kPcRgb[kCgaPalette[p]];
            sum[0] += rgb >> 16, sum[1] += (rgb >> 8) & 0xFF, sum[2] += rgb & 0xFF;
          }
        }
        if (caps.trueColour) {
          half[h] = kRgb | ((sum[0] / 16) << 16) | ((sum[1] / 16) << 8) | (sum[2] / 16);
        } else {
          int best = 0;  // ties go to the brighter value, so thin lines survive
          for (int p = 1; p < 4; ++p)
            if (count[p] >= count[best]) best = p;
          half[h] = kCgaPalette[best];
        }
      }
      // A cell of one colour is a blank, which costs one byte instead of three.
      if (half[0] == half[1]) f.cells[r][c] = TermCell{U' ', 7, half[1]};
      else f.cells[r][c] = TermCell{U'\u2580', half[0], half[1]};
    }
  }
  return f;
}

std::string CursorMove(int row0, int col0, int row1, int col1) {
  std::string cup = "\x1b[";
  if (row1 != 0 || col1 != 0) AppendNumber(row1 + 1, cup);
  if (col1 != 0) {
    cup += ';';
    AppendNumber(col1 + 1, cup);
  }
  cup += 'H';
  if (row0 < 0 || col0 < 0) return cup;

  std::string vertical = row1 > row0 ? Repeat(row1 - row0, "\n", "B") : Repeat(row0 - row1, nullptr, "A");
  // Horizontal: relative moves only from a settled column (not after the last one).
  std::string horizontal;
  bool settled = col0 < kScreenCols;
  if (!(settled && col0 == col1)) {
    std::string cha = "\x1b[";
    if (col1 != 0) AppendNumber(col1 + 1, cha);
    cha += 'G';
    std::string cr = "\r" + Repeat(col1, nullptr, "C");
    horizontal = cr.size() <= cha.size() ? cr : cha;
    if (settled) {
      std::string rel = col1 > col0 ? Repeat(col1 - col0, nullptr, "C") : Repeat(col0 - col1, "\b", "D");
      if (rel.size() < horizontal.size()) horizontal = rel;
    }
  }
  std::string relative = vertical + horizontal;
  return relative.size() < cup.size() ? relative : cup;
}

std::string DiffFrame(TermState& st, const TermFrame& nextIn, const TermCaps& caps) {
  TermFrame next;
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c) next.cells[r][c] = Reduce(nextIn.cells[r][c], caps);
  next.cursorRow = nextIn.cursorRow;
  next.cursorCol = nextIn.cursorCol;

  std::string out;
  if (!st.shownValid) {
    // Clear everything (also beyond 80x25), in the commonest background where the
    // terminal erases in the current colour; the cells are then known blanks.
    TermCell blank{U' ', kColourDefault, kColourDefault};
    st.fg = st.bg = kColourUnknown;
    if (caps.bce) {
      blank.bg = CommonBackground(next);
      out += Sgr(st, blank, caps);  // a reset and the background in one code
    } else {
      out += "\x1b[0m";
      st.fg = st.bg = kColourDefault;
      st.bold = st.reverse = false;
    }
    out += "\x1b[H\x1b[2J";
    st.row = st.col = 0;
    for (auto& row : st.shown)
      for (TermCell& c : row) c = blank;
    st.shownValid = true;
  }

  for (int r = 0; r < kScreenRows; ++r) {
    const TermCell* row = next.cells[r];
    // The row's tail of blanks of one background, and how many of its cells changed:
    // erasing to the end of the line paints them at once.
    int tail = kScreenCols;
    while (tail > 0 && Blank(row[tail - 1].glyph) && row[tail - 1].bg == row[kScreenCols - 1].bg) --tail;
    int changedInTail = 0;
    for (int c = tail; c < kScreenCols; ++c) changedInTail += Differs(st.shown[r][c], row[c]);
    bool erase = caps.bce && Blank(row[kScreenCols - 1].glyph) && changedInTail > 3;
    int end = erase ? tail : kScreenCols;

    for (int c = 0; c < end; ++c)
      if (Differs(st.shown[r][c], row[c])) WriteCell(st, row, r, c, caps, out, true);
    if (erase) {
      if (st.row != r || st.col != tail) MoveTo(st, r, tail, out);
      out += Sgr(st, row[kScreenCols - 1], caps);
      out += "\x1b[K";
      for (int c = tail; c < kScreenCols; ++c) st.shown[r][c] = row[kScreenCols - 1];
    }
  }
  PlaceCursor(st, next, caps, out);
  return out;
}

std::size_t DiffLowerBound(const TermState& start, const TermFrame& nextIn, const TermCaps& caps) {
  TermState st = start;
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) {
    TermCell row[kScreenCols];
    for (int c = 0; c < kScreenCols; ++c) row[c] = Reduce(nextIn.cells[r][c], caps);
    for (int c = 0; c < kScreenCols; ++c)
      if (!st.shownValid || Differs(st.shown[r][c], row[c])) WriteCell(st, row, r, c, caps, out, false);
  }
  PlaceCursor(st, nextIn, caps, out);
  return out.size();
}
