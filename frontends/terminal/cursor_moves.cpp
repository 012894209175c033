// Cursor moves: the shortest way from one cell of the screen to another, by
// relative codes, tabs, line feeds or the place by number.
#include <algorithm>

#include "frontends/terminal/output.h"
#include "frontends/terminal/writer_parts.h"

namespace termout {

void AppendNumber(int n, std::string& out) {
  char digits[12];
  int k = 0;
  unsigned v = static_cast<unsigned>(n);
  do digits[k++] = static_cast<char>('0' + v % 10);
  while (v /= 10);
  while (k > 0) out += digits[--k];
}

int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// Where the 80x25 screen meets the terminal's edges: only there does writing the
// last column wrap, does erasing to the end of the line stay within the screen,
// and can the bottom-right cell scroll.
bool FlushRight(const TermCaps& caps) { return ScreenLeft(caps) + kScreenCols >= caps.cols; }
bool FlushBottom(const TermCaps& caps) { return ScreenTop(caps) + kScreenRows >= caps.rows; }
bool FillsTerminal(const TermCaps& caps) {
  return FlushRight(caps) && FlushBottom(caps) && ScreenTop(caps) == 0 && ScreenLeft(caps) == 0;
}

}  // namespace termout

using namespace termout;

namespace {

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
    const int bytes = k + (rest > 0   ? CountedBytes(rest)
                           : rest < 0 ? std::min(-rest, CountedBytes(-rest))
                                      : 0);
    if (bytes < best.bytes)
      best.way = Along::kTabs, best.bytes = bytes, best.tabs = k, best.rest = rest;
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
      out.append(static_cast<std::size_t>(a.tabs),
                 '\t');  // not CSI n I, which some multiplexers ignore
      if (a.rest > 0) AppendCounted(a.rest, 'C', out);
      if (a.rest < 0) AppendAlong(Back(-a.rest), to, out);
      break;
    case Along::kPlace: AppendPlaced(to, 'G', out); break;
    case Along::kLineStart: break;  // written by AppendMove, with the move after it
  }
}

}  // namespace

namespace termout {

// The shortest movement of the cursor from (row0, col0) to (row1, col1) of the screen,
// appended to `out`.
void AppendMove(int row0, int col0, int row1, int col1, const TermCaps& caps, std::string& out) {
  const int top = ScreenTop(caps), left = ScreenLeft(caps);
  const int tr1 = row1 + top, tc1 = col1 + left;
  // The place by number, leaving out a first row or column.
  const int cup = tr1 == 0 && tc1 == 0 ? 3
                  : tc1 == 0           ? 3 + Digits(tr1 + 1)
                  : tr1 == 0           ? 4 + Digits(tc1 + 1)
                                       : 4 + Digits(tr1 + 1) + Digits(tc1 + 1);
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
  if (down != 0 && PlacedBytes(tr1) < verticalBytes)
    vertical = kRow, verticalBytes = PlacedBytes(tr1);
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
    if (1 + fromStart.bytes < along.bytes)
      along.way = Along::kLineStart, along.bytes = 1 + fromStart.bytes;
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

}  // namespace termout

int ScreenTop(const TermCaps& caps) {
  return caps.rows > kScreenRows ? (caps.rows - kScreenRows) / 2 : 0;
}
int ScreenLeft(const TermCaps& caps) {
  return caps.cols > kScreenCols ? (caps.cols - kScreenCols) / 2 : 0;
}

std::string CursorMove(int row0, int col0, int row1, int col1, const TermCaps& caps) {
  std::string out;
  AppendMove(row0, col0, row1, col1, caps, out);
  return out;
}
