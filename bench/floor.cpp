#include "bench/floor.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <vector>

#include "core/cp866.h"

namespace {

constexpr int kRows = kScreenRows, kCols = kScreenCols, kCells = kRows * kCols;

int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }
// A code with a count that may be left out where it is 1: CSI n C, CSI n b, ...
int Counted(int n) { return 3 + (n == 1 ? 0 : Digits(n)); }
// A code with a 0-based place that may be left out where it is the first: CSI n G.
int Placed(int at) { return 3 + (at == 0 ? 0 : Digits(at + 1)); }

int Utf8Bytes(char32_t g) { return g < 0x80 ? 1 : g < 0x800 ? 2 : g < 0x10000 ? 3 : 4; }

// After Look: a no-break space is a blank too.
bool Blank(char32_t g) { return g == U' '; }
bool Solid(char32_t g) { return g == U'\u2588'; }

bool Mono(const TermCaps& caps) { return caps.colours < 8; }

// A cell as the terminal must show it, in the terms the emulator checks: without
// colours, bold (15) or not (7) on reverse video (7) or not (0).
TermCell Normal(TermCell c, bool mono) {
  if (c.glyph == U'\u00A0') c.glyph = U' ';
  if (mono) c.fg = c.fg == 15 ? 15 : 7;
  return c;
}

TermCell Look(TermCell c, const TermCaps& caps) {
  if (Mono(caps)) {
    c = MonoCell(c, caps.dim);
  } else {
    if (!caps.trueColour) {
      if (c.fg & kRgb) c.fg = 15;
      if (c.bg & kRgb) c.bg = 7;
    }
    if (caps.colours < 16 && !(c.bg & kRgb)) c.bg &= 7;
  }
  return Normal(c, Mono(caps));
}

bool Same(const TermCell& a, const TermCell& b) {
  if (a.glyph != b.glyph) return false;
  if (Blank(a.glyph)) return a.bg == b.bg;
  if (Solid(a.glyph)) return a.fg == b.fg;
  return a.fg == b.fg && a.bg == b.bg;
}

// What the terminal shows and must show, cell by cell (index r * 80 + c).
struct Change {
  TermCell want[kCells];
  TermCell was[kCells];
  bool changed[kCells];
};

void Compare(const TermState& before, const TermFrame& next, const TermCaps& caps, Change& ch) {
  for (int i = 0; i < kCells; ++i) {
    ch.want[i] = Look(next.cells[i / kCols][i % kCols], caps);
    ch.was[i] = Normal(before.shown[i / kCols][i % kCols], Mono(caps));
    ch.changed[i] = !before.shownValid || !Same(ch.was[i], ch.want[i]);
  }
}

// The terminal's colours, as far as they are known (kNone: nothing a cell needs).
constexpr uint32_t kNone = 0xFFFFFFFF;
uint32_t PenFg(const TermState& st, const TermCaps& caps) {
  if (st.fg == kColourUnknown) return kNone;
  if (Mono(caps)) return st.bold ? 15 : 7;
  return st.fg == kColourDefault ? kNone : st.fg;
}
uint32_t PenBg(const TermState& st, const TermCaps& caps) {
  if (st.bg == kColourUnknown) return kNone;
  if (Mono(caps)) return st.reverse ? 7 : 0;
  return st.bg == kColourDefault ? kNone : st.bg;
}
bool PenUnknown(const TermState& st) { return st.fg == kColourUnknown || st.bg == kColourUnknown; }

// The shortest parameter that sets the colour: 3x or 4x, 9x, 10x, 38;2;r;g;b; on 8
// colours a bright foreground of the current base is bold alone.
int ParamLength(uint32_t colour, bool background, const TermCaps& caps) {
  if (colour & kRgb)
    return 5 + Digits((colour >> 16) & 0xFF) + 1 + Digits((colour >> 8) & 0xFF) + 1 +
           Digits(colour & 0xFF);
  if (caps.colours < 16) return background ? 2 : 1;
  return background && colour >= 8 ? 3 : 2;
}

// Whether the look at linear place j continues a run from j - 1: the same row, or
// the next row where writing the last column wraps into it.
bool Continues(int j, bool wrapMerge) { return j % kCols != 0 || wrapMerge; }

// ---- The cheapest arrivals ----

// Where a cursor can come from, for the runs of cells it must reach: a run's own
// cells are not, as the first of them written was reached from elsewhere.
constexpr int kAnywhere = -1;  // an absolute move, or a row reached for its blanks
constexpr int kNoLabel = -2;
constexpr int kStart = -3;  // where the cursor is, in the terminal's colours

// The places the cursor can be: every terminal column from the left edge up to the
// one just after the screen, on every screen row. The last of a row, where the
// screen meets the terminal's right edge, is the state just after writing the last
// column. For each place the few cheapest arrivals from sources of different labels
// are kept, so that a run can take the cheapest that is not its own, or the cheapest
// from a run whose colours it can go on with.
constexpr int kKept = 4;
struct Arrivals {
  const TermCaps& caps;
  int top, left, width;  // width: nodes per row
  bool flushRight, wrapMerge;
  struct Best {
    int d = INT_MAX;
    int label = kNoLabel;
  };
  std::vector<std::array<Best, kKept>> best;

  Arrivals(const TermCaps& c, bool merge)
      : caps(c),
        top(ScreenTop(c)),
        left(ScreenLeft(c)),
        width(ScreenLeft(c) + kCols + 1),
        flushRight(ScreenLeft(c) + kCols >= c.cols),
        wrapMerge(merge) {}

  int Node(int r, int tc) const { return r * width + tc; }
  int EndColumn() const { return left + kCols; }
  // The terminal column a move starts from: after the last column, still the last.
  int MoveColumn(int tc) const { return tc == EndColumn() && flushRight ? tc - 1 : tc; }
  int LastColumn() const { return std::min(EndColumn() - (flushRight ? 1 : 0), caps.cols - 1); }
  int NodeOfLinear(int i) const {
    return i % kCols == 0 && i > 0 ? Node(i / kCols - 1, EndColumn())
                                   : Node(i / kCols, left + i % kCols);
  }
  // The cheapest arrival at the place `node` from a source not labelled `own`
  // for which `fits(label)`; where none of the kept ones is, the dearest kept (which
  // no other source is below).
  template <typename Fits>
  int At(int node, int own, Fits fits) const {
    const auto& b = best[static_cast<std::size_t>(node)];
    for (const Best& x : b)
      if (x.label == kNoLabel || ((x.label != own || own == kAnywhere) && fits(x.label)))
        return x.d;
    return b[kKept - 1].d;
  }
  // The same for writing the cell: a row's first is also written from just after
  // the last column of the row above, where writing wraps.
  template <typename Fits>
  int Cost(int r, int c, int own, Fits fits) const {
    int d = At(Node(r, left + c), own, fits);
    if (c == 0 && r > 0 && wrapMerge) d = std::min(d, At(Node(r - 1, EndColumn()), own, fits));
    return d;
  }

