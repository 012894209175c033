#include "frontends/terminal/output.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/cp866.h"
#include "frontends/terminal/writer_parts.h"
#include "frontends/terminal/writer_scratch.h"
#include "textui/cga.h"

using namespace termout;

namespace {

TermCell TextCell(const Cell& cell) {
  return TermCell{cp866::kGlyph[cell.ch], static_cast<uint32_t>(cell.attr & 0x0F),
                  static_cast<uint32_t>((cell.attr >> 4) & 0x07)};
}

// The text screen's cursor, hidden below row 25.
void SetCursor(TermFrame& f, const TextScreen& s) {
  const bool shown = s.cursorRow >= 0 && s.cursorRow < kScreenRows && s.cursorCol >= 0 &&
                     s.cursorCol < kScreenCols;
  f.cursorRow = shown ? s.cursorRow : -1;
  f.cursorCol = shown ? s.cursorCol : 0;
}

WriterScratch& ScratchOf(TextWriter& w) {
  if (!w.scratch) w.scratch.reset(new WriterScratch());
  return *w.scratch;
}

}  // namespace

void ScratchFree::operator()(WriterScratch* s) const { delete s; }

TermFrame FrameFromText(const TextScreen& s) {
  TermFrame f;
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c) f.cells[r][c] = TextCell(s.cells[r][c]);
  SetCursor(f, s);
  return f;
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
            int p = CgaPixelValue(image, x, y);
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
          half[h] = static_cast<uint32_t>(kCgaPalette[best]);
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
        if (cell.bg != common && cell.bg != bg && cell.bg == fg)
          cell = TermCell{U'\u2588', cell.bg, bg};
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

std::string DiffFrame(TermState& st, const TermFrame& next, const TermCaps& caps, uint32_t rows) {
  std::string out;
  const auto scratch = std::make_unique<WriterScratch>();
  DiffRows(*scratch, st, next, caps, rows, kWholeRows, out);
  return out;
}

std::string DiffPicture(TermState& st, const TermFrame& next, const TermCaps& caps) {
  std::string out;
  const auto scratch = std::make_unique<WriterScratch>();
  DiffRows(*scratch, st, next, caps, kAllRows, kWholeRows, out, true);
  return out;
}

std::string DiffPicture(TextWriter& w, const TermFrame& next, const TermCaps& caps) {
  std::string out;
  DiffRows(ScratchOf(w), w.term, next, caps, kAllRows, kWholeRows, out, true);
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
  DiffRows(ScratchOf(w), w.term, w.frame, caps, rows, spans, w.out);
  return w.out;
}
