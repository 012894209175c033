// Row strategies: the ways a flush orders the changed cells (row by row with a
// column pass for box lines, colour by colour, rows erased first, the whole screen
// cleared and redrawn), each worked out and the shortest sent.
#include <algorithm>
#include <cstring>
#include <vector>

#include "frontends/terminal/output.h"
#include "frontends/terminal/writer_parts.h"
#include "frontends/terminal/writer_scratch.h"

namespace termout {

// Most frequent background of the frame as the terminal shows it: the colour a full
// clear paints; and, where asked, how many of the frame's blanks have it.
uint32_t CommonBackground(const TermFrame& f, const TermCaps& caps, int* blanks) {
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

}  // namespace termout

using namespace termout;

namespace {

// Cells of box and table lines that cost colour codes in their rows: runs of changed
// text one cell long, each standing on or under a cell of its own colours, in
// colours that neither the text written before them nor the text after them shares
// (across row ends too, and over blanks). Written in the rows they cost two codes or
// one; left for after the rows, one code a colour and a line feed and a backspace a
// cell. Longer runs cost more there than their codes in the row.
void LeaveForLater(WriterScratch& scratch, const TermState& st,
                   const TermCell (*cells)[kScreenCols], uint32_t rows, const Span* spans,
                   bool (*later)[kScreenCols]) {
  Run* runs = scratch.runs;
  int n = 0;
  auto changedText = [&](int r, int c) {
    return !Blank(cells[r][c].glyph) && Differs(st.shown[r][c], cells[r][c]);
  };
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
    if (run.r > 0 && later[run.r - 1][run.a] && SameColours(cells[run.r - 1][run.a], x))
      return true;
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

// the row's changed span for.
constexpr int kFewestPreErased = 6;

// The blank to erase the row's changed cells with before writing them (from the
// first to the last, set in `changed`): the background most of its changed blanks
// have. None where erasing would not paint it.
const TermCell* PreEraseBlank(const TermState& st, const TermCell* row, int r, const Span& span,
                              const TermCaps& caps, Span& changed) {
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
      if (Blank(x.glyph) ? colours[g].bg == x.bg && !Solid(colours[g].glyph)
                         : SameColours(colours[g], x))
        return g;
    return Blank(x.glyph) ? 0 : -1;
  }
  // Each changed cell's group (-1: unchanged) and, by group, the rows that have
  // cells of it.
  void Assign(const TermState& st, const TermCell (*cells)[kScreenCols], uint32_t rows,
              const Span* spans, int8_t (*group)[kScreenCols], uint32_t* rowsOf) const {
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

ColourGroups GroupColours(const TermState& st, const TermCell (*cells)[kScreenCols], uint32_t rows,
                          const Span* spans) {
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

// One flush at work: the cells as the terminal must show them (outside a row's span,
// what it shows), the cells to leave for now, and the column pass's cells.
struct Flush {
  WriterScratch& scratch;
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
  while (tail > 0 && Blank(row[tail - 1].glyph) && row[tail - 1].bg == row[kScreenCols - 1].bg)
    --tail;
  int changedInTail = 0;
  for (int c = std::max(tail, span.from); c < span.to; ++c)
    changedInTail += Differs(st.shown[r][c], row[c]);
  const bool eraseTail =
      Erasable(row[kScreenCols - 1], caps) && (FlushRight(caps) || caps.ech) && changedInTail > 3;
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
    if (caps.ech && run >= kShortestErasedRun && Erasable(row[c], caps) &&
        !(caps.repeat && after < end)) {
      if (st.row != r || st.col != c) Advance(f.scratch, st, row, r, c, caps, out, leave);
      Erase(st, row[c], r, c, run, caps, out);
      c += run - 1;
      continue;
    }
    WriteCell(f.scratch, st, row, r, c, caps, out, after < end ? &row[after] : nullptr, leave);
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
  std::string &plain = f.scratch.plain, &erased = f.scratch.erased;
  std::vector<Later>& laterPlain = f.scratch.laterPlain;
  FrameSave &before = f.scratch.rowBefore, &afterPlain = f.scratch.rowAfterPlain;
  plain.clear(), erased.clear();
  const uint32_t row = 1u << r;
  const std::size_t laterBefore = f.later.size();
  before.Save(st, row);
  WriteRow(f, r, plain);
  afterPlain.Save(st, row);
  laterPlain.assign(f.later.begin() + static_cast<std::ptrdiff_t>(laterBefore), f.later.end());
  before.Restore(st, row);
  f.later.resize(laterBefore);
  if (st.row != r || st.col != erasing.from)
    Advance(f.scratch, st, f.cells[r], r, erasing.from, f.caps, erased);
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
  std::stable_sort(f.later.begin(), f.later.end(),
                   [](const Later& a, const Later& b) { return a.c < b.c; });
  std::vector<TermCell>& colours = f.scratch.colours;
  colours.clear();
  for (const Later& x : f.later) {
    const TermCell& cell = f.cells[x.r][x.c];
    if (std::none_of(colours.begin(), colours.end(),
                     [&](const TermCell& k) { return SameColours(k, cell); }))
      colours.push_back(cell);
  }
  for (const TermCell& k : colours)
    for (const Later& x : f.later) {
      const TermCell* row = f.cells[x.r];
      if (!SameColours(k, row[x.c]) || !Differs(f.st.shown[x.r][x.c], row[x.c])) continue;
      WriteCell(f.scratch, f.st, row, x.r, x.c, f.caps, out, nullptr);
    }
  f.later.clear();
}

// The bytes of one way of bringing the terminal from `st` to `next` in the rows and
// spans given. With `reorder`, says whether the colour order may be shorter (and
// does not try erasing rows first: small frames are not worth it).
void DiffRowsOnce(WriterScratch& scratch, TermState& st, const TermFrame& next,
                  const TermCaps& caps, uint32_t rows, const Span* spans, std::string& out,
                  Order order = Order::kRows, bool* reorder = nullptr, int common = -1) {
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
  TermCell(&cells)[kScreenRows][kScreenCols] = scratch.cells;
  for (int r = 0; r < kScreenRows; ++r) {
    if (!(rows >> r & 1)) continue;
    const Span span = spans[r];
    std::copy(st.shown[r], st.shown[r] + span.from, cells[r]);
    std::copy(st.shown[r] + span.to, st.shown[r] + kScreenCols, cells[r] + span.to);
    std::copy(next.cells[r] + span.from, next.cells[r] + span.to, cells[r] + span.from);
    for (int c = span.from; c < span.to; ++c)
      if (!Unreduced(cells[r][c], caps)) cells[r][c] = Reduce(cells[r][c], caps);
  }

  bool(&leave)[kScreenRows][kScreenCols] = scratch.leave;
  std::vector<Later>& later = scratch.later;
  later.clear();
  ColourGroups groups;
  if (order == Order::kColours || reorder) groups = GroupColours(st, cells, rows, spans);
  // Colour by colour needs every changed text's colours among the groups (none: too
  // many colours, or no text).
  const bool byColour = order == Order::kColours && groups.n > 0 && caps.colours >= 8;
  Flush f{scratch, st, caps, rows, spans, cells, leave, !byColour, later};
  if (reorder) {
    // Each pass after the first costs a jump about as much as a code: worth trying
    // where the codes saved are at least as many.
    *reorder = caps.colours >= 8 && groups.transitions > groups.least &&
               groups.transitions - groups.least >= groups.n - 1;
  }

  if (byColour) {
    int8_t(&group)[kScreenRows][kScreenCols] = scratch.group;
    uint32_t rowsOf[ColourGroups::kMost];
    groups.Assign(st, cells, rows, spans, group, rowsOf);
    for (int pass = 0; pass < groups.n; ++pass) {
      // Every changed cell of another group is left for now; erasing would wipe out
      // what earlier passes wrote.
      for (int r = 0; r < kScreenRows; ++r) {
        if (!(rowsOf[pass] >> r & 1)) continue;
        for (int c = spans[r].from; c < spans[r].to; ++c)
          leave[r][c] = group[r][c] >= 0 && group[r][c] != pass;
        WriteRow(f, r, out);
      }
    }
  } else {
    if (caps.colours >= 8) LeaveForLater(scratch, st, cells, rows, spans, leave);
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

}  // namespace

// Where most of the screen changes, clearing it and drawing the frame on blanks may
// be shorter than changing it cell by cell, and a redraw colour by colour shorter
// than row by row; where little changes, writing it colour by colour may need fewer
// colour codes than row by row. Where it may pay, each way is worked out and the
// shortest sent.
constexpr int kClearTrialCells = 300;

// The bytes of the shortest way, appended to `out`; each other way is worked out in a
// buffer of its own, kept for its storage.
namespace termout {

void DiffRows(WriterScratch& scratch, TermState& st, const TermFrame& next, const TermCaps& caps,
              uint32_t rows, const Span* spans, std::string& out, bool picture) {
  const Order anew =
      picture ? Order::kColours : Order::kRows;  // how a frame is drawn on a cleared screen
  if (!st.shownValid) return DiffRowsOnce(scratch, st, next, caps, rows, spans, out, anew);
  int cells = 0;  // changed
  for (int r = 0; r < kScreenRows; ++r)
    if (rows >> r & 1)
      for (int c = spans[r].from; c < spans[r].to; ++c) {
        const TermCell& x = next.cells[r][c];
        cells += Unreduced(x, caps) ? Differs(st.shown[r][c], x)
                                    : Differs(st.shown[r][c], Reduce(x, caps));
      }
  std::string& other = scratch.other;
  other.clear();
  const std::size_t start = out.size();
  if (cells < kClearTrialCells) {
    FrameSave &before = scratch.before, &byRows = scratch.byRows;
    before.Save(st, rows);
    bool reorder = false;
    DiffRowsOnce(scratch, st, next, caps, rows, spans, out, Order::kRows, &reorder);
    if (!reorder) return;
    byRows.Save(st, rows);
    before.Restore(st, rows);
    DiffRowsOnce(scratch, st, next, caps, rows, spans, other, Order::kColours);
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
  if (20 * cells < 19 * drawn) return DiffRowsOnce(scratch, st, next, caps, rows, spans, out);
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
    TermState& byColour = scratch.byColour;
    std::string& colourwise = scratch.colourwise;
    clear(byColour);
    clear(s);
    const std::size_t from = bytes.size();
    DiffRowsOnce(scratch, s, next, caps, rows, spans, bytes, anew, nullptr, common);
    if (!tryColours || picture) return;
    colourwise.clear();
    DiffRowsOnce(scratch, byColour, next, caps, rows, spans, colourwise, Order::kColours, nullptr,
                 common);
    if (colourwise.size() >= bytes.size() - from) return;
    s = byColour;
    bytes.resize(from);
    bytes += colourwise;
  };
  if (5 * cells > 8 * drawn) return redraw(st, out, true);
  TermState& cleared = scratch.cleared;
  redraw(cleared, other, false);
  DiffRowsOnce(scratch, st, next, caps, rows, spans, out);
  if (other.size() >= out.size() - start) return;
  st = cleared;
  out.resize(start);
  out += other;
}

}  // namespace termout