  // Every place from the labelled sources, where passing a screen cell by writing it
  // costs pass[i] (0 where the bytes are counted elsewhere) and a run of cells of one
  // look may be passed by a repeat code up to runEnd[i].
  void Run(const std::vector<std::pair<int, int>>& sources, const int* pass, const int* runEnd) {
    const int nodes = kRows * width;
    best.assign(static_cast<std::size_t>(nodes), {});
    constexpr int kBuckets = 32;
    std::array<std::vector<std::pair<int, int>>, kBuckets> bucket;
    // Kept cheapest first, one entry a label.
    auto offer = [&](int node, int d, int label) {
      auto& b = best[static_cast<std::size_t>(node)];
      // No better than the dearest kept: no better than the label's own either.
      if (d >= b[kKept - 1].d || d >= kBuckets) return;
      int at = 0;
      while (at < kKept && b[static_cast<std::size_t>(at)].label != label &&
             b[static_cast<std::size_t>(at)].label != kNoLabel)
        ++at;
      if (at < kKept && b[static_cast<std::size_t>(at)].label == label) {
        if (d >= b[static_cast<std::size_t>(at)].d) return;
      } else if (at == kKept) {
        if (d >= b[kKept - 1].d) return;
        at = kKept - 1;
      }
      b[static_cast<std::size_t>(at)] = Best{d, label};
      for (; at > 0 && b[static_cast<std::size_t>(at - 1)].d > d; --at)
        std::swap(b[static_cast<std::size_t>(at - 1)], b[static_cast<std::size_t>(at)]);
      bucket[static_cast<std::size_t>(d)].push_back({node, label});
    };
    // An absolute move reaches every column on the terminal from anywhere; nothing
    // costs more than the dearest of them.
    int cap = 0;
    for (int r = 0; r < kRows; ++r) {
      const int tr = r + top;
      for (int tc = 0; tc <= LastColumn(); ++tc) {
        int cup = tr == 0 && tc == 0 ? 3
                  : tc == 0          ? 3 + Digits(tr + 1)
                  : tr == 0          ? 4 + Digits(tc + 1)
                                     : 4 + Digits(tr + 1) + Digits(tc + 1);
        offer(Node(r, tc), cup, kAnywhere);
        cap = std::max(cap, cup);
      }
    }
    // (The state after the last column is not a place by number, but from there only
    // moves lead on, which cost more.)
    for (auto [node, label] : sources) offer(node, 0, label);
    using Slots = std::array<int, kKept>;
    Slots none;
    none.fill(kNoLabel);
    std::vector<Slots> expanded(static_cast<std::size_t>(nodes), none), rowDone(kRows, none);
    std::vector<Slots> columnDone(static_cast<std::size_t>(width), none);
    // Marks the label as done in the slots; false when it was, or all are taken.
    auto first = [](Slots& slots, int label) {
      for (int& x : slots) {
        if (x == label) return false;
        if (x == kNoLabel) return x = label, true;
      }
      return false;
    };
    const bool longMoves = caps.cols > 99 || caps.rows > 99;  // then a count may beat a place
    const int span = longMoves ? std::max(caps.cols, caps.rows) : 9;
    for (int d = 0; d < kBuckets; ++d) {
      for (std::size_t k = 0; k < bucket[static_cast<std::size_t>(d)].size(); ++k) {
        const int node = bucket[static_cast<std::size_t>(d)][k].first;
        const int label = bucket[static_cast<std::size_t>(d)][k].second;
        const auto& b = best[static_cast<std::size_t>(node)];
        if (std::none_of(b.begin(), b.end(),
                         [&](const Best& x) { return x.label == label && x.d == d; }))
          continue;
        if (!first(expanded[static_cast<std::size_t>(node)], label)) continue;
        const int r = node / width, tc = node % width, mc = MoveColumn(tc);
        // Just after the last column with the wrap deferred, the terminal is still in
        // that state after a move up or down on some terminals and not on others: a
        // stream cannot count on the column until it sets it, by the line's start or
        // by number.
        const bool pending = tc == EndColumn() && flushRight && caps.autoMargin && caps.lateWrap;
        const int vc = pending ? tc : mc;
        auto to = [&](int n, int cost) { offer(n, d + cost, label); };
        // Write the cell under the cursor; just after the last column, the next
        // character lands at the start of the next row.
        if (tc < left) {
          to(Node(r, tc + 1), 1);  // a default blank beside the screen, rewritten
        } else if (tc < EndColumn() || (wrapMerge && r + 1 < kRows)) {
          const int i = tc < EndColumn() ? r * kCols + tc - left : (r + 1) * kCols;
          to(NodeOfLinear(i + 1), pass[i]);
          if (caps.repeat && runEnd[i] - i >= 2 && d + 3 < cap)
            for (int n = 2; n <= runEnd[i] - i && n <= 99; ++n) to(NodeOfLinear(i + n), Counted(n));
        }
        if (d + 1 >= cap) continue;
        // Single bytes and two-byte escapes: CR, LF, BS, HT, NEL, RI.
        to(Node(r, 0), 1);
        if (r + 1 < kRows) to(Node(r + 1, vc), 1), to(Node(r + 1, 0), 2);
        if (r > 0) to(Node(r - 1, vc), 2);
        if (mc > 0 && !pending) to(Node(r, mc - 1), 1);
        if (d + 3 >= cap) continue;
        // Counted moves; longer counts cost as much as a place, reached from the
        // row's or column's cheapest node below.
        for (int n = 1; n <= span; ++n) {
          const int cost = Counted(n);
          if (d + cost >= cap) break;  // counts only grow dearer
          if (mc + n <= LastColumn() && !pending) to(Node(r, mc + n), cost);
          if (mc - n >= 0 && !pending) to(Node(r, mc - n), cost);
          if (r + n < kRows) to(Node(r + n, vc), cost), to(Node(r + n, 0), cost);
          if (r - n >= 0) to(Node(r - n, vc), cost), to(Node(r - n, 0), cost);
        }
        // Tab stops every eight columns, forward and back.
        for (int n = 1, stop = (mc / 8 + 1) * 8; n <= 9 && stop <= LastColumn() && !pending;
             ++n, stop += 8)
          to(Node(r, stop), n == 1 ? 1 : Counted(n));
        if (mc > 0 && !pending)
          for (int n = 1, stop = (mc - 1) / 8 * 8; n <= 9 && stop >= 0; ++n, stop -= 8)
            to(Node(r, stop), Counted(n));
        // A column of the row, a row of the column.
        if (first(rowDone[static_cast<std::size_t>(r)], label))
          for (int c = 0; c <= LastColumn(); ++c) to(Node(r, c), Placed(c));
        if (first(columnDone[static_cast<std::size_t>(vc)], label))
          for (int rr = 0; rr < kRows; ++rr) to(Node(rr, vc), Placed(rr + top));
      }
    }
  }
};

