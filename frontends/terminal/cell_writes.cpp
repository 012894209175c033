// Writing cells at the cursor: one cell, the corner cell, the way to a cell over
// the cells before it, repeats and erasing, and the cursor's place at the end.
#include <algorithm>

#include "core/cp866.h"
#include "frontends/terminal/output.h"
#include "frontends/terminal/writer_parts.h"
#include "frontends/terminal/writer_scratch.h"

namespace termout {

bool EarlyWrap(const TermCaps& caps) {
  return caps.autoMargin && !caps.lateWrap && FlushRight(caps);
}

// Writes one cell at the cursor, which then moves right. After the last column the
// cursor waits for a deferred wrap, or has already wrapped: then its place is taken
// as unknown, so that the next move is absolute.
void Put(TermState& st, int r, int c, const TermCell& cell, const TermCaps& caps, std::string& out,
         const TermCell* ahead) {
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
void Advance(WriterScratch& s, TermState& st, const TermCell* row, int r, int c,
             const TermCaps& caps, std::string& out, const bool* later) {
  constexpr int kLongestUsefulGap = 10;  // a move never costs more than this
  int gap = c - st.col;
  if (st.row == r && st.col >= 0 && gap > 0 && gap <= kLongestUsefulGap) {
    Pen trial = PenOf(st);
    std::string &fill = s.fill, &code = s.code, &jump = s.jump;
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
        st.shown[r][x] =
            later && later[x] && Differs(st.shown[r][x], row[x]) ? kPlaceholder : row[x];
      SetPen(st, trial);
      st.col = c;
      return;
    }
  }
  MoveTo(st, r, c, caps, out);
}

// Writes the changed cell (r, c) from wherever the cursor is; `ahead` is the cell
// written after it, `later` the cells of the row left for later.
void WriteCell(WriterScratch& s, TermState& st, const TermCell* row, int r, int c,
               const TermCaps& caps, std::string& out, const TermCell* ahead, const bool* later) {
  if (r == kScreenRows - 1 && c == kScreenCols - 1 && EarlyWrap(caps) && FlushBottom(caps)) {
    PutCorner(st, row, caps, out);
    return;
  }
  if (st.row != r || st.col != c) Advance(s, st, row, r, c, caps, out, later);
  Put(st, r, c, row[c], caps, out, ahead);
}

// After the cell at (r, c) has been written: the cells after it that look the same,
// up to the last of them that changed, with the repeat code where that is shorter
// than writing them. Stops two columns short of the edge: the last column's wrap is
// handled cell by cell, and some emulators take a repeat that leaves the cursor on
// the last column as one that filled it (the next glyph then lands on the following
// row). Returns how many cells it wrote.
int RepeatCell(TermState& st, const TermCell* row, int r, int c, int end, const TermCaps& caps,
               std::string& out) {
  if (!caps.repeat || st.row != r || st.col != c + 1) return 0;
  const TermCell& cell = row[c];
  const int last = std::min(end, kScreenCols - 2);
  int n = 0;
  for (int k = 0;
       c + 1 + k < last && row[c + 1 + k].glyph == cell.glyph && !Differs(row[c + 1 + k], cell);
       ++k)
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

// Erases n cells from the cursor at (r, c) in the blank's background: to the end of
// the line where the screen's last column is the terminal's, else n cells exactly.
// The cursor stays where it is.
void Erase(TermState& st, const TermCell& blank, int r, int c, int n, const TermCaps& caps,
           std::string& out) {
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
  if (next.cursorRow >= 0 && next.cursorRow < kScreenRows && next.cursorCol >= 0 &&
      next.cursorCol < kScreenCols) {
    if (st.row != next.cursorRow || st.col != next.cursorCol)
      MoveTo(st, next.cursorRow, next.cursorCol, caps, out);
    if (st.cursorShown != 1) out += caps.showCursor;
    st.cursorShown = 1;
  } else {
    if (st.cursorShown != 0) out += caps.hideCursor;
    st.cursorShown = 0;
  }
}

// Whether the terminal's cursor already is as the frame wants it.
bool CursorSettled(const TermState& st, const TermFrame& f) {
  if (f.cursorRow < 0) return st.cursorShown == 0;
  return st.cursorShown == 1 && st.row == f.cursorRow && st.col == f.cursorCol;
}

}  // namespace termout
