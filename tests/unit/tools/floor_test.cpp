// The byte floor of the benchmarks: on small frames it is what the best stream worked
// out by hand costs (or below it, where the floor cannot see a cost), every such
// stream shows its frame on the emulator, and no stream of the writer goes below it.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "bench/bench_frames.h"
#include "bench/floor.h"
#include "frontends/terminal/output.h"
#include "tests/support/vterm_screen.h"
#include "textui/screen.h"

namespace {

TermFrame BlankFrame(uint32_t bg = 0) {
  TermFrame f;
  for (auto& row : f.cells)
    for (TermCell& c : row) c = TermCell{U' ', 7, bg};
  return f;
}

std::string Printable(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes)
    s += c == 0x1B  ? std::string("\\e")
         : c < 0x20 ? "^" + std::string(1, char(c + 64))
                    : std::string(1, char(c));
  return s;
}

}  // namespace

// From a black screen with the cursor hidden in the top left corner, after the
// writer's first clearing, one small change each. `best` is the cheapest stream found
// by hand; where the floor is below it, the comment says which cost it cannot see.
TEST(ByteFloor, SmallFramesAgainstTheBestStreamByHand) {
  struct Case {
    const char* what;
    std::function<void(TermFrame&, TermCaps&)> change;
    std::size_t floor;
    std::string best;
  };
  const Case cases[] = {
      {"a glyph far away: the place by number, the colour, two bytes of text",
       [](TermFrame& f, TermCaps&) {
         f.cells[5][10] = TermCell{U'Ж', 7, 0};
       },
       14, "\x1b[6;11H\x1b[37mЖ"},
      {"one cell on: rewriting the blank beside it is cheaper than a move",
       [](TermFrame& f, TermCaps&) {
         f.cells[0][1] = TermCell{U'A', 7, 0};
       },
       7, "\x1b[37m A"},
      {"three rows down on a tab stop: line feeds and a tab",
       [](TermFrame& f, TermCaps&) {
         f.cells[3][8] = TermCell{U'A', 7, 0};
       },
       10, "\n\n\n\t\x1b[37mA"},
      {"both colours new: one code of two parameters",
       [](TermFrame& f, TermCaps&) {
         f.cells[0][1] = TermCell{U'a', 14, 1}, f.cells[0][2] = TermCell{U'b', 14, 1};
       },
       11, " \x1b[93;44mab"},
      {"the cursor shown on the next row",
       [](TermFrame& f, TermCaps&) { f.cursorRow = 1, f.cursorCol = 0; }, 7, "\n\x1b[?25h"},
      {"a run of a box line without the repeat code: every glyph",
       [](TermFrame& f, TermCaps&) {
         for (int c = 0; c < 30; ++c) f.cells[2][c] = TermCell{U'═', 7, 0};
       },
       97,
       "\n\n\x1b[37m" +
           [] {
             std::string s;
             for (int i = 0; i < 30; ++i) s += "═";
             return s;
           }()},
      // The floor allows that the glyph printed before the frame was the line's own.
      {"the same run with the repeat code: the code alone",
       [](TermFrame& f, TermCaps& caps) {
         caps.repeat = true;
         for (int c = 0; c < 30; ++c) f.cells[2][c] = TermCell{U'═', 7, 0};
       },
       12, "\n\n\x1b[37m═\x1b[29b"},
      // The floor does not charge the place where an erase starts, and it allows an
      // erase to the end of the screen with one more erase after it.
      {"a row's tail turned blue: the colour, one erase",
       [](TermFrame& f, TermCaps&) {
         for (int c = 20; c < kScreenCols; ++c) f.cells[7][c] = TermCell{U' ', 7, 1};
       },
       11, "\x1b[8;21H\x1b[44m\x1b[K"},
      // Nor that erasing blanks and getting past them both cost.
      {"a window's row: frame, blanks, frame",
       [](TermFrame& f, TermCaps&) {
         f.cells[5][10] = f.cells[5][21] = TermCell{U'║', 7, 1};
         for (int c = 11; c < 21; ++c) f.cells[5][c] = TermCell{U' ', 7, 1};
       },
       25, "\x1b[6;11H\x1b[37;44m║          ║"},
      // After the last column a line feed may leave the wrap pending on some
      // terminals: the column is set again before the next cell.
      {"a box's right side on two rows",
       [](TermFrame& f, TermCaps&) {
         f.cells[3][kScreenCols - 1] = f.cells[4][kScreenCols - 1] = TermCell{U'║', 7, 0};
       },
       24, "\x1b[4;80H\x1b[37m║\n\x1b[80G║"},
      // (The writer has left the cursor after the bottom-right cell.)
      {"without erasing in colour every blank is written and reached",
       [](TermFrame& f, TermCaps& caps) {
         caps.bce = false;
         for (int c = 4; c < 8; ++c) f.cells[1][c] = TermCell{U' ', 7, 4};
       },
       15, "\x1b[2;5H\x1b[41m    "},
  };
  for (const Case& c : cases) {
    TermCaps caps;
    TermFrame base = BlankFrame();
    TermFrame next = base;
    c.change(next, caps);
    TermState st;
    Vterm term(caps.rows, caps.cols);
    term.Feed(DiffFrame(st, base, caps));
    ASSERT_EQ(term.Mismatch(base, caps), "");
    const StreamBytes floor = ByteFloor(st, next, caps);
    EXPECT_EQ(floor.Total(), c.floor) << c.what;
    term.Feed(c.best);
    EXPECT_EQ(term.Mismatch(next, caps), "")
        << c.what << ": the stream by hand " << Printable(c.best);
    EXPECT_GE(c.best.size(), floor.Total()) << c.what;
    std::string writer = DiffFrame(st, next, caps);
    EXPECT_GE(writer.size(), floor.Total()) << c.what << ": " << Printable(writer);
  }
}