// ---- Colour codes in row-major order ----

struct Need {
  bool fg, bg;
  uint32_t fgColour, bgColour;
  bool operator==(const Need& o) const {
    return fg == o.fg && bg == o.bg && (!fg || fgColour == o.fgColour) &&
           (!bg || bgColour == o.bgColour);
  }
};

Need NeedOf(const TermCell& w) { return Need{!Blank(w.glyph), !Solid(w.glyph), w.fg, w.bg}; }

// Whether colours that serve one need serve the other too.
bool Fits(const Need& a, const Need& b) {
  return !(a.fg && b.fg && a.fgColour != b.fgColour) && !(a.bg && b.bg && a.bgColour != b.bgColour);
}

// Bytes of the shortest code from colours (f0, b0) to (f1, b1); `reset` when the
// terminal's attributes are not known, so that the code must reset them.
int CodeBytes(uint32_t f0, uint32_t b0, uint32_t f1, uint32_t b1, bool reset,
              const TermCaps& caps) {
  if (f0 == f1 && b0 == b1 && !reset) return 0;
  if (Mono(caps)) {
    // Bold 1 / 22, reverse 7 / 27; or a reset (ESC [ m) and what is not plain.
    int explicitParams = 0, explicitLength = 0;
    if (f1 != f0) ++explicitParams, explicitLength += f1 == 15 ? 1 : 2;
    if (b1 != b0) ++explicitParams, explicitLength += b1 == 7 ? 1 : 2;
    int viaReset = 3 + (f1 == 15 ? 2 : 0) + (b1 == 7 ? 2 : 0);
    int direct = explicitParams ? 3 + explicitLength + explicitParams - 1 : INT_MAX;
    return reset ? viaReset : std::min(direct, viaReset);
  }
  int params = 0, length = 0;
  if (f1 != f0) {
    if (caps.colours < 16 && !(f1 & kRgb)) {
      const bool bold0 = f0 != kNone && !(f0 & kRgb) && f0 >= 8, bold1 = f1 >= 8;
      if (bold0 != bold1 || reset) ++params, length += bold1 ? 1 : 2;
      if (reset && !bold1) --params, length -= 2;  // the reset turns bold off
      if (f0 == kNone || (f0 & kRgb) || (f0 & 7) != (f1 & 7) || reset) ++params, length += 2;
    } else {
      ++params, length += ParamLength(f1, false, caps);
    }
  }
  if (b1 != b0) ++params, length += ParamLength(b1, true, caps);
  if (reset) ++params;  // an empty first parameter: 0
  return params ? 3 + length + params - 1 : 0;
}

// ---- The floor, pass by pass ----

constexpr std::size_t kErase = 3;  // the shortest erase: CSI K, CSI X, CSI J

// Changed blanks of one background (see CollectBlanks).
struct Background {
  uint32_t bg;
  bool erasable;
  std::size_t written = 0;                  // every changed blank written
  std::array<std::size_t, kRows> row = {};  // the same by the row its stretch starts in
};

struct Reach {
  std::size_t moves, colours;
};

// One frame's floor at work: what each pass finds, for the passes after it. Kept
// between frames for its storage; every pass sets what it finds anew.
struct FloorWork {
  const TermState* before = nullptr;
  const TermFrame* next = nullptr;
  const TermCaps* caps = nullptr;
  Change ch;
  bool mono = false, flushRight = false, wrapMerge = false;
  int left = 0;
  int cursorRow = -1, cursorCol = 0;
  bool cursorVisible = false;
  // FindRuns: runs of one look, in the order writing goes.
  int runStart[kCells], runEnd[kCells];
  // Bytes of writing a cell to get past it that no other kind counts.
  int pass[kCells];
  bool freeInRun[kCells];  // in a run of one look whose text a repeat may write
  // CollectBlanks
  std::vector<Background> backgrounds;
  // MarkTargets: what must be reached, and where the cursor can be.
  bool target[kCells];
  int segment[kCells];  // the run a target is in, by its first cell
  int label[kCells];
  std::optional<Arrivals> arrivals;
  std::vector<std::pair<int, int>> sources;
  std::array<bool, kRows> rowHasTarget, rowHasBlank, rowHasSource, blankOnly;
  std::size_t clashesInRuns = 0;  // neighbours in a run whose colours clash
  Need startPen{};
  std::size_t colourFloor = 0, shortestCode = 0;
  // RowwiseBlanks
  std::size_t rowwise = 0, writtenOnly = 0;
  std::vector<std::size_t> rowwiseOf;
  // Arrive, TrySweeps, TryPassingBlanks
  int repeatEnd[kCells], sweepPassing[kCells], blankPassing[kCells];

  void Start(const TermState& b, const TermFrame& n, const TermCaps& c) {
    before = &b, next = &n, caps = &c;
    Compare(b, n, c, ch);
    mono = Mono(c);
    left = ScreenLeft(c);
    flushRight = left + kCols >= c.cols;
    wrapMerge = c.autoMargin && left == 0 && flushRight;
    cursorRow = n.cursorRow, cursorCol = n.cursorCol;
    cursorVisible = cursorRow >= 0 && cursorRow < kRows && cursorCol >= 0 && cursorCol < kCols;
    backgrounds.clear();
    sources.clear();
    rowHasTarget = {}, rowHasBlank = {}, rowHasSource = {};
    arrivals.emplace(c, wrapMerge);
  }
  Background& BackgroundOf(uint32_t bg) {
    for (Background& x : backgrounds)
      if (x.bg == bg) return x;
    backgrounds.push_back(Background{bg, caps->bce || (mono && bg == 0)});
    return backgrounds.back();
  }
};

