#include "frontends/terminal/output.h"

#include <algorithm>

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

int Luma(uint32_t colour) {
  uint32_t rgb = colour & kRgb ? colour & 0xFFFFFF : kPcRgb[colour & 15];
  return static_cast<int>((299 * (rgb >> 16) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF)) / 1000);
}

// Where the 80x25 screen meets the terminal's edges: only there does writing the
// last column wrap, does erasing to the end of the line stay within the screen,
// and can the bottom-right cell scroll.
bool FlushRight(const TermCaps& caps) { return ScreenLeft(caps) + kScreenCols >= caps.cols; }
bool FlushBottom(const TermCaps& caps) { return ScreenTop(caps) + kScreenRows >= caps.rows; }
bool FillsTerminal(const TermCaps& caps) { return FlushRight(caps) && FlushBottom(caps) && ScreenTop(caps) == 0 && ScreenLeft(caps) == 0; }

// Cells as the terminal can show them: bright backgrounds fold to the base colour on
// 8 colours; without colours, each attribute becomes an intensity and reverse video.
TermCell Reduce(TermCell c, const TermCaps& caps) {
  if (caps.colours < 8) return MonoCell(c, caps.dim);
  if (!caps.trueColour) {
    if (c.fg & kRgb) c.fg = 15;
    if (c.bg & kRgb) c.bg = 7;
  }
  if (caps.colours < 16 && !(c.bg & kRgb)) c.bg &= 7;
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
    // Intensity lives in fg (15 bold, 8 dim, 7 plain), reverse video in bg (7).
    // Reverse video turns even a blank light, so it is set for every cell.
    uint32_t was = st.fg == kColourDefault ? 7 : st.fg;
    if (needFg && cell.fg != was) {
      if (was != 7) AppendParam(p, 22);
      if (cell.fg == 15) AppendParam(p, 1);
      if (cell.fg == 8) AppendParam(p, 2);
      st.fg = cell.fg;
      st.bold = cell.fg == 15;
    }
    bool reverse = cell.bg == 7;
    if (reverse != st.reverse) AppendParam(p, reverse ? 7 : 27);
    st.bg = cell.bg;
    st.reverse = reverse;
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

bool EarlyWrap(const TermCaps& caps) { return caps.autoMargin && !caps.lateWrap && FlushRight(caps); }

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

void MoveTo(TermState& st, int r, int c, const TermCaps& caps, std::string& out) {
  out += CursorMove(st.row, st.col, r, c, caps);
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
    if (st.row != r || st.col != c) MoveTo(st, r, c, caps, out);
    out += Sgr(st, cell, caps);
    out += "\x1b[K";
    st.shown[r][c] = cell;
  } else if (margins) {
    if (st.row != r || st.col != c) MoveTo(st, r, c, caps, out);
    out += caps.marginsOff;
    Put(st, r, c, cell, caps, out);
    out += caps.marginsOn;
    st.row = st.col = -1;
  } else if (insert) {
    if (st.row != r || st.col != c - 1) MoveTo(st, r, c - 1, caps, out);
    Put(st, r, c - 1, cell, caps, out);
    MoveTo(st, r, c - 1, caps, out);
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
    // Compare the two ways including the colour code the cell at c then needs, on
    // copies: the pen must stay what the filler cells really left behind.
    Pen afterFill = trial, afterJump = PenOf(st);
    std::string fillNext = fill + Sgr(afterFill, row[c], caps);
    std::string jumpNext = CursorMove(st.row, st.col, r, c, caps) + Sgr(afterJump, row[c], caps);
    if (fillNext.size() < jumpNext.size()) {
      out += fill;
      for (int x = st.col; x < c; ++x) st.shown[r][x] = row[x];
      SetPen(st, trial);
      st.col = c;
      return;
    }
  }
  MoveTo(st, r, c, caps, out);
}

// Writes the changed cell (r, c) from wherever the cursor is.
void WriteCell(TermState& st, const TermCell* row, int r, int c, const TermCaps& caps, std::string& out,
               bool shortcuts) {
  if (r == kScreenRows - 1 && c == kScreenCols - 1 && EarlyWrap(caps) && FlushBottom(caps)) {
    PutCorner(st, row, caps, out);
    return;
  }
  if (st.row != r || st.col != c) {
    if (shortcuts) Advance(st, row, r, c, caps, out);
    else MoveTo(st, r, c, caps, out);
  }
  Put(st, r, c, row[c], caps, out);
}

