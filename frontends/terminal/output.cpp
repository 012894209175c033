#include "frontends/terminal/output.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/cp866.h"

namespace {

constexpr uint32_t kCgaPalette[4] = {0, 11, 13, 15};  // BIOS default palette of mode 4
constexpr uint32_t kPcRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Cells whose foreground does not show, and cells whose background does not show.
inline bool Blank(char32_t g) { return g == U' ' || g == U'\u00A0'; }
inline bool Solid(char32_t g) { return g == U'\u2588'; }

inline bool Differs(const TermCell& a, const TermCell& b) {
  if (a.glyph != b.glyph) return true;
  if (Blank(a.glyph)) return a.bg != b.bg;
  if (Solid(a.glyph)) return a.fg != b.fg;
  return a.fg != b.fg || a.bg != b.bg;
}

void AppendNumber(int n, std::string& out) {
  char digits[12];
  int k = 0;
  unsigned v = static_cast<unsigned>(n);
  do digits[k++] = static_cast<char>('0' + v % 10);
  while (v /= 10);
  while (k > 0) out += digits[--k];
}

int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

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

// Whether the terminal shows the cell as it is: 16 colours or more, no 24-bit colour.
inline bool Unreduced(const TermCell& c, const TermCaps& caps) {
  return caps.colours >= 16 && !((c.fg | c.bg) & kRgb);
}
// Cells as the terminal can show them: bright backgrounds fold to the base colour on
// 8 colours; without colours, each attribute becomes an intensity and reverse video.
inline TermCell Reduce(TermCell c, const TermCaps& caps) {
  if (Unreduced(c, caps)) return c;  // the common case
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

// The parameters of a code being appended to `out`, from `begin` on.
struct Params {
  std::string& out;
  std::size_t begin;
  bool Empty() const { return out.size() == begin; }
  void Add(int n) {
    if (!Empty()) out += ';';
    AppendNumber(n, out);
  }
  void Rgb(int selector, uint32_t rgb) {
    Add(selector);
    Add(2);
    Add(static_cast<int>((rgb >> 16) & 0xFF));
    Add(static_cast<int>((rgb >> 8) & 0xFF));
    Add(static_cast<int>(rgb & 0xFF));
  }
};

// The colour part of the writer's state.
struct Pen {
  uint32_t fg, bg;
  bool bold, reverse;
};

// Appends the colour code that makes the pen show the cell; nothing when it already
// does. Where a code is sent anyway for a cell that shows only one of its colours, it
// also sets the other for the cell written after it (`ahead`, on the same background
// or in the same foreground), which then needs no code of its own.
void AppendSgr(Pen& st, const TermCell& cell, const TermCaps& caps, std::string& out, const TermCell* ahead = nullptr) {
  bool needFg = !Blank(cell.glyph);
  bool needBg = !Solid(cell.glyph);
  const std::size_t start = out.size();
  out += "\x1b[";
  Params p{out, start + 2};
  if (st.fg == kColourUnknown || st.bg == kColourUnknown) {
    out += '0';
    st.fg = st.bg = kColourDefault;
    st.bold = st.reverse = false;
  }
  if (caps.colours < 8) {
    // Intensity lives in fg (15 bold, 8 dim, 7 plain), reverse video in bg (7).
    // Reverse video turns even a blank light, so it is set for every cell.
    uint32_t was = st.fg == kColourDefault ? 7 : st.fg;
    if (needFg && cell.fg != was) {
      if (was != 7) p.Add(22);
      if (cell.fg == 15) p.Add(1);
      if (cell.fg == 8) p.Add(2);
      st.fg = cell.fg;
      st.bold = cell.fg == 15;
    }
    bool reverse = cell.bg == 7;
    if (reverse != st.reverse) p.Add(reverse ? 7 : 27);
    st.bg = cell.bg;
    st.reverse = reverse;
  } else {
    if (needFg && cell.fg != st.fg) {
      if (cell.fg & kRgb) {
        p.Rgb(38, cell.fg);
      } else if (caps.colours >= 16) {
        p.Add((cell.fg < 8 ? 30 : 90) + Ansi(cell.fg));
      } else {
        bool bold = cell.fg >= 8;
        if (bold != st.bold) p.Add(bold ? 1 : 22);
        st.bold = bold;
        bool sameBase = !(st.fg & kRgb) && st.fg < 16 && (st.fg & 7) == (cell.fg & 7);
        if (!sameBase) p.Add(30 + Ansi(cell.fg));
      }
      st.fg = cell.fg;
    }
    if (needBg && cell.bg != st.bg) {
      if (cell.bg & kRgb) p.Rgb(48, cell.bg);
      else p.Add((cell.bg < 8 ? 40 : 100) + Ansi(cell.bg));
      st.bg = cell.bg;
    }
    if (!p.Empty() && ahead && caps.colours >= 16) {
      if (!needFg && !Blank(ahead->glyph) && ahead->bg == cell.bg && ahead->fg != st.fg && !(ahead->fg & kRgb)) {
        p.Add((ahead->fg < 8 ? 30 : 90) + Ansi(ahead->fg));
        st.fg = ahead->fg;
      }
      if (!needBg && !Solid(ahead->glyph) && ahead->fg == cell.fg && ahead->bg != st.bg && !(ahead->bg & kRgb)) {
        p.Add((ahead->bg < 8 ? 40 : 100) + Ansi(ahead->bg));
        st.bg = ahead->bg;
      }
    }
  }
  if (p.Empty()) out.resize(start);
  else out += 'm';
}

// Bytes of CSI n F where n may be left out as 1, and of CSI n F with a 0-based place
// left out where it is the first.
int CountedBytes(int n) { return 3 + (n == 1 ? 0 : Digits(n)); }
int PlacedBytes(int at) { return 3 + (at == 0 ? 0 : Digits(at + 1)); }

void AppendCounted(int n, char final, std::string& out) {
  out += "\x1b[";
  if (n != 1) AppendNumber(n, out);
  out += final;
}
void AppendPlaced(int at, char final, std::string& out) {
  out += "\x1b[";
  if (at != 0) AppendNumber(at + 1, out);
  out += final;
}

// A move along a row, worked out by its length before it is written: backspaces or a
// count to the left; a count, or tabs (the terminal's stops every eight columns) and
// on or back from the last, to the right; by number; from the line's start.
struct Along {
  enum Way { kStay, kBack, kForward, kTabs, kPlace, kLineStart } way = kStay;
  int bytes = 0;
  int n = 0, tabs = 0, rest = 0;  // count; tabs and then rest (right > 0, left < 0)
};

Along Back(int n) {
  Along a;
  a.way = Along::kBack, a.n = n, a.bytes = std::min(n, CountedBytes(n));
  return a;
}

// Right from terminal column a to b (a < b).
Along Forward(int a, int b, const TermCaps& caps) {
  Along best;
  best.way = Along::kForward, best.n = b - a, best.bytes = CountedBytes(b - a);
  if (!caps.tabs) return best;
  const int last = caps.cols - 1;
  for (int k = 1, stop = (a / 8 + 1) * 8;; ++k, stop += 8) {
    stop = std::min(stop, last);
    const int rest = b - stop;
    const int bytes = k + (rest > 0 ? CountedBytes(rest) : rest < 0 ? std::min(-rest, CountedBytes(-rest)) : 0);
    if (bytes < best.bytes) best.way = Along::kTabs, best.bytes = bytes, best.tabs = k, best.rest = rest;
    if (stop >= b || stop == last || k >= best.bytes) break;
  }
  return best;
}

void AppendAlong(const Along& a, int to, std::string& out) {
  switch (a.way) {
    case Along::kStay: break;
    case Along::kBack:
      if (a.n <= CountedBytes(a.n)) out.append(static_cast<std::size_t>(a.n), '\b');
      else AppendCounted(a.n, 'D', out);
      break;
    case Along::kForward: AppendCounted(a.n, 'C', out); break;
    case Along::kTabs:
      out.append(static_cast<std::size_t>(a.tabs), '\t');  // not CSI n I, which some multiplexers ignore
      if (a.rest > 0) AppendCounted(a.rest, 'C', out);
      if (a.rest < 0) AppendAlong(Back(-a.rest), to, out);
      break;
    case Along::kPlace: AppendPlaced(to, 'G', out); break;
    case Along::kLineStart: break;  // written by AppendMove, with the move after it
  }
}

// The shortest movement of the cursor from (row0, col0) to (row1, col1) of the screen,
// appended to `out`.
void AppendMove(int row0, int col0, int row1, int col1, const TermCaps& caps, std::string& out) {
  const int top = ScreenTop(caps), left = ScreenLeft(caps);
  const int tr1 = row1 + top, tc1 = col1 + left;
  // The place by number, leaving out a first row or column.
  const int cup = tr1 == 0 && tc1 == 0 ? 3 : tc1 == 0 ? 3 + Digits(tr1 + 1)
                                         : tr1 == 0 ? 4 + Digits(tc1 + 1) : 4 + Digits(tr1 + 1) + Digits(tc1 + 1);
  auto appendCup = [&] {
    out += "\x1b[";
    if (tr1 != 0) AppendNumber(tr1 + 1, out);
    if (tc1 != 0) {
      out += ';';
      AppendNumber(tc1 + 1, out);
    }
    out += 'H';
  };
  if (row0 < 0 || col0 < 0) return appendCup();

  // Up or down in the column: line feeds or reverse index, a count, or the row by
  // number.
  enum { kNone, kFeeds, kUp, kReverse, kDown, kRow } vertical = kNone;
  int verticalBytes = 0;
  const int down = row1 - row0;
  if (down > 0) {
    vertical = down <= CountedBytes(down) ? kFeeds : kDown;
    verticalBytes = std::min(down, CountedBytes(down));
  } else if (down < 0) {
    vertical = 2 * -down <= CountedBytes(-down) ? kReverse : kUp;
    verticalBytes = std::min(2 * -down, CountedBytes(-down));
  }
  if (down != 0 && PlacedBytes(tr1) < verticalBytes) vertical = kRow, verticalBytes = PlacedBytes(tr1);
  // Along the row: relative moves (tabs too) only from a settled column, not just
  // after the terminal's last one, where a wrap may be pending; else by number, or
  // from the line's start.
  Along along;
  Along fromStart;
  const bool settled = col0 < kScreenCols || !FlushRight(caps);
  const int tc0 = col0 + left;
  if (!(settled && tc0 == tc1)) {
    along.way = Along::kPlace, along.bytes = PlacedBytes(tc1);
    if (tc1 == 0) fromStart = Along{}, fromStart.bytes = 0;
    else fromStart = Forward(0, tc1, caps);
    if (1 + fromStart.bytes < along.bytes) along.way = Along::kLineStart, along.bytes = 1 + fromStart.bytes;
    if (settled) {
      Along rel = tc1 > tc0 ? Forward(tc0, tc1, caps) : Back(tc0 - tc1);
      if (rel.bytes < along.bytes) along = rel;
    }
  }
  if (verticalBytes + along.bytes >= cup) return appendCup();
  switch (vertical) {
    case kNone: break;
    case kFeeds: out.append(static_cast<std::size_t>(down), '\n'); break;
    case kDown: AppendCounted(down, 'B', out); break;
    case kReverse:
      for (int i = 0; i < -down; ++i) out += "\x1bM";
      break;
    case kUp: AppendCounted(-down, 'A', out); break;
    case kRow: AppendPlaced(tr1, 'd', out); break;
  }
  if (along.way == Along::kLineStart) {
    out += '\r';
    AppendAlong(fromStart, tc1, out);
  } else {
    AppendAlong(along, tc1, out);
  }
}

Pen PenOf(const TermState& st) { return Pen{st.fg, st.bg, st.bold, st.reverse}; }
void SetPen(TermState& st, const Pen& p) { st.fg = p.fg, st.bg = p.bg, st.bold = p.bold, st.reverse = p.reverse; }

void AppendSgr(TermState& st, const TermCell& cell, const TermCaps& caps, std::string& out,
               const TermCell* ahead = nullptr) {
  Pen p = PenOf(st);
  AppendSgr(p, cell, caps, out, ahead);
  SetPen(st, p);
}

bool EarlyWrap(const TermCaps& caps) { return caps.autoMargin && !caps.lateWrap && FlushRight(caps); }

// Writes one cell at the cursor, which then moves right. After the last column the
// cursor waits for a deferred wrap, or has already wrapped: then its place is taken
// as unknown, so that the next move is absolute.
void Put(TermState& st, int r, int c, const TermCell& cell, const TermCaps& caps, std::string& out,
         const TermCell* ahead = nullptr) {
  AppendSgr(st, cell, caps, out, ahead);
  cp866::AppendUtf8(cell.glyph, out);
  st.shown[r][c] = cell;
  st.col = c + 1;
  if (st.col == kScreenCols && EarlyWrap(caps)) st.row = st.col = -1;
}

void MoveTo(TermState& st, int r, int c, const TermCaps& caps, std::string& out) {
  AppendMove(st.row, st.col, r, c, caps, out);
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
    AppendSgr(st, cell, caps, out);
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
    AppendSgr(st, row[c - 1], caps, out);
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


// A cell written only to get past it, where the right one comes later: a blank in
// whatever colours the terminal is in. It differs from every cell with text, so the
// cell is still written when its turn comes.
constexpr TermCell kPlaceholder{U' ', kColourUnknown, kColourUnknown};

// Cost of reaching column `c` of the cursor's row by rewriting the cells in between
// (they already show the right thing, or are left for later: `later`, and get a
// placeholder), compared with a cursor move; writes the cheaper.
void Advance(TermState& st, const TermCell* row, int r, int c, const TermCaps& caps, std::string& out,
             const bool* later = nullptr) {
  constexpr int kLongestUsefulGap = 10;  // a move never costs more than this
  int gap = c - st.col;
  if (st.row == r && st.col >= 0 && gap > 0 && gap <= kLongestUsefulGap) {
    Pen trial = PenOf(st);
    static std::string fill, code, jump;  // kept for their storage
    fill.clear(), code.clear(), jump.clear();
    for (int x = st.col; x < c; ++x) {
      if (later && later[x] && Differs(st.shown[r][x], row[x])) {
        fill += ' ';
        continue;
      }
      AppendSgr(trial, row[x], caps, fill);
      cp866::AppendUtf8(row[x].glyph, fill);
    }
    // Compare the two ways including the colour code the cell at c then needs, on
    // copies: the pen must stay what the filler cells really left behind.
    Pen afterFill = trial, afterJump = PenOf(st);
    AppendSgr(afterFill, row[c], caps, code);
    AppendMove(st.row, st.col, r, c, caps, jump);
    AppendSgr(afterJump, row[c], caps, jump);
    if (fill.size() + code.size() < jump.size()) {
      out += fill;
      for (int x = st.col; x < c; ++x)
        st.shown[r][x] = later && later[x] && Differs(st.shown[r][x], row[x]) ? kPlaceholder : row[x];
      SetPen(st, trial);
      st.col = c;
      return;
    }
  }
  MoveTo(st, r, c, caps, out);
}

// Writes the changed cell (r, c) from wherever the cursor is; `ahead` is the cell
// written after it, `later` the cells of the row left for later.
void WriteCell(TermState& st, const TermCell* row, int r, int c, const TermCaps& caps, std::string& out,
               const TermCell* ahead, const bool* later = nullptr) {
  if (r == kScreenRows - 1 && c == kScreenCols - 1 && EarlyWrap(caps) && FlushBottom(caps)) {
    PutCorner(st, row, caps, out);
    return;
  }
  if (st.row != r || st.col != c) Advance(st, row, r, c, caps, out, later);
  Put(st, r, c, row[c], caps, out, ahead);
}

// After the cell at (r, c) has been written: the cells after it that look the same,
// up to the last of them that changed, with the repeat code where that is shorter
// than writing them. Stops two columns short of the edge: the last column's wrap is
// handled cell by cell, and some emulators take a repeat that leaves the cursor on
// the last column as one that filled it (the next glyph then lands on the following
// row). Returns how many cells it wrote.
int RepeatCell(TermState& st, const TermCell* row, int r, int c, int end, const TermCaps& caps, std::string& out) {
  if (!caps.repeat || st.row != r || st.col != c + 1) return 0;
  const TermCell& cell = row[c];
  const int last = std::min(end, kScreenCols - 2);
  int n = 0;
  for (int k = 0; c + 1 + k < last && row[c + 1 + k].glyph == cell.glyph && !Differs(row[c + 1 + k], cell); ++k)
    if (Differs(st.shown[r][c + 1 + k], row[c + 1 + k])) n = k + 1;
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
  AppendSgr(st, blank, caps, out);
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

// Most frequent background of the frame as the terminal shows it: the colour a full
// clear paints; and, where asked, how many of the frame's blanks have it.
uint32_t CommonBackground(const TermFrame& f, const TermCaps& caps, int* blanks = nullptr) {
  int count[16] = {}, blank[16] = {};
  for (const auto& row : f.cells)
    for (const TermCell& cell : row) {
      const TermCell c = Unreduced(cell, caps) ? cell : Reduce(cell, caps);
      if (!(c.bg & kRgb) && c.bg < 16) ++count[c.bg], blank[c.bg] += Blank(c.glyph);
    }
  uint32_t best = 0;
  for (uint32_t b = 1; b < 16; ++b)
    if (count[b] > count[best]) best = b;
  if (blanks) *blanks = blank[best];
  return best;
}

TermCell TextCell(const Cell& cell) {
  return TermCell{cp866::kGlyph[cell.ch], static_cast<uint32_t>(cell.attr & 0x0F),
                  static_cast<uint32_t>((cell.attr >> 4) & 0x07)};
}

// The text screen's cursor, hidden below row 25.
void SetCursor(TermFrame& f, const TextScreen& s) {
  const bool shown = s.cursorRow >= 0 && s.cursorRow < kScreenRows && s.cursorCol >= 0 && s.cursorCol < kScreenCols;
  f.cursorRow = shown ? s.cursorRow : -1;
  f.cursorCol = shown ? s.cursorCol : 0;
}

// Whether the terminal's cursor already is as the frame wants it.
bool CursorSettled(const TermState& st, const TermFrame& f) {
  if (f.cursorRow < 0) return st.cursorShown == 0;
  return st.cursorShown == 1 && st.row == f.cursorRow && st.col == f.cursorCol;
}

// Whether two cells with text need the same colours.
bool SameColours(const TermCell& a, const TermCell& b) {
  return a.fg == b.fg && (Solid(a.glyph) || Solid(b.glyph) || a.bg == b.bg);
}

// The changed cells of a row lie in [from, to): the others show already what they
// must.
struct Span {
  int from = 0, to = kScreenCols;
};
const Span kWholeRows[kScreenRows];

// Cells of box and table lines that cost colour codes in their rows: runs of changed
// text one cell long, each standing on or under a cell of its own colours, in
// colours that neither the text written before them nor the text after them shares
// (across row ends too, and over blanks). Written in the rows they cost two codes or
// one; left for after the rows, one code a colour and a line feed and a backspace a
// cell. Longer runs cost more there than their codes in the row.
void LeaveForLater(const TermState& st, const TermCell (*cells)[kScreenCols], uint32_t rows, const Span* spans,
                   bool (*later)[kScreenCols]) {
  struct Run {
    int r, a, b;  // row r, cells [a, b)
  };
  static Run runs[kScreenRows * kScreenCols];
  int n = 0;
  auto changedText = [&](int r, int c) { return !Blank(cells[r][c].glyph) && Differs(st.shown[r][c], cells[r][c]); };
  for (int r = 0; r < kScreenRows; ++r) {
    std::fill(later[r], later[r] + kScreenCols, false);
    if (!(rows >> r & 1)) continue;
    for (int c = spans[r].from; c < spans[r].to;) {
      if (!changedText(r, c)) {
        ++c;
        continue;
      }
      int b = c + 1;
      while (b < spans[r].to && changedText(r, b) && SameColours(cells[r][b], cells[r][c])) ++b;
      runs[n++] = Run{r, c, b};
      c = b;
    }
  }
  auto colours = [&](int i) -> const TermCell& { return cells[runs[i].r][runs[i].a]; };
  auto stacked = [&](const Run& run) {
    const TermCell& x = cells[run.r][run.a];
    if (run.r > 0 && later[run.r - 1][run.a] && SameColours(cells[run.r - 1][run.a], x)) return true;
    return run.r + 1 < kScreenRows && (rows >> (run.r + 1) & 1) && changedText(run.r + 1, run.a) &&
           SameColours(cells[run.r + 1][run.a], x);
  };
  // Runs in one colours one after the other need no code between them: they go
  // together.
  for (int i = 0; i < n;) {
    int j = i + 1;
    while (j < n && SameColours(colours(j), colours(i))) ++j;
    bool island = i > 0 && j < n;
    for (int k = i; island && k < j; ++k) island = runs[k].b - runs[k].a == 1 && stacked(runs[k]);
    for (int k = i; island && k < j; ++k) later[runs[k].r][runs[k].a] = true;
    i = j;
  }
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
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c) f.cells[r][c] = TextCell(s.cells[r][c]);
  SetCursor(f, s);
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
  // Each cell can be drawn two ways: an upper half block in the upper colour on the
  // lower, or a lower half block the other way round; a cell of one colour a blank
  // on it or a full block in it. Row by row, the way that keeps the colours the cells
  // before left needs the fewest colour codes. Blanks of the picture's commonest
  // colour stay blanks: the clearing paints them.
  const uint32_t common = CommonBackground(f, caps);
  uint32_t fg = kColourUnknown, bg = kColourUnknown;
  for (auto& row : f.cells)
    for (TermCell& cell : row) {
      if (cell.glyph == U' ') {
        if (cell.bg != common && cell.bg != bg && cell.bg == fg) cell = TermCell{U'\u2588', cell.bg, bg};
      } else {
        const uint32_t up = cell.fg, low = cell.bg;
        const int upper = (up != fg) + (low != bg), lower = (low != fg) + (up != bg);
        if (lower < upper) cell = TermCell{U'\u2584', low, up};
      }
      if (cell.glyph != U' ') fg = cell.fg;
      if (cell.glyph != U'\u2588') bg = cell.bg;
    }
  return f;
}

std::string CursorMove(int row0, int col0, int row1, int col1, const TermCaps& caps) {
  std::string out;
  AppendMove(row0, col0, row1, col1, caps, out);
  return out;
}

namespace {

// The writer's state in the rows a flush looks at, to try them another way.
struct FrameSave {
  TermCell shown[kScreenRows][kScreenCols];
  int row, col, cursorShown;
  Pen pen;
  void Save(const TermState& st, uint32_t rows) {
    for (int r = 0; r < kScreenRows; ++r)
      if (rows >> r & 1) std::copy(st.shown[r], st.shown[r] + kScreenCols, shown[r]);
    row = st.row, col = st.col, cursorShown = st.cursorShown, pen = PenOf(st);
  }
  void Restore(TermState& st, uint32_t rows) const {
    for (int r = 0; r < kScreenRows; ++r)
      if (rows >> r & 1) std::copy(shown[r], shown[r] + kScreenCols, st.shown[r]);
    st.row = row, st.col = col, st.cursorShown = cursorShown;
    SetPen(st, pen);
  }
};

// Fewer changed blanks of one background than this in a row are not worth erasing
// the row's changed span for.
constexpr int kFewestPreErased = 6;

// The blank to erase the row's changed cells with before writing them (from the
// first to the last, set in `changed`): the background most of its changed blanks
// have. None where erasing would not paint it.
const TermCell* PreEraseBlank(const TermState& st, const TermCell* row, int r, const Span& span, const TermCaps& caps,
                              Span& changed) {
  int count[16] = {};
  const TermCell* first[16] = {};
  changed = Span{kScreenCols, 0};
  for (int c = span.from; c < span.to; ++c) {
    const TermCell& x = row[c];
    if (!Differs(st.shown[r][c], x)) continue;
    changed.from = std::min(changed.from, c), changed.to = c + 1;
    if (!Blank(x.glyph) || (x.bg & kRgb) || x.bg >= 16) continue;
    if (!first[x.bg]) first[x.bg] = &x;
    ++count[x.bg];
  }
  if (!(changed.to == kScreenCols && FlushRight(caps)) && !caps.ech) return nullptr;
  int best = 0;
  for (int b = 1; b < 16; ++b)
    if (count[b] > count[best]) best = b;
  if (count[best] < kFewestPreErased || !Erasable(*first[best], caps)) return nullptr;
  return first[best];
}

// The colours of a frame's changed cells with text, for writing them colour by
// colour: the terminal's own first where a cell needs them, then as they come in the
// rows. A changed blank goes with the first whose background it has (else with the
// first), as a full block with the first whose foreground it shows.
struct ColourGroups {
  static constexpr int kMost = 8;
  TermCell colours[kMost];
  int n = 0;
  int transitions = 0;  // colour codes the rows in their order need at the least
  int least = 0;        // and colour by colour
  int GroupOf(const TermCell& x) const {
    for (int g = 0; g < n; ++g)
      if (Blank(x.glyph) ? colours[g].bg == x.bg && !Solid(colours[g].glyph) : SameColours(colours[g], x)) return g;
    return Blank(x.glyph) ? 0 : -1;
  }
  // Each changed cell's group (-1: unchanged) and, by group, the rows that have
  // cells of it.
  void Assign(const TermState& st, const TermCell (*cells)[kScreenCols], uint32_t rows, const Span* spans,
              int8_t (*group)[kScreenCols], uint32_t* rowsOf) const {
    std::fill(rowsOf, rowsOf + kMost, 0u);
    for (int r = 0; r < kScreenRows; ++r) {
      if (!(rows >> r & 1)) continue;
      for (int c = spans[r].from; c < spans[r].to; ++c) {
        const int g = Differs(st.shown[r][c], cells[r][c]) ? GroupOf(cells[r][c]) : -1;
        group[r][c] = static_cast<int8_t>(g);
        if (g >= 0) rowsOf[g] |= 1u << r;
      }
    }
  }
};

ColourGroups GroupColours(const TermState& st, const TermCell (*cells)[kScreenCols], uint32_t rows, const Span* spans) {
  ColourGroups k;
  const TermCell pen{U'x', st.fg, st.bg};
  bool penNeeded = false;
  int last = -1;
  for (int r = 0; r < kScreenRows; ++r) {
    if (!(rows >> r & 1)) continue;
    for (int c = spans[r].from; c < spans[r].to; ++c) {
      const TermCell& x = cells[r][c];
      if (Blank(x.glyph) || !Differs(st.shown[r][c], x)) continue;
      penNeeded = penNeeded || SameColours(pen, x);
      int g = k.GroupOf(x);
      if (g < 0) {
        if (k.n == ColourGroups::kMost) return ColourGroups{};
        g = k.n;
        k.colours[k.n++] = x;
      }
      if (g != last && !(last < 0 && SameColours(pen, x))) ++k.transitions;
      last = g;
    }
  }
  k.least = k.n - penNeeded;
  for (int g = 1; g < k.n && penNeeded; ++g)
    if (SameColours(pen, k.colours[g])) {
      std::rotate(k.colours, k.colours + g, k.colours + g + 1);
      break;
    }
  return k;
}

// How a frame's changed cells are ordered: row by row with the lines of boxes left for
// a column pass; or colour by colour (those the terminal is in first), each row by
// row, for frames of a few scattered runs.
enum class Order { kRows, kColours };

// A cell left for the column pass.
struct Later {
  int r, c;
};

// One flush at work: the cells as the terminal must show them (outside a row's span,
// what it shows), the cells to leave for now, and the column pass's cells.
struct Flush {
  TermState& st;
  const TermCaps& caps;
  uint32_t rows;
  const Span* spans;
  const TermCell (*cells)[kScreenCols];
  const bool (*leave)[kScreenCols];
  bool columnPass;            // cells left now go to the column pass
  std::vector<Later>& later;  // the column pass's cells so far
};

// Writes the changed cells of row r but those left for now.
void WriteRow(Flush& f, int r, std::string& out) {
  TermState& st = f.st;
  const TermCaps& caps = f.caps;
  const TermCell* row = f.cells[r];
  const Span span = f.spans[r];
  const bool* leave = f.leave[r];
  // The row's tail of blanks of one background, and how many of its cells changed:
  // erasing to the end of the line (or the cells up to the screen's edge) paints
  // them at once.
  int tail = kScreenCols;
  while (tail > 0 && Blank(row[tail - 1].glyph) && row[tail - 1].bg == row[kScreenCols - 1].bg) --tail;
  int changedInTail = 0;
  for (int c = std::max(tail, span.from); c < span.to; ++c) changedInTail += Differs(st.shown[r][c], row[c]);
  const bool eraseTail = Erasable(row[kScreenCols - 1], caps) && (FlushRight(caps) || caps.ech) && changedInTail > 3;
  const int end = eraseTail ? tail : kScreenCols;

  for (int c = span.from; c < std::min(end, span.to) && f.columnPass; ++c)
    if (leave[c]) f.later.push_back(Later{r, c});

  // The next changed cell of the row after each place, but those left.
  int nextChanged[kScreenCols + 1];
  const int last = std::min(end, span.to);
  for (int c = end; c >= last; --c) nextChanged[c] = end;
  for (int c = last - 1; c >= span.from; --c)
    nextChanged[c] = Differs(st.shown[r][c], row[c]) && !leave[c] ? c : nextChanged[c + 1];
  for (int c = span.from < end ? nextChanged[span.from] : end; c < end; c = nextChanged[c + 1]) {
    int run = 1;
    while (c + run < end && !Differs(row[c + run], row[c])) ++run;
    const int after = nextChanged[c + run];
    // Blanks are erased where the cursor need not go on past them; a repeat code
    // writes them and moves on.
    if (caps.ech && run >= kShortestErasedRun && Erasable(row[c], caps) && !(caps.repeat && after < end)) {
      if (st.row != r || st.col != c) Advance(st, row, r, c, caps, out, leave);
      Erase(st, row[c], r, c, run, caps, out);
      c += run - 1;
      continue;
    }
    WriteCell(st, row, r, c, caps, out, after < end ? &row[after] : nullptr, leave);
    c += RepeatCell(st, row, r, c, end, caps, out);
  }
  if (eraseTail) {
    if (st.row != r || st.col != tail) MoveTo(st, r, tail, caps, out);
    Erase(st, row[kScreenCols - 1], r, tail, kScreenCols - tail, caps, out);
  }
}

// Writes row r, or where many of its blanks changed, erases its changed cells first
// and writes it on the blanks, whichever is shorter.
void WriteRowOrErased(Flush& f, int r, std::string& out) {
  TermState& st = f.st;
  Span erasing;
  const TermCell* eraser = PreEraseBlank(st, f.cells[r], r, f.spans[r], f.caps, erasing);
  if (!eraser) return WriteRow(f, r, out);
  static std::string plain, erased;
  static std::vector<Later> laterPlain;
  static FrameSave before, afterPlain;
  plain.clear(), erased.clear();
  const uint32_t row = 1u << r;
  const std::size_t laterBefore = f.later.size();
  before.Save(st, row);
  WriteRow(f, r, plain);
  afterPlain.Save(st, row);
  laterPlain.assign(f.later.begin() + static_cast<std::ptrdiff_t>(laterBefore), f.later.end());
  before.Restore(st, row);
  f.later.resize(laterBefore);
  if (st.row != r || st.col != erasing.from) Advance(st, f.cells[r], r, erasing.from, f.caps, erased);
  Erase(st, *eraser, r, erasing.from, erasing.to - erasing.from, f.caps, erased);
  WriteRow(f, r, erased);
  if (erased.size() < plain.size()) {
    out += erased;
    return;
  }
  afterPlain.Restore(st, row);
  f.later.resize(laterBefore);
  f.later.insert(f.later.end(), laterPlain.begin(), laterPlain.end());
  out += plain;
}

// The column pass: colours in the order they first came, the cursor down each column
// before the next. Some cells may have been written on the way.
void WriteColumnPass(Flush& f, std::string& out) {
  std::stable_sort(f.later.begin(), f.later.end(), [](const Later& a, const Later& b) { return a.c < b.c; });
  static std::vector<TermCell> colours;
  colours.clear();
  for (const Later& x : f.later) {
    const TermCell& cell = f.cells[x.r][x.c];
    if (std::none_of(colours.begin(), colours.end(), [&](const TermCell& k) { return SameColours(k, cell); }))
      colours.push_back(cell);
  }
  for (const TermCell& k : colours)
    for (const Later& x : f.later) {
      const TermCell* row = f.cells[x.r];
      if (!SameColours(k, row[x.c]) || !Differs(f.st.shown[x.r][x.c], row[x.c])) continue;
      WriteCell(f.st, row, x.r, x.c, f.caps, out, nullptr);
    }
  f.later.clear();
}

// The bytes of one way of bringing the terminal from `st` to `next` in the rows and
// spans given. With `reorder`, says whether the colour order may be shorter (and
// does not try erasing rows first: small frames are not worth it).
void DiffRowsOnce(TermState& st, const TermFrame& next, const TermCaps& caps, uint32_t rows, const Span* spans,
                  std::string& out, Order order = Order::kRows, bool* reorder = nullptr, int common = -1) {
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
      blank.bg = common >= 0 ? static_cast<uint32_t>(common) : CommonBackground(next, caps);
      AppendSgr(st, blank, caps, out);  // a reset and the background in one code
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
    rows = kAllRows;
    spans = kWholeRows;
  }

  // The rows to look at as the terminal shows them; outside a row's span, what the
  // terminal shows. Copied first and reduced in place: the common cell needs nothing.
  static TermCell cells[kScreenRows][kScreenCols];
  for (int r = 0; r < kScreenRows; ++r) {
    if (!(rows >> r & 1)) continue;
    const Span span = spans[r];
    std::copy(st.shown[r], st.shown[r] + span.from, cells[r]);
    std::copy(st.shown[r] + span.to, st.shown[r] + kScreenCols, cells[r] + span.to);
    std::copy(next.cells[r] + span.from, next.cells[r] + span.to, cells[r] + span.from);
    for (int c = span.from; c < span.to; ++c)
      if (!Unreduced(cells[r][c], caps)) cells[r][c] = Reduce(cells[r][c], caps);
  }

  static bool leave[kScreenRows][kScreenCols];
  static std::vector<Later> later;  // kept between calls, for its storage
  later.clear();
  ColourGroups groups;
  if (order == Order::kColours || reorder) groups = GroupColours(st, cells, rows, spans);
  // Colour by colour needs every changed text's colours among the groups (none: too
  // many colours, or no text).
  const bool byColour = order == Order::kColours && groups.n > 0 && caps.colours >= 8;
  Flush f{st, caps, rows, spans, cells, leave, !byColour, later};
  if (reorder) {
    // Each pass after the first costs a jump about as much as a code: worth trying
    // where the codes saved are at least as many.
    *reorder = caps.colours >= 8 && groups.transitions > groups.least &&
               groups.transitions - groups.least >= groups.n - 1;
  }

  if (byColour) {
    static int8_t group[kScreenRows][kScreenCols];
    uint32_t rowsOf[ColourGroups::kMost];
    groups.Assign(st, cells, rows, spans, group, rowsOf);
    for (int pass = 0; pass < groups.n; ++pass) {
      // Every changed cell of another group is left for now; erasing would wipe out
      // what earlier passes wrote.
      for (int r = 0; r < kScreenRows; ++r) {
        if (!(rowsOf[pass] >> r & 1)) continue;
        for (int c = spans[r].from; c < spans[r].to; ++c) leave[r][c] = group[r][c] >= 0 && group[r][c] != pass;
        WriteRow(f, r, out);
      }
    }
  } else {
    if (caps.colours >= 8) LeaveForLater(st, cells, rows, spans, leave);
    else std::memset(leave, 0, sizeof leave);
    // The column pass comes once the rows that hold its cells are written, before
    // the rows below (which often start other colours).
    int lastLaterRow = -1;
    for (int r = 0; r < kScreenRows; ++r)
      if (rows >> r & 1)
        for (int c = spans[r].from; c < spans[r].to; ++c)
          if (leave[r][c]) lastLaterRow = r;
    for (int r = 0; r < kScreenRows; ++r) {
      if (!(rows >> r & 1)) continue;
      if (r > lastLaterRow && !later.empty()) WriteColumnPass(f, out);
      if (reorder) WriteRow(f, r, out);
      else WriteRowOrErased(f, r, out);
    }
    WriteColumnPass(f, out);
  }
  PlaceCursor(st, next, caps, out);
}


// Where most of the screen changes, clearing it and drawing the frame on blanks may
// be shorter than changing it cell by cell, and a redraw colour by colour shorter
// than row by row; where little changes, writing it colour by colour may need fewer
// colour codes than row by row. Where it may pay, each way is worked out and the
// shortest sent.
constexpr int kClearTrialCells = 300;

// The bytes of the shortest way, appended to `out`; each other way is worked out in a
// buffer of its own, kept for its storage.
void DiffRows(TermState& st, const TermFrame& next, const TermCaps& caps, uint32_t rows, const Span* spans,
              std::string& out, bool picture = false) {
  const Order anew = picture ? Order::kColours : Order::kRows;  // how a frame is drawn on a cleared screen
  if (!st.shownValid) return DiffRowsOnce(st, next, caps, rows, spans, out, anew);
  int cells = 0;  // changed
  for (int r = 0; r < kScreenRows; ++r)
    if (rows >> r & 1)
      for (int c = spans[r].from; c < spans[r].to; ++c) {
        const TermCell& x = next.cells[r][c];
        cells += Unreduced(x, caps) ? Differs(st.shown[r][c], x) : Differs(st.shown[r][c], Reduce(x, caps));
      }
  static std::string other;
  other.clear();
  const std::size_t start = out.size();
  if (cells < kClearTrialCells) {
    static FrameSave before, byRows;
    before.Save(st, rows);
    bool reorder = false;
    DiffRowsOnce(st, next, caps, rows, spans, out, Order::kRows, &reorder);
    if (!reorder) return;
    byRows.Save(st, rows);
    before.Restore(st, rows);
    DiffRowsOnce(st, next, caps, rows, spans, other, Order::kColours);
    if (other.size() < out.size() - start) {
      out.resize(start);
      out += other;
      return;
    }
    byRows.Restore(st, rows);
    return;
  }
  // Cells a redraw must write: all but the blanks of the commonest background. Where
  // far fewer of them changed, changing them wins; where far more, redrawing does;
  // only between are both worked out.
  int commonBlanks = 0;
  const int common = static_cast<int>(CommonBackground(next, caps, &commonBlanks));
  const int drawn = kScreenRows * kScreenCols - commonBlanks;
  if (20 * cells < 19 * drawn) return DiffRowsOnce(st, next, caps, rows, spans, out);
  // Cleared, nothing of what the terminal shows is needed: only its colours and
  // cursor. A sure redraw is worked out row by row and colour by colour (many rows
  // of text and lines in a few colours often need fewer codes so), the shorter kept;
  // one weighed against the change only row by row, for the time it takes.
  auto redraw = [&](TermState& s, std::string& bytes, bool tryColours) {
    auto clear = [&](TermState& x) {
      x.shownValid = false;
      x.row = st.row, x.col = st.col, x.cursorShown = st.cursorShown;
      SetPen(x, PenOf(st));
    };
    static TermState byColour;
    static std::string colourwise;
    clear(byColour);
    clear(s);
    const std::size_t from = bytes.size();
    DiffRowsOnce(s, next, caps, rows, spans, bytes, anew, nullptr, common);
    if (!tryColours || picture) return;
    colourwise.clear();
    DiffRowsOnce(byColour, next, caps, rows, spans, colourwise, Order::kColours, nullptr, common);
    if (colourwise.size() >= bytes.size() - from) return;
    s = byColour;
    bytes.resize(from);
    bytes += colourwise;
  };
  if (5 * cells > 8 * drawn) return redraw(st, out, true);
  static TermState cleared;
  redraw(cleared, other, false);
  DiffRowsOnce(st, next, caps, rows, spans, out);
  if (other.size() >= out.size() - start) return;
  st = cleared;
  out.resize(start);
  out += other;
}

}  // namespace

std::string DiffFrame(TermState& st, const TermFrame& next, const TermCaps& caps, uint32_t rows) {
  std::string out;
  DiffRows(st, next, caps, rows, kWholeRows, out);
  return out;
}

std::string DiffPicture(TermState& st, const TermFrame& next, const TermCaps& caps) {
  std::string out;
  DiffRows(st, next, caps, kAllRows, kWholeRows, out, true);
  return out;
}

const std::string& FlushText(TextWriter& w, const TextScreen& s, const TermCaps& caps) {
  w.out.clear();
  uint32_t rows = 0;
  Span spans[kScreenRows];
  for (int r = 0; r < kScreenRows; ++r) {
    const Cell* now = s.cells[r];
    Cell* sent = w.sent.cells[r];
    if (w.term.shownValid) {
      if (std::memcmp(now, sent, sizeof s.cells[r]) == 0) continue;
      // Only the cells from the first to the last that changed are looked at.
      auto same = [&](int c) { return now[c].ch == sent[c].ch && now[c].attr == sent[c].attr; };
      int from = 0, to = kScreenCols;
      while (same(from)) ++from;
      while (same(to - 1)) --to;
      spans[r] = Span{from, to};
    }
    rows |= 1u << r;
    for (int c = spans[r].from; c < spans[r].to; ++c) {
      sent[c] = now[c];
      w.frame.cells[r][c] = TextCell(now[c]);
    }
  }
  SetCursor(w.frame, s);
  if (rows == 0 && CursorSettled(w.term, w.frame)) return w.out;
  DiffRows(w.term, w.frame, caps, rows, spans, w.out);
  return w.out;
}