void FindRuns(FloorWork& w) {
  const Change& ch = w.ch;
  const bool wrapMerge = w.wrapMerge;
  int* runStart = w.runStart;
  int* runEnd = w.runEnd;
  // Runs of one look, in the order writing goes (into the next row where it wraps).
  for (int i = 0; i < kCells; ++i)
    runStart[i] = i > 0 && Continues(i, wrapMerge) && ch.want[i].glyph == ch.want[i - 1].glyph &&
                          Same(ch.want[i], ch.want[i - 1])
                      ? runStart[i - 1]
                      : i;
  for (int i = kCells - 1; i >= 0; --i)
    runEnd[i] = i + 1 < kCells && runStart[i + 1] == runStart[i] ? runEnd[i + 1] : i + 1;
}

// The glyphs' bytes, and what passing each cell costs.
std::size_t GlyphBytes(FloorWork& w) {
  const Change& ch = w.ch;
  const TermCaps& caps = *w.caps;
  const int* runEnd = w.runEnd;
  int* pass = w.pass;
  bool* freeInRun = w.freeInRun;
  std::size_t glyphs = 0;
  // Bytes of writing a cell to get past it that no other kind counts: an unchanged
  // cell rewritten (a blank as a space).
  for (int i = 0; i < kCells; ++i) {
    pass[i] = Blank(ch.was[i].glyph) ? 1 : Utf8Bytes(ch.was[i].glyph);
    freeInRun[i] = false;
  }

  // Glyphs: every changed cell with text; in a run of one glyph a repeat code may
  // write them (the glyph before it may already have been printed), where the
  // terminal has one: then the unchanged cells of the run are passed for free too.
  for (int i = 0; i < kCells;) {
    const int end = runEnd[i];
    int count = 0, first = -1, last = -1;
    for (int j = i; j < end; ++j)
      if (ch.changed[j] && !Blank(ch.want[j].glyph)) {
        ++count, last = j;
        if (first < 0) first = j;
      }
    if (count > 0) {
      const int u = Utf8Bytes(ch.want[i].glyph);
      int bytes = count * u;
      if (caps.repeat) {
        bytes = std::min({bytes, Counted(last - first + 1), 3 + u});
        for (int j = i; j < end; ++j) freeInRun[j] = true;
      }
      glyphs += static_cast<std::size_t>(bytes);
    }
    i = end;
  }
  for (int i = 0; i < kCells; ++i)
    if (freeInRun[i]) pass[i] = 0;
  return glyphs;
}

std::size_t ColourCodeBytes(const FloorWork& w) {
  const Change& ch = w.ch;
  const TermState& before = *w.before;
  const TermCaps& caps = *w.caps;
  const bool mono = w.mono;
  // Colours: each foreground and background the changed cells need and the terminal
  // is not already in.
  std::vector<uint32_t> fgs, bgs;
  const uint32_t penFg = PenFg(before, caps), penBg = PenBg(before, caps);
  for (int i = 0; i < kCells; ++i) {
    if (!ch.changed[i]) continue;
    const Need n = NeedOf(ch.want[i]);
    if (n.fg && n.fgColour != penFg && std::find(fgs.begin(), fgs.end(), n.fgColour) == fgs.end())
      fgs.push_back(n.fgColour);
    if (n.bg && n.bgColour != penBg && std::find(bgs.begin(), bgs.end(), n.bgColour) == bgs.end())
      bgs.push_back(n.bgColour);
  }
  const std::size_t f = fgs.size(), b = bgs.size(), codes = std::max(f, b);
  if (codes > 0) {
    if (mono) {
      return 3 * codes;
    } else {
      std::size_t params = 0;
      for (uint32_t c : fgs) params += static_cast<std::size_t>(ParamLength(c, false, caps));
      for (uint32_t c : bgs) params += static_cast<std::size_t>(ParamLength(c, true, caps));
      // Codes of CSI ... m, the parameters with their separators, and where the
      // attributes are not known the reset (an empty first parameter).
      return 2 * codes + f + b + params + (PenUnknown(before) ? 1 : 0);
    }
  }
  return 0;
}

// Blanks, background by background. Where the terminal erases in that background,
// each row's changed blanks take an erase (3 bytes) or the bytes that write them,
// whichever is less; passing them costs nothing more (they may have been written
// on the way), and a row with nothing else to write must still be reached. An
// erase to the end of the screen (or from its start) may cover many rows at once,
// for the bytes of rewriting what it wipes out. Where the terminal cannot erase in
// the background, every changed blank is written: a byte each, or a repeat code
// for a stretch, and each must be reached like a cell with text.
void CollectBlanks(FloorWork& w) {
  const Change& ch = w.ch;
  const TermCaps& caps = *w.caps;
  const bool wrapMerge = w.wrapMerge;
  int* pass = w.pass;
  for (int i = 0; i < kCells;) {
    if (!Blank(ch.want[i].glyph)) {
      ++i;
      continue;
    }
    // The stretch: blanks of one background, changed or not, in writing order.
    int end = i + 1, changedBlanks = ch.changed[i];
    while (end < kCells && Blank(ch.want[end].glyph) && ch.want[end].bg == ch.want[i].bg &&
           Continues(end, wrapMerge))
      changedBlanks += ch.changed[end++];
    if (changedBlanks > 0) {
      Background& x = w.BackgroundOf(ch.want[i].bg);
      const std::size_t bytes = static_cast<std::size_t>(
          caps.repeat ? std::min(changedBlanks, Counted(changedBlanks)) : changedBlanks);
      x.written += bytes;
      x.row[static_cast<std::size_t>(i / kCols)] += bytes;
      // Written blanks are passed for nothing; so are the unchanged ones a repeat
      // code may write over with them.
      if (!x.erasable && caps.repeat)
        for (int j = i; j < end; ++j) pass[j] = 0;
    }
    i = end;
  }
}