// Writing the changed cells in row-major order, a blank and then text on its
// background take one code of both colours, not two.
TEST(ByteFloor, RowMajorColoursSetAheadWhatTheNextCellNeeds) {
  TermCaps caps;
  TermState st;
  TermFrame f = BlankFrame();
  DiffFrame(st, f, caps);
  f.cells[0][0] = TermCell{U' ', 7, 1};
  f.cells[0][1] = TermCell{U'x', 14, 1};
  EXPECT_EQ(RowMajorColourBytes(st, f, caps), 8u);  // CSI 93;44 m
  f.cells[0][2] = TermCell{U'y', 7, 1};
  EXPECT_EQ(RowMajorColourBytes(st, f, caps), 13u);  // and CSI 37 m
}

TEST(ByteFloor, SorterTellsMovesColoursTextAndBlanks) {
  TermCaps caps;
  TermState st;
  TermFrame f = BlankFrame();
  StreamSorter sorter(caps);
  sorter.Sort(DiffFrame(st, f, caps), st, f);
  TermFrame g = f;
  g.cells[5][10] = TermCell{U'Ж', 7, 0};
  for (int c = 20; c < kScreenCols; ++c) g.cells[5][c] = TermCell{U' ', 7, 4};
  const std::string bytes = "\x1b[6;11H\x1b[37mЖ \x1b[8C\x1b[41m\x1b[K";
  StreamBytes s = sorter.Sort(bytes, st, g);
  EXPECT_EQ(s.moves, 7u + 1 + 4);  // the place, the unchanged blank rewritten, the move on
  EXPECT_EQ(s.colours, 10u);
  EXPECT_EQ(s.glyphs, 2u);
  EXPECT_EQ(s.blanks, 3u);
  EXPECT_EQ(s.Total(), bytes.size());
}

// Whatever the frames and the terminal, the writer's bytes are never below the floor
// (a frame that is would be a fault of the floor).
TEST(ByteFloor, NoStreamOfTheWriterGoesBelowIt) {
  const char32_t glyphs[] = {U' ', U'a', U'Ж', U'═', U'║', U'█', U'▀', U'5'};
  std::vector<TextScreen> bench;
  for (BenchFrameKind k : BenchScript()) {
    DrawBenchFrame(k);
    bench.push_back(Screen());
  }
  for (const NamedCaps& set : WriterCapabilitySets()) {
    std::mt19937 rng(5);
    TermState st;
    TermFrame f;
    for (int i = 0; i < 75; ++i) {
      if (i < 40) {
        f = FrameFromText(bench[static_cast<std::size_t>(i)]);
      } else {
        // Rectangles of one cell, of blanks and of mixed glyphs, the cursor now and then.
        int top = static_cast<int>(rng() % 25), leftCol = static_cast<int>(rng() % 80);
        int h = 1 + static_cast<int>(rng() % (25 - top)),
            w = 1 + static_cast<int>(rng() % (80 - leftCol));
        if (rng() % 3 == 0) h = w = 1;
        TermCell fill{glyphs[rng() % 8], static_cast<uint32_t>(rng() % 16),
                      static_cast<uint32_t>(rng() % 8)};
        bool mixed = rng() % 2;
        for (int r = top; r < top + h; ++r)
          for (int c = leftCol; c < leftCol + w; ++c) {
            f.cells[r][c] = fill;
            if (mixed) f.cells[r][c].glyph = glyphs[rng() % 8];
          }
        f.cursorRow = rng() % 3 == 0 ? static_cast<int>(rng() % 25) : -1;
        f.cursorCol = static_cast<int>(rng() % 80);
      }
      if (i == 60) st.shownValid = false;
      const StreamBytes floor = ByteFloor(st, f, set.caps);
      const std::string out = DiffFrame(st, f, set.caps);
      ASSERT_GE(out.size(), floor.Total()) << set.name << ", frame " << i << ": " << Printable(out);
    }
  }
}