// After the cell at (r, c) has been written: the cells after it that are the same and
// changed too, with the repeat code where that is shorter than writing them. Stops
// two columns short of the edge: the last column's wrap is handled cell by cell, and
// some emulators take a repeat that leaves the cursor on the last column as one that
// filled it (the next glyph then lands on the following row). Returns how many cells
// it wrote.
int RepeatCell(TermState& st, const TermCell* row, int r, int c, int end, const TermCaps& caps, std::string& out) {
  if (!caps.repeat || st.row != r || st.col != c + 1) return 0;
  const TermCell& cell = row[c];
  const int last = std::min(end, kScreenCols - 2);
  int n = 0;
  while (c + 1 + n < last) {
    const TermCell& next = row[c + 1 + n];
    if (next.glyph != cell.glyph || next.fg != cell.fg || next.bg != cell.bg) break;
    if (!Differs(st.shown[r][c + 1 + n], next)) break;
    ++n;
  }
  if (n == 0) return 0;
  std::string code = "\x1b[";
  if (n > 1) AppendNumber(n, code);
  code += 'b';
  std::string glyph;
  cp866::AppendUtf8(cell.glyph, glyph);
  if (code.size() >= glyph.size() * static_cast<std::size_t>(n)) return 0;
  out += code;
  for (int x = c + 1; x <= c + n; ++x) st.shown[r][x] = row[x];
  st.col += n;
  return n;
}

// Erasing paints the current background only with bce; a monochrome terminal does
// not erase in reverse video.
bool Erasable(const TermCell& cell, const TermCaps& caps) {
  return caps.bce && Blank(cell.glyph) && !(caps.colours < 8 && cell.bg == 7);
}

// A run of blanks shorter than this is cheaper written than erased and stepped over.
constexpr int kShortestErasedRun = 12;

// Erases n cells from the cursor at (r, c) in the blank's background: to the end of
// the line where the screen's last column is the terminal's, else n cells exactly.
// The cursor stays where it is.
void Erase(TermState& st, const TermCell& blank, int r, int c, int n, const TermCaps& caps, std::string& out) {
  out += Sgr(st, blank, caps);
  if (c + n == kScreenCols && FlushRight(caps)) {
    out += "\x1b[K";
  } else {
    out += "\x1b[";
    if (n > 1) AppendNumber(n, out);
    out += 'X';
  }
  for (int x = c; x < c + n; ++x) st.shown[r][x] = blank;
}