void MarkTargets(FloorWork& w) {
  const Change& ch = w.ch;
  const TermState& before = *w.before;
  const TermCaps& caps = *w.caps;
  const bool mono = w.mono, wrapMerge = w.wrapMerge;
  const int left = w.left;
  const Arrivals& arrivals = *w.arrivals;
  int* pass = w.pass;
  bool* target = w.target;
  int* segment = w.segment;
  int* label = w.label;
  auto& sources = w.sources;
  auto &rowHasTarget = w.rowHasTarget, &rowHasBlank = w.rowHasBlank, &rowHasSource = w.rowHasSource;
  auto& blankOnly = w.blankOnly;
  std::size_t& clashesInRuns = w.clashesInRuns;
  // What must be reached: the changed cells with text and the blanks that cannot be
  // erased, run by run (cells next to each other in writing order). The cursor can
  // be where it is, or just after any of them.
  if (before.shownValid && before.row >= 0 && before.col >= 0 && before.row < kRows &&
      before.col <= kCols) {
    sources.push_back({arrivals.Node(before.row, left + before.col), kStart});
    rowHasSource[static_cast<std::size_t>(before.row)] = true;
  }
  for (int i = 0; i < kCells; ++i) {
    target[i] = false;
    if (!ch.changed[i]) continue;
    const bool blank = Blank(ch.want[i].glyph);
    pass[i] = 0;
    if (blank && w.BackgroundOf(ch.want[i].bg).erasable) {
      rowHasBlank[static_cast<std::size_t>(i / kCols)] = true;
      continue;
    }
    target[i] = true;
    // Written on the way in other colours, a cell must be written again.
    pass[i] = blank ? 1 : Utf8Bytes(ch.want[i].glyph);
    segment[i] = i > 0 && target[i - 1] && Continues(i, wrapMerge) ? segment[i - 1] : i;
    rowHasTarget[static_cast<std::size_t>(i / kCols)] = true;
    rowHasSource[static_cast<std::size_t>(i / kCols)] = true;
    if ((i + 1) % kCols == 0 && wrapMerge && i + 1 < kCells)
      rowHasSource[static_cast<std::size_t>(i / kCols + 1)] = true;
  }
  // Rows with only blanks to erase: each is reached once, from another row.
  blankOnly = {};
  for (int r = 0; r < kRows; ++r)
    blankOnly[static_cast<std::size_t>(r)] =
        rowHasBlank[static_cast<std::size_t>(r)] && !rowHasTarget[static_cast<std::size_t>(r)];

  // Runs of targets of one colour need, as labels of the places just after them: an
  // arrival from one whose colours clash with the run reached takes a colour code.
  clashesInRuns = 0;
  for (int i = 0; i < kCells; ++i) {
    if (!target[i]) continue;
    const bool same = i > 0 && target[i - 1] && segment[i - 1] == segment[i];
    if (same && !Fits(NeedOf(ch.want[i - 1]), NeedOf(ch.want[i]))) ++clashesInRuns;
    label[i] = same && NeedOf(ch.want[i - 1]) == NeedOf(ch.want[i]) ? label[i - 1] : i;
  }
  w.startPen = Need{PenFg(before, caps) != kNone, PenBg(before, caps) != kNone, PenFg(before, caps),
                    PenBg(before, caps)};
  w.shortestCode = mono ? 3 : caps.colours < 16 ? 4 : 5;
}

// The moves, and the colour codes with the arrivals that need them: each run is
// reached from a source whose colours it can go on with, or from any other for a
// code; the codes may be those the colour floor counts, as many as fit in it.
Reach Arrive(FloorWork& w, const int* passing) {
  const Change& ch = w.ch;
  Arrivals& arrivals = *w.arrivals;
  const auto& sources = w.sources;
  const bool* target = w.target;
  const int* segment = w.segment;
  const int* label = w.label;
  const int* runEnd = w.runEnd;
  const auto& blankOnly = w.blankOnly;
  const Need startPen = w.startPen;
  const std::size_t colourFloor = w.colourFloor, shortestCode = w.shortestCode,
                    clashesInRuns = w.clashesInRuns;
  const bool cursorVisible = w.cursorVisible;
  const int cursorRow = w.cursorRow, cursorCol = w.cursorCol, left = w.left;
  std::vector<std::pair<int, int>> from = sources;
  for (int i = 0; i < kCells; ++i)
    if (target[i]) from.push_back({arrivals.NodeOfLinear(i + 1), label[i]});
  // Where a row with only blanks was reached, the cursor may go on from.
  for (int r = 0; r < kRows; ++r)
    if (blankOnly[static_cast<std::size_t>(r)])
      for (int tc = 0; tc <= arrivals.LastColumn(); ++tc)
        from.push_back({arrivals.Node(r, tc), kAnywhere});
  int* repeatEnd = w.repeatEnd;
  for (int i = 0; i < kCells; ++i) repeatEnd[i] = passing[i] > 0 ? runEnd[i] : i;
  arrivals.Run(from, passing, repeatEnd);
  struct Head {
    int at, fitting, any;
  };
  std::vector<Head> heads;
  for (int i = 0; i < kCells; ++i) {
    if (!target[i] || segment[i] != i) continue;
    const Need need = NeedOf(ch.want[i]);
    auto other = [&](int l) { return l < 0 || segment[l] != i; };
    auto fitting = [&](int l) {
      if (l == kAnywhere) return true;
      if (l == kStart) return Fits(startPen, need);
      return segment[l] != i && Fits(NeedOf(ch.want[l]), need);
    };
    heads.push_back(Head{i, arrivals.Cost(i / kCols, i % kCols, kNoLabel, fitting),
                         arrivals.Cost(i / kCols, i % kCols, kNoLabel, other)});
  }
  Reach reach{0, colourFloor};
  std::size_t fitting = 0;
  std::vector<int> savings;
  for (const Head& h : heads) {
    fitting += static_cast<std::size_t>(h.fitting);
    if (h.fitting > h.any) savings.push_back(h.fitting - h.any);
  }
  std::sort(savings.rbegin(), savings.rend());
  std::size_t best = SIZE_MAX, saved = 0;
  for (std::size_t k = 0; k <= savings.size(); ++k) {
    if (k > 0) saved += static_cast<std::size_t>(savings[k - 1]);
    // k arrivals and the clashes in runs each take a code, or for a clash in a run
    // a byte of moves to write the second cell on its own.
    const std::size_t codes = k + clashesInRuns, covered = colourFloor / shortestCode;
    const std::size_t breaks[] = {0, clashesInRuns,
                                  codes > covered ? std::min(clashesInRuns, codes - covered) : 0};
    for (std::size_t b : breaks) {
      const std::size_t colours = std::max(colourFloor, shortestCode * (codes - b));
      const std::size_t moves = fitting - saved + b;
      if (colours + moves < best) best = colours + moves, reach = Reach{moves, colours};
    }
  }
  if (cursorVisible)
    reach.moves += static_cast<std::size_t>(arrivals.At(arrivals.Node(cursorRow, left + cursorCol),
                                                        kNoLabel, [](int) { return true; }));
  // The run written first was reached from none of the others.
  if (!heads.empty()) {
    std::vector<std::pair<int, int>> roots;
    for (const auto& f : from)
      if (f.second < 0) roots.push_back(f);
    arrivals.Run(roots, passing, repeatEnd);
    int extra = INT_MAX;
    for (const Head& h : heads)
      extra = std::min(extra, arrivals.Cost(h.at / kCols, h.at % kCols, kNoLabel, [](int) {
        return true;
      }) - h.fitting);
    reach.moves += static_cast<std::size_t>(std::max(extra, 0));
  }
  return reach;
}

