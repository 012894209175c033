// What the screen writer's files share: the cells' looks, and the primitives each
// file gives the others (cursor_moves.cpp, colour_codes.cpp, cell_writes.cpp,
// row_strategies.cpp). Not for use outside the writer.
#pragma once
#include <cstdint>
#include <string>

#include "frontends/terminal/output.h"
#include "textui/cga.h"  // the PC's colours (kPcRgb)

struct WriterScratch;

namespace termout {

// The colour part of the writer's state.
struct Pen {
  uint32_t fg, bg;
  bool bold, reverse;
};

inline Pen PenOf(const TermState& st) { return Pen{st.fg, st.bg, st.bold, st.reverse}; }
inline void SetPen(TermState& st, const Pen& p) {
  st.fg = p.fg, st.bg = p.bg, st.bold = p.bold, st.reverse = p.reverse;
}

// Cells whose foreground does not show, and cells whose background does not show.
inline bool Blank(char32_t g) { return g == U' ' || g == U'\u00A0'; }
inline bool Solid(char32_t g) { return g == U'\u2588'; }

inline bool Differs(const TermCell& a, const TermCell& b) {
  if (a.glyph != b.glyph) return true;
  if (Blank(a.glyph)) return a.bg != b.bg;
  if (Solid(a.glyph)) return a.fg != b.fg;
  return a.fg != b.fg || a.bg != b.bg;
}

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

// Whether two cells with text need the same colours.
inline bool SameColours(const TermCell& a, const TermCell& b) {
  return a.fg == b.fg && (Solid(a.glyph) || Solid(b.glyph) || a.bg == b.bg);
}

// cursor_moves.cpp
void AppendNumber(int n, std::string& out);
int Digits(int n);
// Where the 80x25 screen meets the terminal's edges: only there does writing the
// last column wrap, does erasing to the end of the line stay within the screen,
// and can the bottom-right cell scroll.
bool FlushRight(const TermCaps& caps);
bool FlushBottom(const TermCaps& caps);
bool FillsTerminal(const TermCaps& caps);
// The shortest movement of the cursor from (row0, col0) to (row1, col1) of the screen,
// appended to `out`.
void AppendMove(int row0, int col0, int row1, int col1, const TermCaps& caps, std::string& out);

// colour_codes.cpp: the colour code that makes the pen (or the terminal's) show the
// cell, appended; see AppendSgr.
void AppendSgr(Pen& st, const TermCell& cell, const TermCaps& caps, std::string& out,
               const TermCell* ahead = nullptr);
void AppendSgr(TermState& st, const TermCell& cell, const TermCaps& caps, std::string& out,
               const TermCell* ahead = nullptr);

// cell_writes.cpp
bool EarlyWrap(const TermCaps& caps);
void Put(TermState& st, int r, int c, const TermCell& cell, const TermCaps& caps, std::string& out,
         const TermCell* ahead = nullptr);
void MoveTo(TermState& st, int r, int c, const TermCaps& caps, std::string& out);
void PutCorner(TermState& st, const TermCell* row, const TermCaps& caps, std::string& out);
void Advance(WriterScratch& s, TermState& st, const TermCell* row, int r, int c,
             const TermCaps& caps, std::string& out, const bool* later = nullptr);
void WriteCell(WriterScratch& s, TermState& st, const TermCell* row, int r, int c,
               const TermCaps& caps, std::string& out, const TermCell* ahead,
               const bool* later = nullptr);
int RepeatCell(TermState& st, const TermCell* row, int r, int c, int end, const TermCaps& caps,
               std::string& out);
bool Erasable(const TermCell& cell, const TermCaps& caps);
// A run of blanks shorter than this is cheaper written than erased and stepped over.
constexpr int kShortestErasedRun = 12;
void Erase(TermState& st, const TermCell& blank, int r, int c, int n, const TermCaps& caps,
           std::string& out);
void PlaceCursor(TermState& st, const TermFrame& next, const TermCaps& caps, std::string& out);
bool CursorSettled(const TermState& st, const TermFrame& f);

// row_strategies.cpp
uint32_t CommonBackground(const TermFrame& f, const TermCaps& caps, int* blanks = nullptr);
struct Span;
// The bytes of the shortest way of bringing the terminal from `st` to `next` in the
// rows and spans given, appended to `out`.
void DiffRows(WriterScratch& s, TermState& st, const TermFrame& next, const TermCaps& caps,
              uint32_t rows, const Span* spans, std::string& out, bool picture = false);

}  // namespace termout