void PlaceCursor(TermState& st, const TermFrame& next, const TermCaps& caps, std::string& out) {
  if (next.cursorRow >= 0 && next.cursorRow < kScreenRows && next.cursorCol >= 0 && next.cursorCol < kScreenCols) {
    if (st.row != next.cursorRow || st.col != next.cursorCol) MoveTo(st, next.cursorRow, next.cursorCol, caps, out);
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

int ScreenTop(const TermCaps& caps) { return caps.rows > kScreenRows ? (caps.rows - kScreenRows) / 2 : 0; }
int ScreenLeft(const TermCaps& caps) { return caps.cols > kScreenCols ? (caps.cols - kScreenCols) / 2 : 0; }

TermCell MonoCell(TermCell c, bool dim) {
  // A full block shows its foreground over the whole cell: a blank of that colour.
  if (Solid(c.glyph)) c = TermCell{U' ', 7, c.fg};
  // A blank has no text to compare with: a light ground (cyan, grey and brighter)
  // stands out as reverse video, as bars and windows of dark text do. Text in its
  // ground's colour cannot be seen and stays a blank.
  constexpr int kLightGround = 110;
  int text = Luma(c.fg), ground = Luma(c.bg);
  if (Blank(c.glyph) || c.fg == c.bg) return TermCell{U' ', 7, ground > kLightGround ? 7u : 0u};
  if (ground > text) return TermCell{c.glyph, 7, 7};
  constexpr int kBrightText = 180;  // yellow, white, light cyan, light green
  constexpr int kDarkText = 90;     // dark grey, blue, red, magenta, black
  uint32_t fg = text > kBrightText ? 15 : dim && text < kDarkText ? 8 : 7;
  return TermCell{c.glyph, fg, 0};
}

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

std::string CursorMove(int row0, int col0, int row1, int col1, const TermCaps& caps) {
  const int top = ScreenTop(caps), left = ScreenLeft(caps);
  std::string cup = "\x1b[";
  if (row1 + top != 0 || col1 + left != 0) AppendNumber(row1 + top + 1, cup);
  if (col1 + left != 0) {
    cup += ';';
    AppendNumber(col1 + left + 1, cup);
  }
  cup += 'H';
  if (row0 < 0 || col0 < 0) return cup;

  std::string vertical = row1 > row0 ? Repeat(row1 - row0, "\n", "B") : Repeat(row0 - row1, nullptr, "A");
  // Horizontal: relative moves only from a settled column (not just after the
  // terminal's last one, where a wrap may be pending).
  std::string horizontal;
  bool settled = col0 < kScreenCols || !FlushRight(caps);
  if (!(settled && col0 == col1)) {
    std::string cha = "\x1b[";
    if (col1 + left != 0) AppendNumber(col1 + left + 1, cha);
    cha += 'G';
    std::string cr = "\r" + Repeat(col1 + left, nullptr, "C");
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
    // Clear everything. Where the screen fills the terminal and erasing paints the
    // current background, clear in the commonest background of the frame; otherwise
    // in the terminal's own colours, which also stay around a centred screen. The
    // cells are then known blanks.
    const bool mono = caps.colours < 8;
    TermCell blank{U' ', kColourDefault, kColourDefault};
    if (mono) blank = TermCell{U' ', 7, 0};  // the default look is plain, not reverse
    st.fg = st.bg = kColourUnknown;
    if (caps.bce && !mono && FillsTerminal(caps)) {
      blank.bg = CommonBackground(next);
      out += Sgr(st, blank, caps);  // a reset and the background in one code
    } else {
      out += "\x1b[0m";
      st.fg = st.bg = kColourDefault;
      st.bold = st.reverse = false;
    }
    out += "\x1b[H\x1b[2J";
    st.row = st.col = FillsTerminal(caps) ? 0 : -1;
    for (auto& row : st.shown)
      for (TermCell& c : row) c = blank;
    st.shownValid = true;
  }

  for (int r = 0; r < kScreenRows; ++r) {
    const TermCell* row = next.cells[r];
    // The row's tail of blanks of one background, and how many of its cells changed:
    // erasing to the end of the line (or the cells up to the screen's edge) paints
    // them at once.
    int tail = kScreenCols;
    while (tail > 0 && Blank(row[tail - 1].glyph) && row[tail - 1].bg == row[kScreenCols - 1].bg) --tail;
    int changedInTail = 0;
    for (int c = tail; c < kScreenCols; ++c) changedInTail += Differs(st.shown[r][c], row[c]);
    bool eraseTail = Erasable(row[kScreenCols - 1], caps) && (FlushRight(caps) || caps.ech) && changedInTail > 3;
    int end = eraseTail ? tail : kScreenCols;

    for (int c = 0; c < end; ++c) {
      if (!Differs(st.shown[r][c], row[c])) continue;
      int run = 1;
      while (c + run < end && !Differs(row[c + run], row[c])) ++run;
      if (caps.ech && run >= kShortestErasedRun && Erasable(row[c], caps)) {
        if (st.row != r || st.col != c) Advance(st, row, r, c, caps, out);
        Erase(st, row[c], r, c, run, caps, out);
        c += run - 1;
        continue;
      }
      WriteCell(st, row, r, c, caps, out, true);
      c += RepeatCell(st, row, r, c, end, caps, out);
    }
    if (eraseTail) {
      if (st.row != r || st.col != tail) MoveTo(st, r, tail, caps, out);
      Erase(st, row[kScreenCols - 1], r, tail, kScreenCols - tail, caps, out);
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