// Reaching the rows in `visit` that have no source of their own: each from the
// nearest other row where the cursor can be, by line feeds (reverse index
// upwards, or writing on through the end of a row that costs nothing to pass), a
// counted move or the row by number.
std::size_t RowVisits(const FloorWork& w, const std::array<bool, kRows>& visit) {
  const TermCaps& caps = *w.caps;
  const bool wrapMerge = w.wrapMerge;
  const int* pass = w.pass;
  const auto& rowHasSource = w.rowHasSource;
  std::size_t bytes = 0;
  for (int r = 0; r < kRows; ++r) {
    if (!visit[static_cast<std::size_t>(r)] || rowHasSource[static_cast<std::size_t>(r)]) continue;
    std::size_t cheapest = static_cast<std::size_t>(Placed(r + ScreenTop(caps)));
    for (int s = 0; s < kRows; ++s) {
      if (s == r ||
          !(rowHasSource[static_cast<std::size_t>(s)] || visit[static_cast<std::size_t>(s)]))
        continue;
      std::size_t cost;
      if (s < r) {
        std::size_t feeds = 0;
        for (int q = s; q < r; ++q) feeds += wrapMerge && pass[q * kCols + kCols - 1] == 0 ? 0 : 1;
        cost = std::min<std::size_t>(feeds, static_cast<std::size_t>(Counted(r - s)));
      } else {
        cost = static_cast<std::size_t>(std::min(2 * (s - r), Counted(s - r)));
      }
      cheapest = std::min(cheapest, cost);
    }
    bytes += cheapest;
  }
  return bytes;
}

// Each background's changed blanks erased or written row by row.
void RowwiseBlanks(FloorWork& w) {
  const auto& backgrounds = w.backgrounds;
  std::size_t &rowwise = w.rowwise, &writtenOnly = w.writtenOnly;
  auto& rowwiseOf = w.rowwiseOf;
  rowwise = 0, writtenOnly = 0;
  rowwiseOf.assign(backgrounds.size(), 0);
  for (std::size_t k = 0; k < backgrounds.size(); ++k) {
    const Background& x = backgrounds[k];
    if (!x.erasable) {
      writtenOnly += x.written;
      continue;
    }
    for (std::size_t r = 0; r < kRows; ++r) rowwiseOf[k] += std::min(kErase, x.row[r]);
    rowwise += rowwiseOf[k];
  }
}

// An erase to the end of the screen from row k (or from its start to row k) makes
// one background's blanks in the rows it covers with one code, but wipes out the
// rest there, which must be made again: unchanged text written, blanks of other
// backgrounds written or erased. Row k must be reached; passing anything is taken
// as free.
void TrySweeps(FloorWork& w, StreamBytes& floor) {
  const Change& ch = w.ch;
  const TermCaps& caps = *w.caps;
  const int* runEnd = w.runEnd;
  const int* pass = w.pass;
  const auto& backgrounds = w.backgrounds;
  const auto& rowwiseOf = w.rowwiseOf;
  const auto& blankOnly = w.blankOnly;
  const auto& rowHasTarget = w.rowHasTarget;
  const std::size_t writtenOnly = w.writtenOnly, colourFloor = w.colourFloor;
  bool anyErasable = false;
  for (const Background& x : backgrounds) anyErasable = anyErasable || x.erasable;
  if (anyErasable) {
    // Bytes of making again the unchanged cells of linear places [from, to) that the
    // erase in background `bg` wipes out: text run by run of one look; blanks of
    // another background each written or, for each background, an erase.
    auto remake = [&](int from, int to, uint32_t bg) {
      std::size_t bytes = 0;
      std::vector<std::pair<uint32_t, std::size_t>>
          others;  // background, bytes to write its blanks
      for (int i = from; i < to;) {
        const int end = std::min(runEnd[i], to);
        int count = 0, first = -1, last = -1;
        for (int j = i; j < end; ++j)
          if (!ch.changed[j] && !(Blank(ch.want[j].glyph) && ch.want[j].bg == bg)) {
            ++count, last = j;
            if (first < 0) first = j;
          }
        if (count > 0) {
          const int u = Utf8Bytes(ch.want[i].glyph);
          int b = count * u;
          if (caps.repeat) b = std::min({b, Counted(last - first + 1), 3 + u});
          if (Blank(ch.want[i].glyph)) {
            auto at = std::find_if(others.begin(), others.end(),
                                   [&](const auto& o) { return o.first == ch.want[i].bg; });
            if (at == others.end()) others.push_back({ch.want[i].bg, 0}), at = others.end() - 1;
            at->second += static_cast<std::size_t>(b);
          } else {
            bytes += static_cast<std::size_t>(b);
          }
        }
        i = end;
      }
      for (const auto& o : others) bytes += std::min(o.second, kErase);
      return bytes;
    };
    struct Sweep {
      std::size_t blanks, reach;
      int k;
      bool down;
    };
    std::vector<Sweep> sweeps;
    for (std::size_t b = 0; b < backgrounds.size(); ++b) {
      if (!backgrounds[b].erasable) continue;
      std::size_t others =
          0;  // the other backgrounds' blanks: at least an erase each where it pays
      for (std::size_t o = 0; o < backgrounds.size(); ++o)
        if (o != b && backgrounds[o].erasable) others += std::min(rowwiseOf[o], kErase);
      for (int k = 0; k < kRows; ++k)
        for (bool down : {true, false}) {
          // Rows outside the erase still take theirs, and rows with only blanks there
          // must still be reached; so must row k.
          std::size_t rows = 0;
          std::array<bool, kRows> visit = {};
          for (int r = 0; r < kRows; ++r) {
            const bool covered = down ? r > k : r < k;
            if (!covered && r != k) {
              rows += std::min(kErase, backgrounds[b].row[static_cast<std::size_t>(r)]);
              visit[static_cast<std::size_t>(r)] = blankOnly[static_cast<std::size_t>(r)];
            }
          }
          visit[static_cast<std::size_t>(k)] = !rowHasTarget[static_cast<std::size_t>(k)];
          const std::size_t wiped = down ? remake((k + 1) * kCols, kCells, backgrounds[b].bg)
                                         : remake(0, k * kCols, backgrounds[b].bg);
          sweeps.push_back(
              Sweep{kErase + wiped + rows + others + writtenOnly, RowVisits(w, visit), k, down});
        }
    }
    // Cheapest first; the moves are worked out only while the sweep can still win,
    // with what it covers passed for free.
    std::sort(sweeps.begin(), sweeps.end(), [](const Sweep& x, const Sweep& y) {
      return x.blanks + x.reach < y.blanks + y.reach;
    });
    std::size_t best = floor.blanks + floor.moves + floor.colours, least = SIZE_MAX;
    int* passing = w.sweepPassing;
    for (const Sweep& sw : sweeps) {
      if (sw.blanks + sw.reach + colourFloor >= best) break;
      if (least == SIZE_MAX) {
        for (int i = 0; i < kCells; ++i) passing[i] = ch.changed[i] ? pass[i] : 0;
        const Reach r = Arrive(w, passing);
        least = r.moves + r.colours;
      }
      if (sw.blanks + sw.reach + least >= best) break;
      for (int i = 0; i < kCells; ++i) {
        const int r = i / kCols;
        passing[i] = (sw.down ? r > sw.k : r < sw.k) && !ch.changed[i] ? 0 : pass[i];
      }
      const Reach r = Arrive(w, passing);
      if (sw.blanks + sw.reach + r.moves + r.colours < best) {
        best = sw.blanks + sw.reach + r.moves + r.colours;
        floor.blanks = sw.blanks;
        floor.moves = sw.reach + r.moves;
        floor.colours = r.colours;
      }
    }
  }
}

