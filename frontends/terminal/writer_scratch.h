// The buffers a flush works in: the other ways it tries, and the rows and cells it
// sorts, kept by the TextWriter between flushes for their storage. Nothing in them
// is carried from one flush to the next.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/terminal/output.h"
#include "frontends/terminal/writer_parts.h"

namespace termout {

// The changed cells of a row lie in [from, to): the others show already what they
// must.
struct Span {
  int from = 0, to = kScreenCols;
};
inline const Span kWholeRows[kScreenRows];

// A cell left for the column pass.
struct Later {
  int r, c;
};

// A run of changed text in one colours: row r, cells [a, b).
struct Run {
  int r, a, b;
};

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

}  // namespace termout

struct WriterScratch {
  // The shortest of the ways (row_strategies.cpp, DiffRows): the bytes of the other
  // way, the state before the way row by row and after it, the screen cleared for a
  // redraw, and the redraw colour by colour with its bytes.
  std::string other;
  termout::FrameSave before, byRows;
  TermState cleared, byColour;
  std::string colourwise;
  // One way (DiffRowsOnce): the cells as the terminal must show them, those left for
  // now, the column pass's cells, and each cell's colour group.
  TermCell cells[kScreenRows][kScreenCols];
  bool leave[kScreenRows][kScreenCols];
  std::vector<termout::Later> later;
  int8_t group[kScreenRows][kScreenCols];
  // The runs of text that may go to the column pass (LeaveForLater).
  termout::Run runs[kScreenRows * kScreenCols];
  // A row written as it is and with its blanks erased first (WriteRowOrErased).
  std::string plain, erased;
  std::vector<termout::Later> laterPlain;
  termout::FrameSave rowBefore, rowAfterPlain;
  // The column pass's colours (WriteColumnPass).
  std::vector<TermCell> colours;
  // The way to a cell over the cells before it, against a move (Advance).
  std::string fill, code, jump;
};