// Another floor of the same bytes: getting past a changed blank costs a byte
// whichever way it is made, as the bytes that write it are the ones that pass it
// and an erased blank must still be passed; the blanks' bytes are then all inside
// the moves. Where it is the higher, the difference is in getting past blanks.
void TryPassingBlanks(FloorWork& w, StreamBytes& floor) {
  const Change& ch = w.ch;
  const int* pass = w.pass;
  const bool* target = w.target;
  const std::size_t writtenOnly = w.writtenOnly;
  int* passing = w.blankPassing;
  for (int i = 0; i < kCells; ++i)
    passing[i] = ch.changed[i] && Blank(ch.want[i].glyph) && !target[i] ? 1 : pass[i];
  const Reach r = Arrive(w, passing);
  const std::size_t passed = writtenOnly + r.moves + r.colours,
                    now = floor.blanks + floor.moves + floor.colours;
  if (passed > now) {
    floor.colours = std::min(r.colours, passed - floor.blanks);
    floor.moves = passed - floor.blanks - floor.colours;
  }
}

std::size_t OtherBytes(const FloorWork& w) {
  const TermState& before = *w.before;
  const TermCaps& caps = *w.caps;
  const bool cursorVisible = w.cursorVisible, flushRight = w.flushRight;
  const int left = w.left;
  std::size_t other = 0;
  // The cursor shown or hidden where the terminal does not already; around a centred
  // screen the terminal's own blanks where nothing is known.
  const std::size_t show = std::min<std::size_t>(6, caps.showCursor.size());
  const std::size_t hide = std::min<std::size_t>(6, caps.hideCursor.size());
  if (cursorVisible && before.cursorShown == 0) other += show;
  if (!cursorVisible && before.cursorShown == 1) other += hide;
  if (!before.shownValid &&
      !(left == 0 && flushRight && ScreenTop(caps) == 0 && ScreenTop(caps) + kRows >= caps.rows))
    other += kErase;
  return other;
}

}  // namespace

StreamBytes& StreamBytes::operator+=(const StreamBytes& o) {
  glyphs += o.glyphs, blanks += o.blanks, colours += o.colours, moves += o.moves, other += o.other;
  return *this;
}

StreamBytes ByteFloor(const TermState& before, const TermFrame& next, const TermCaps& caps) {
  static FloorWork w;
  w.Start(before, next, caps);
  StreamBytes floor;
  FindRuns(w);
  floor.glyphs = GlyphBytes(w);
  floor.colours = ColourCodeBytes(w);
  CollectBlanks(w);
  MarkTargets(w);
  w.colourFloor = floor.colours;
  const Reach reached = Arrive(w, w.pass);
  RowwiseBlanks(w);
  floor.blanks = w.rowwise + w.writtenOnly;
  floor.moves = reached.moves + RowVisits(w, w.blankOnly);
  floor.colours = reached.colours;
  TrySweeps(w, floor);
  TryPassingBlanks(w, floor);
  floor.other = OtherBytes(w);
  return floor;
}

std::size_t RowMajorColourBytes(const TermState& before, const TermFrame& next,
                                const TermCaps& caps) {
  static Change ch;
  Compare(before, next, caps, ch);
  std::vector<Need> needs;
  std::vector<uint32_t> fgs, bgs;
  const uint32_t penFg = PenFg(before, caps), penBg = PenBg(before, caps);
  fgs.push_back(penFg);
  bgs.push_back(penBg);
  for (int i = 0; i < kCells; ++i) {
    if (!ch.changed[i]) continue;
    const Need n = NeedOf(ch.want[i]);
    if (!needs.empty() && needs.back() == n) continue;
    needs.push_back(n);
    if (n.fg && std::find(fgs.begin(), fgs.end(), n.fgColour) == fgs.end())
      fgs.push_back(n.fgColour);
    if (n.bg && std::find(bgs.begin(), bgs.end(), n.bgColour) == bgs.end())
      bgs.push_back(n.bgColour);
  }
  if (needs.empty()) return 0;
  const std::size_t F = fgs.size(), B = bgs.size();
  constexpr int kInf = INT_MAX / 4;
  std::vector<int> cost(F * B, kInf), nextCost(F * B);
  cost[0] = 0;  // the terminal's colours (index 0 of both lists)
  const bool unknown = PenUnknown(before);
  for (const Need& n : needs) {
    std::fill(nextCost.begin(), nextCost.end(), kInf);
    for (std::size_t f0 = 0; f0 < F; ++f0)
      for (std::size_t b0 = 0; b0 < B; ++b0) {
        const int c0 = cost[f0 * B + b0];
        if (c0 >= kInf) continue;
        const bool reset = unknown && f0 == 0 && b0 == 0 && c0 == 0;
        for (std::size_t f1 = 0; f1 < F; ++f1) {
          if (n.fg ? fgs[f1] != n.fgColour : f1 != f0 && fgs[f1] == kNone) continue;
          for (std::size_t b1 = 0; b1 < B; ++b1) {
            if (n.bg ? bgs[b1] != n.bgColour : b1 != b0 && bgs[b1] == kNone) continue;
            // Where the attributes are unknown, even keeping the colours is a code.
            const bool keep = f1 == f0 && b1 == b0;
            if (keep && !reset) {
              nextCost[f1 * B + b1] = std::min(nextCost[f1 * B + b1], c0);
              continue;
            }
            const uint32_t from0 = reset ? kNone : fgs[f0], from1 = reset ? kNone : bgs[b0];
            int bytes = CodeBytes(from0, from1, fgs[f1], bgs[b1], reset, caps);
            // A reset leaves what it does not set in the terminal's own colours.
            std::size_t fAfter = f1, bAfter = b1;
            if (reset && !n.fg && f1 == f0) fAfter = 0;
            if (reset && !n.bg && b1 == b0) bAfter = 0;
            int& slot = nextCost[fAfter * B + bAfter];
            slot = std::min(slot, c0 + bytes);
          }
        }
      }
    cost.swap(nextCost);
  }
  return static_cast<std::size_t>(*std::min_element(cost.begin(), cost.end()));
}

StreamBytes StreamSorter::Sort(const std::string& s, const TermState& before,
                               const TermFrame& next) {
  static Change ch;
  Compare(before, next, caps_, ch);
  const int top = ScreenTop(caps_), left = ScreenLeft(caps_);
  StreamBytes out;
  std::size_t i = 0;
  // What printing at the cursor does: text or a blank of a changed cell, or a pass.
  auto landed = [&](int r, int c) -> std::size_t StreamBytes::* {
    const int sr = r - top, sc = c - left;
    if (sr < 0 || sr >= kRows || sc < 0 || sc >= kCols) return &StreamBytes::moves;
    const int at = sr * kCols + sc;
    if (!ch.changed[at]) return &StreamBytes::moves;
    return Blank(ch.want[at].glyph) ? &StreamBytes::blanks : &StreamBytes::glyphs;
  };
  auto print = [&](std::size_t bytes) {
    if (pending_ && caps_.autoMargin) {
      col_ = 0;
      if (row_ >= 0 && row_ + 1 < caps_.rows) ++row_;
      pending_ = false;
    }
    out.*landed(row_, col_) += bytes;
    if (col_ >= 0 && col_ + 1 < caps_.cols) {
      ++col_;
    } else if (col_ >= 0) {
      if (caps_.lateWrap || !caps_.autoMargin) pending_ = caps_.autoMargin;
      else col_ = 0, row_ = row_ >= 0 && row_ + 1 < caps_.rows ? row_ + 1 : row_;
    }
  };
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b == 0x1B && i + 1 < s.size() && s[i + 1] == '[') {
      std::size_t j = i + 2;
      bool priv = false;
      if (j < s.size() && (s[j] == '?' || s[j] == '>' || s[j] == '=')) priv = true, ++j;
      std::vector<int> p;
      int num = -1;
      while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';')) {
        if (s[j] == ';') p.push_back(num), num = -1;
        else num = (num < 0 ? 0 : num * 10) + (s[j] - '0');
        ++j;
      }
      p.push_back(num);
      while (j < s.size() && s[j] >= 0x20 && s[j] <= 0x2F) ++j;  // intermediates
      if (j >= s.size()) {
        out.other += s.size() - i;
        break;
      }
      const char f = s[j];
      const std::size_t len = j + 1 - i;
      auto arg = [&](std::size_t k, int dflt) { return k < p.size() && p[k] > 0 ? p[k] : dflt; };
      i = j + 1;
      if (priv) {
        out.other += len;
        continue;
      }
      bool move = true;
      const int n = arg(0, 1);
      switch (f) {
        case 'H':
        case 'f': row_ = arg(0, 1) - 1, col_ = arg(1, 1) - 1; break;
        case 'A': row_ = std::max(0, row_ - n); break;
        case 'B':
        case 'e': row_ = std::min(caps_.rows - 1, row_ + n); break;
        case 'C':
        case 'a': col_ = std::min(caps_.cols - 1, col_ + n); break;
        case 'D': col_ = std::max(0, col_ - n); break;
        case 'E': row_ = std::min(caps_.rows - 1, row_ + n), col_ = 0; break;
        case 'F': row_ = std::max(0, row_ - n), col_ = 0; break;
        case 'G':
        case '`': col_ = n - 1; break;
        case 'd': row_ = n - 1; break;
        case 'I': col_ = std::min(caps_.cols - 1, (col_ / 8 + n) * 8); break;
        case 'Z': col_ = std::max(0, ((col_ - 1) / 8 - (n - 1)) * 8); break;
        default: move = false;
      }
      if (move) {
        pending_ = false;
        out.moves += len;
        continue;
      }
      if (f == 'm') {
        out.colours += len;
      } else if (f == 'b') {
        // The repeat counts as what its first cell is.
        int r = row_, c = col_;
        if (pending_ && caps_.autoMargin) c = 0, r = r + 1;
        out.*landed(r, c) += len;
        for (int k = 0; k < n; ++k) print(0);
      } else if (f == 'K' || f == 'X' || f == 'J' || f == '@' || f == 'P' || f == 'L' || f == 'M') {
        out.blanks += len;
      } else {
        out.other += len;
      }
      continue;
    }
    if (b == 0x1B && i + 1 < s.size()) {
      const char f = s[i + 1];
      if ((f == '(' || f == ')') && i + 2 < s.size()) {
        out.colours += 3;
        i += 3;
        continue;
      }
      i += 2;
      switch (f) {
        case 'D':
          row_ = std::min(caps_.rows - 1, row_ + 1), pending_ = false, out.moves += 2;
          break;
        case 'E':
          row_ = std::min(caps_.rows - 1, row_ + 1), col_ = 0, pending_ = false, out.moves += 2;
          break;
        case 'M': row_ = std::max(0, row_ - 1), pending_ = false, out.moves += 2; break;
        case '7': savedRow_ = row_, savedCol_ = col_, out.moves += 2; break;
        case '8': row_ = savedRow_, col_ = savedCol_, pending_ = false, out.moves += 2; break;
        default: out.other += 2;
      }
      continue;
    }
    if (b < 0x20 || b == 0x7F) {
      ++i;
      switch (b) {
        case '\r': col_ = 0, pending_ = false, ++out.moves; break;
        case '\n': row_ = std::min(caps_.rows - 1, row_ + 1), pending_ = false, ++out.moves; break;
        case '\b': col_ = std::max(0, col_ - 1), pending_ = false, ++out.moves; break;
        case '\t':
          col_ = std::min(caps_.cols - 1, (col_ / 8 + 1) * 8), pending_ = false, ++out.moves;
          break;
        case 0x0E:
        case 0x0F: ++out.colours; break;
        default: ++out.other;
      }
      continue;
    }
    const std::size_t start = i;
    cp866::DecodeUtf8(s, i);
    if (i == start) ++i;
    print(i - start);
  }
  return out;
}
