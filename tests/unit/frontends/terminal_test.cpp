#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cwchar>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cp866.h"
#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/output.h"
#include "frontends/terminal/repeat_probe.h"
#include "frontends/terminal/terminal.h"
#include "tests/support/vterm_screen.h"
#include "textui/cga.h"
#include "textui/keys.h"
#include "textui/menus.h"
#include "textui/pc.h"

#include <unistd.h>

namespace {

std::string Hex(const std::vector<uint16_t>& keys) {
  std::string s;
  char b[8];
  for (uint16_t k : keys) {
    std::snprintf(b, sizeof b, "%04X ", k);
    s += b;
  }
  return s;
}

std::string Printable(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    if (c == 0x1B) s += "\\e";
    else if (c < 0x20) s += "^" + std::string(1, static_cast<char>(c + 64));
    else s += static_cast<char>(c);
  }
  return s;
}

}  // namespace

TEST(TerminalKeys, DecodesWholeSequences) {
  struct Case {
    const char* bytes;
    std::vector<uint16_t> keys;
  };
  const Case cases[] = {
      {"\x1b[A", {ExtendedKey(kScanUp)}},
      {"\x1bOB", {ExtendedKey(kScanDown)}},
      {"\x1b[1;5C", {ExtendedKey(kScanRight)}},  // modifiers are ignored
      {"\x1b[D", {ExtendedKey(kScanLeft)}},
      {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH",
       {ExtendedKey(kScanHome), ExtendedKey(kScanEnd), ExtendedKey(kScanHome),
        ExtendedKey(kScanEnd), ExtendedKey(kScanHome)}},
      {"\x1b[5~\x1b[6~", {ExtendedKey(kScanPgUp), ExtendedKey(kScanPgDn)}},
      {"\x1bOP\x1bOQ", {ExtendedKey(kScanF1), ExtendedKey(kScanF2)}},
      {"\x1b[11~\x1b[12~\x1b[[A",
       {ExtendedKey(kScanF1), ExtendedKey(kScanF2), ExtendedKey(kScanF1)}},
      {"\r\n\t", {kKeyEnter, kKeyEnter, kKeyTab}},
      {"\x7f\x08\x1b[3~", {0x0E08, 0x0E08, 0x0E7F}},
      {"a Z", {'a', 0x3920, 'Z'}},
      {"Яр№", {0x9F, 0xE0, 0xFC}},                        // code page 866 bytes
      {"\x1b\x1b[B", {kKeyEsc, ExtendedKey(kScanDown)}},  // Esc, then a fast arrow
      {"\x1bx", {kKeyEsc, 'x'}},  // Alt+x, or Esc and a key together, at a read's end
      {"\x1b\r", {kKeyEsc, kKeyEnter}},
      {"\x1b[200~x\x1b[M", {'x'}},     // unknown sequences are dropped
      {"€\x03", {0x2E03}},             // not in the code page; Ctrl-C
      {"\x1b[2\x01x", {0x0001, 'x'}},  // a broken sequence is dropped
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    std::vector<uint16_t> keys;
    DecodeKeys(d, c.bytes, false, keys);
    EXPECT_EQ(Hex(keys), Hex(c.keys)) << Printable(c.bytes);
    EXPECT_TRUE(d.pending.empty()) << Printable(c.bytes);
  }
}

TEST(TerminalKeys, IncompleteSequencesWaitForMoreOrForSilence) {
  KeyDecoder d;
  std::vector<uint16_t> keys;
  // A lone Esc is a key only once the terminal stays silent.
  DecodeKeys(d, "\x1b", false, keys);
  EXPECT_TRUE(keys.empty());
  DecodeKeys(d, "", true, keys);
  EXPECT_EQ(Hex(keys), Hex({kKeyEsc}));
  // Sequences and UTF-8 split over reads.
  keys.clear();
  DecodeKeys(d, "\x1b[", false, keys);
  DecodeKeys(d, "A\xd0", false, keys);
  EXPECT_EQ(Hex(keys), Hex({ExtendedKey(kScanUp)}));
  DecodeKeys(d, "\xaf", false, keys);
  EXPECT_EQ(Hex(keys), Hex({ExtendedKey(kScanUp), 0x9F}));
  // Silence inside a sequence drops it rather than typing its bytes.
  keys.clear();
  DecodeKeys(d, "\x1b[1;", false, keys);
  DecodeKeys(d, "", true, keys);
  DecodeKeys(d, "\xd0", false, keys);
  DecodeKeys(d, "", true, keys);
  EXPECT_TRUE(keys.empty()) << Hex(keys);
  EXPECT_TRUE(d.pending.empty());
}

// An escape sequence that never ends is held only up to the longest key's length and
// then dropped to its final byte, the same however its bytes arrive.
TEST(TerminalKeys, OverlongSequenceIsDroppedWithoutGrowingThePending) {
  const std::string bytes =
      "\x1b[" + std::string(100000, '1') + ";2Ax\x1b[" + std::string(40, '9') + "\x1bOB";
  KeyDecoder whole;
  std::vector<uint16_t> expect;
  DecodeKeys(whole, bytes, false, expect);
  EXPECT_EQ(Hex(expect), Hex({'x', ExtendedKey(kScanDown)}));
  KeyDecoder d;
  std::vector<uint16_t> keys;
  size_t longest = 0;
  for (char c : bytes) {
    DecodeKeys(d, std::string_view(&c, 1), false, keys);
    longest = std::max(longest, d.pending.size());
  }
  EXPECT_EQ(Hex(keys), Hex(expect));
  EXPECT_LE(longest, kLongestKeySequence);
}

TEST(TerminalKeys, TerminalDescriptionStringsComeFirst) {
  KeyDecoder d;
  d.strings = {{"\x1b[Z", ExtendedKey(kScanF1)}, {"\x1b[24;9~", ExtendedKey(kScanF2)}};
  std::vector<uint16_t> keys;
  DecodeKeys(d, "\x1b[Z\x1b[24;9", false, keys);
  EXPECT_EQ(Hex(keys), Hex({ExtendedKey(kScanF1)}));  // the second is still a prefix
  DecodeKeys(d, "~", false, keys);
  EXPECT_EQ(Hex(keys), Hex({ExtendedKey(kScanF1), ExtendedKey(kScanF2)}));
}

// The answers to the repeat probe, read out of what the terminal sends, with keys
// typed around them kept in order and answers split between reads put together.
TEST(TerminalRepeatProbe, AnswersDecideAndTypedKeysStay) {
  struct Case {
    std::vector<std::string> reads;
    bool answered, repeats;
    std::string keys;
  } const cases[] = {
      {{"\x1b[1;5R\x1b[?62;22c"}, true, true, ""},           // repeated: the cursor moved on
      {{"\x1b[1;2R\x1b[?1;2c"}, true, false, ""},            // tmux after a box glyph, mosh
      {{"\x1b[?6c"}, true, false, ""},                       // no cursor report
      {{"\x1b[1;5R"}, false, true, ""},                      // attributes still to come
      {{"x\x1b[1", ";5R\x1b[?", "65;1c"}, true, true, "x"},  // split between reads
      {{"a\x1b[B\x1b[1;5Rb\x1b[?1c\x1b[1;2Rz"},
       true,
       true,
       "a\x1b[Bb\x1b[1;2Rz"},                              // after it: keys
      {{"\x1b[7;5R\x1b[?1c"}, true, false, ""},            // another row: not ours
      {{"\x1b"}, false, false, "\x1b"},                    // a lone Esc typed
      {{"\x1b[2~\x1bOP"}, false, false, "\x1b[2~\x1bOP"},  // keys that look alike
  };
  for (const Case& c : cases) {
    RepeatProbe p;
    std::string all;
    for (const std::string& r : c.reads) FeedRepeatProbe(p, r), all += r;
    EndRepeatProbe(p);
    SCOPED_TRACE(Printable(all));
    EXPECT_EQ(p.answered, c.answered);
    EXPECT_EQ(p.repeats, c.repeats);
    EXPECT_EQ(Printable(p.keys), Printable(c.keys));
  }
}

// A small terminal: enough of the VT sequences the writer uses, on an 80x25 screen.
// At the last column it defers the wrap to the next character (lateWrap), or wraps
// at once, which on the bottom row would scroll: the emulator reports that.
namespace {

struct Emulator {
  TermCell cells[kScreenRows][kScreenCols];
  int row = 0, col = 0;
  bool wrap = false;
  bool lateWrap = true;
  bool margins = true;  // automatic margins on
  bool insertMode = false;
  uint32_t fg = kColourDefault, bg = kColourDefault;
  bool cursorVisible = true;

  void InsertBlanks(int n) {
    for (int x = kScreenCols - 1; x >= col; --x)
      cells[row][x] = x - n >= col ? cells[row][x - n] : TermCell{U' ', fg, bg};
  }

  static uint32_t Pc(int ansi) {
    return static_cast<uint32_t>(std::string_view("\0\4\2\6\1\5\3\7", 8)[ansi & 7]);
  }

  void Sgr(const std::vector<int>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
      int n = p[i];
      if (n == 0) fg = bg = kColourDefault;
      else if (n >= 30 && n <= 37) fg = Pc(n - 30);
      else if (n >= 90 && n <= 97) fg = Pc(n - 90) + 8;
      else if (n >= 40 && n <= 47) bg = Pc(n - 40);
      else if (n >= 100 && n <= 107) bg = Pc(n - 100) + 8;
      else if ((n == 38 || n == 48) && i + 4 < p.size() && p[i + 1] == 2) {
        uint32_t rgb = kRgb | (static_cast<uint32_t>(p[i + 2]) << 16) |
                       (static_cast<uint32_t>(p[i + 3]) << 8) | static_cast<uint32_t>(p[i + 4]);
        (n == 38 ? fg : bg) = rgb;
        i += 4;
      }
    }
  }

  void Feed(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c == 0x1B && i + 1 < s.size() && s[i + 1] == 'M') {  // reverse index
        ASSERT_GT(row, 0) << "a reverse index on the top row would scroll";
        --row, wrap = false, i += 2;
        continue;
      }
      if (c == 0x1B) {
        ASSERT_LT(i + 1, s.size());
        ASSERT_EQ(s[i + 1], '[');
        i += 2;
        bool priv = i < s.size() && s[i] == '?';
        if (priv) ++i;
        std::vector<int> p;
        std::string num;
        bool any = false;
        while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) {
          if (s[i] == ';') p.push_back(num.empty() ? 0 : std::stoi(num)), num.clear();
          else num += s[i];
          any = true;
          ++i;
        }
        if (any) p.push_back(num.empty() ? 0 : std::stoi(num));
        ASSERT_LT(i, s.size());
        char f = s[i++];
        int n1 = p.empty() || p[0] == 0 ? 1 : p[0];
        if (priv || f == 'h' || f == 'l') {
          int mode = p.empty() ? 0 : p[0];
          bool on = f == 'h';
          if (priv && mode == 25) cursorVisible = on;
          else if (priv && mode == 7) margins = on;
          else if (!priv && mode == 4) insertMode = on;
          else FAIL() << "unexpected mode " << mode;
          continue;
        }
        wrap = false;
        switch (f) {
          case 'H': row = n1 - 1, col = (p.size() > 1 && p[1] > 0 ? p[1] : 1) - 1; break;
          case 'A': row -= n1; break;
          case 'B': row += n1; break;
          case 'C': col += n1; break;
          case 'D': col -= n1; break;
          case 'G': col = n1 - 1; break;
          case 'd': row = n1 - 1; break;
          case 'I': col = std::min(kScreenCols - 1, (col / 8 + n1) * 8); break;
          case 'K':
            for (int x = col; x < kScreenCols; ++x) cells[row][x] = TermCell{U' ', fg, bg};
            break;
          case 'J':
            for (auto& r : cells)
              for (TermCell& x : r) x = TermCell{U' ', fg, bg};
            break;
          case 'm': Sgr(p.empty() ? std::vector<int>{0} : p); break;
          case '@': InsertBlanks(n1); break;
          default: FAIL() << "unexpected sequence final " << f;
        }
        ASSERT_TRUE(row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols)
            << row << "," << col;
        continue;
      }
      if (c == '\r') {
        col = 0, wrap = false, ++i;
        continue;
      }
      if (c == '\n') {
        ++row, wrap = false, ++i;
        ASSERT_LT(row, kScreenRows);
        continue;
      }
      if (c == '\b') {
        --col, wrap = false, ++i;
        ASSERT_GE(col, 0);
        continue;
      }
      if (c == '\t') {
        col = std::min(kScreenCols - 1, (col / 8 + 1) * 8), wrap = false, ++i;
        continue;
      }
      if (c == '\a') {
        ++i;
        continue;
      }
      ASSERT_FALSE(wrap) << "a write after the last column would wrap";
      char32_t g = cp866::DecodeUtf8(s, i);
      if (insertMode) InsertBlanks(1);
      cells[row][col] = TermCell{g, fg, bg};
      if (col < kScreenCols - 1) {
        ++col;
      } else if (margins && lateWrap) {
        wrap = true;
      } else if (margins) {
        col = 0;
        ++row;
        ASSERT_LT(row, kScreenRows) << "the bottom-right cell scrolled the screen";
      }
    }
  }

  // Whether the emulated screen shows the frame.
  std::string Mismatch(const TermFrame& f, bool exceptCorner = false) const {
    for (int r = 0; r < kScreenRows; ++r) {
      for (int c = 0; c < kScreenCols; ++c) {
        if (exceptCorner && r == kScreenRows - 1 && c == kScreenCols - 1) continue;
        const TermCell& a = cells[r][c];
        const TermCell& b = f.cells[r][c];
        bool blank = b.glyph == U' ', solid = b.glyph == U'\u2588';
        if (a.glyph != b.glyph || (!blank && a.fg != b.fg) || (!solid && a.bg != b.bg))
          return "cell " + std::to_string(r) + "," + std::to_string(c);
      }
    }
    if (f.cursorRow >= 0 && (!cursorVisible || row != f.cursorRow || col != f.cursorCol))
      return "cursor";
    if (f.cursorRow < 0 && cursorVisible) return "cursor shown";
    return "";
  }
};

TermFrame Blank(uint32_t bg = 0) {
  TermFrame f;
  for (auto& r : f.cells)
    for (TermCell& c : r) c = TermCell{U' ', 7, bg};
  return f;
}

// The writer's choices are checked by what the terminal shows and what they cost:
// libvterm must show the frame exactly, and the stream stay within `budget` bytes
// (the writer's count when the test was written), so that a shorter stream passes
// as it is. Returns the stream, or "" after a failure.
std::string Shown(Vterm& term, TermState& st, const TermFrame& f, const TermCaps& caps,
                  std::size_t budget, bool picture = false) {
  const std::string out = picture ? DiffPicture(st, f, caps) : DiffFrame(st, f, caps);
  term.Feed(out);
  const std::string bad = term.Mismatch(f, caps);
  EXPECT_EQ(bad, "") << Printable(out);
  EXPECT_LE(out.size(), budget) << Printable(out);
  return bad.empty() ? out : "";
}

}  // namespace

TEST(TerminalWriter, OneCellChangeBlankForegroundAndFullRedraw) {
  TermCaps caps;
  TermState st;
  Vterm term(caps.rows, caps.cols);
  TermFrame f = Blank();
  // Full redraw of a blank screen: a reset with its background, a clear, the cursor
  // hidden (20 bytes).
  Shown(term, st, f, caps, 20);
  EXPECT_EQ(DiffFrame(st, f, caps), "");
  // One cell: the place by number, one colour code, the glyph (14 bytes).
  f.cells[5][10] = TermCell{U'Ж', 7, 0};
  Shown(term, st, f, caps, 14);
  // A blank whose foreground alone changes shows nothing new.
  f.cells[3][3].fg = 14;
  EXPECT_EQ(DiffFrame(st, f, caps), "");
  // Next to the cursor: no move at all, a colour code and the glyph (6 bytes).
  f.cells[5][11] = TermCell{U'A', 14, 0};
  Shown(term, st, f, caps, 6);
  // A full redraw clears in the commonest background and writes only the rest (30
  // bytes: the clear, a code, two glyphs, the cursor's way and showing it).
  TermState fresh;
  Vterm other(caps.rows, caps.cols);
  TermFrame g = Blank(1);
  g.cells[0][0] = TermCell{U'A', 15, 1};
  g.cells[0][1] = TermCell{U'B', 15, 1};
  g.cursorRow = 2, g.cursorCol = 0;
  Shown(other, fresh, g, caps, 30);
}

TEST(TerminalWriter, ShortCutsAgainstMoves) {
  TermCaps caps;
  TermState st;
  Vterm term(caps.rows, caps.cols);
  TermFrame f = Blank();
  f.cells[2][11] = TermCell{U'a', 7, 0};
  term.Feed(DiffFrame(st, f, caps));
  // Two changes around an unchanged cell: writing it is cheaper than a move (two
  // backspaces and XaY, 5 bytes).
  f.cells[2][10] = TermCell{U'X', 7, 0};
  f.cells[2][12] = TermCell{U'Y', 7, 0};
  Shown(term, st, f, caps, 5);
  // A row's tail turning into blanks of a new background is erased at once (the
  // place, the colour, the erase: 15 bytes).
  for (int c = 20; c < kScreenCols; ++c) f.cells[7][c] = TermCell{U' ', 7, 4};
  Shown(term, st, f, caps, 15);
  // Moves: left by backspaces, down by line feeds, back to column 1 by CR.
  EXPECT_EQ(CursorMove(3, 10, 3, 8), "\b\b");
  EXPECT_EQ(CursorMove(3, 10, 5, 10), "\n\n");
  EXPECT_EQ(CursorMove(3, 10, 4, 0), "\n\r");
  EXPECT_EQ(CursorMove(3, 10, 20, 60), "\x1b[21;61H");
  EXPECT_EQ(CursorMove(-1, -1, 0, 0), "\x1b[H");
  EXPECT_EQ(CursorMove(3, kScreenCols, 3, 79),
            "\x1b[80G");  // no relative move after the last column
}

TEST(TerminalWriter, MovesByTabsReverseIndexAndTheShortestPlaces) {
  TermCaps tabs;
  tabs.tabs = true;
  struct Case {
    int r0, c0, r1, c1;
    bool tabs;
    const char* expect;
  };
  const Case cases[] = {
      {3, 1, 3, 16, true, "\t\t"},       // two tab stops
      {3, 1, 3, 14, true, "\t\t\b\b"},   // and back
      {3, 1, 3, 14, false, "\x1b[15G"},  // without tabs, the column by number
      {3, 70, 4, 0, true, "\n\r"},
      {5, 9, 4, 9, true, "\x1bM"},                // up one: reverse index
      {20, 5, 0, 5, true, "\x1b[d"},              // up twenty: the row by number
      {-1, -1, 0, 5, true, "\x1b[;6H"},           // the first row left out of the place
      {3, kScreenCols, 3, 70, true, "\x1b[71G"},  // after the last column: by number
  };
  for (const Case& c : cases)
    EXPECT_EQ(Printable(CursorMove(c.r0, c.c0, c.r1, c.c1, c.tabs ? tabs : TermCaps{})),
              Printable(c.expect))
        << c.r0 << "," << c.c0 << " to " << c.r1 << "," << c.c1;
}

TEST(TerminalWriter, RepeatsBlanksItMustPassAndSetsColoursAhead) {
  TermCaps caps;
  caps.repeat = caps.ech = true;
  TermState st;
  Vterm term(caps.rows, caps.cols);
  TermFrame f = Blank();
  term.Feed(DiffFrame(st, f, caps));
  // Twenty blue blanks and text after them: a blank and a repeat code take the
  // cursor on, where an erase would leave it behind; the code for the blanks also
  // sets the text's colour (22 bytes: the place, one code, a blank, the repeat, x).
  for (int c = 10; c < 30; ++c) f.cells[4][c] = TermCell{U' ', 7, 1};
  f.cells[4][30] = TermCell{U'x', 14, 1};
  Shown(term, st, f, caps, 22);
}

// Lines in one colour between text in another: a table's columns of lines between
// figures, a box's sides around rows of text (the right side of one row and the left
// of the next go together). They are left for after the rows and written column by
// column, so that the colours change a few times, not twice a line; only the first
// and the last line cell, with nothing before or after them, may be written in
// their rows.
TEST(TerminalWriter, LinesBetweenTextAreWrittenAfterTheRows) {
  auto table = [](TermFrame& f) {
    for (int r = 2; r < 12; ++r)
      for (int k = 0; k < 5; ++k) {
        f.cells[r][10 + 10 * k] = TermCell{U'│', 11, 1};
        for (int c = 12; c < 18; ++c)
          f.cells[r][10 * k + c] = TermCell{U'0' + static_cast<char32_t>(c - 12), 14, 1};
      }
  };
  auto box = [](TermFrame& f) {
    for (int r = 3; r < 15; ++r) {
      f.cells[r][10] = f.cells[r][60] = TermCell{U'║', 11, 1};
      for (int c = 13; c < 40; ++c)
        f.cells[r][c] = TermCell{U'0' + static_cast<char32_t>(c % 10), 14, 1};
    }
  };
  // Bytes as the writer sends them, its colours changing three times at the most.
  const std::pair<void (*)(TermFrame&), std::size_t> cases[] = {{+table, 769}, {+box, 545}};
  for (auto [draw, budget] : cases) {
    TermCaps caps;
    caps.tabs = true;
    TermState st;
    TermFrame f = Blank(1);
    Vterm term(caps.rows, caps.cols);
    term.Feed(DiffFrame(st, f, caps));
    draw(f);
    Shown(term, st, f, caps, budget);
  }
}

// A few scattered cells of two colours, one of them the terminal's own: written
// colour by colour, that one first, they need a single code.
TEST(TerminalWriter, ScatteredCellsStartWithTheTerminalsColours) {
  TermCaps caps;
  TermState st;
  TermFrame f = Blank(1);
  Vterm term(caps.rows, caps.cols);
  f.cells[20][5] = TermCell{U'1', 14, 1};  // leaves the terminal in yellow
  term.Feed(DiffFrame(st, f, caps));
  f.cells[2][40] = TermCell{U'3', 15, 1};
  f.cells[8][11] = f.cells[12][11] = TermCell{U'7', 14, 1};
  Shown(term, st, f, caps, 27);  // three moves, one code, three glyphs
}

// A picture's few colours in many small patches: drawn colour by colour, with a code
// a colour rather than one a patch, from nothing and over the text screen alike.
TEST(TerminalWriter, PicturesAreDrawnColourByColour) {
  TermFrame f = Blank(0);
  for (int r = 2; r < 12; ++r)
    for (int k = 0; k < 8; ++k) {
      const int c = 5 + 9 * k + r % 3;
      f.cells[r][c] = f.cells[r][c + 1] = TermCell{U'\u2580', 11, 0};
      f.cells[r][c + 4] = f.cells[r][c + 5] = TermCell{U'\u2584', 13, 0};
    }
  TermCaps caps;
  for (bool afterText : {false, true}) {
    SCOPED_TRACE(afterText ? "over the text screen" : "from nothing");
    TermState st;
    Vterm term(caps.rows, caps.cols);
    if (afterText) {
      TermFrame text = Blank(1);
      for (int r = 0; r < kScreenRows; ++r)
        for (int c = 0; c < kScreenCols; ++c)
          text.cells[r][c].glyph = U'a' + static_cast<char32_t>((r + c) % 26);
      term.Feed(DiffFrame(st, text, caps));
    }
    Shown(term, st, f, caps, afterText ? 1656 : 1662, true);
  }
}

TEST(TerminalWriter, FewerColoursWhereTheTerminalHasFewer) {
  struct Case {
    int colours;
    uint32_t fg, bg;
    const char* expect;
  };
  const Case cases[] = {
      {16, 14, 3, "\x1b[93;46m"},
      {8, 14, 3, "\x1b[1;33;46m"},  // bright as bold
      {0, 14, 3, "\x1b[1m"},        // no colours: bright text on a darker ground is bold
      {0, 0, 3, "\x1b[7m"},         // and dark text on a lighter ground reverse video
  };
  for (const Case& c : cases) {
    TermCaps caps;
    caps.colours = c.colours;
    TermState st;
    TermFrame f = Blank();
    DiffFrame(st, f, caps);
    f.cells[0][0] = TermCell{U'x', c.fg, c.bg};
    std::string out = DiffFrame(st, f, caps);
    EXPECT_NE(out.find(c.expect), std::string::npos) << c.colours << ": " << Printable(out);
  }
  // From bright yellow to brown on 8 colours only bold goes off.
  TermCaps caps;
  caps.colours = 8;
  TermState st;
  TermFrame f = Blank();
  f.cells[0][0] = TermCell{U'x', 14, 0};
  DiffFrame(st, f, caps);
  f.cells[0][1] = TermCell{U'y', 6, 0};
  EXPECT_EQ(Printable(DiffFrame(st, f, caps)), Printable("\x1b[22my"));
}

// Terminals that wrap at the last column at once, and how each can fill the corner.
enum class Corner { kLateWrap, kMargins, kInsertChar, kInsertMode, kNothing };

static TermCaps CapsFor(Corner k, bool bce) {
  TermCaps caps;
  caps.bce = bce;
  caps.lateWrap = k == Corner::kLateWrap;
  if (k == Corner::kMargins) caps.marginsOff = "\x1b[?7l", caps.marginsOn = "\x1b[?7h";
  if (k == Corner::kInsertChar) caps.insertChar = "\x1b[@";
  if (k == Corner::kInsertMode) caps.insertOn = "\x1b[4h", caps.insertOff = "\x1b[4l";
  return caps;
}

TEST(TerminalWriter, RandomFramesShowExactlyWhateverTheCorner) {
  const char32_t glyphs[] = {U' ', U'a', U'Ж', U'═', U'║', U'█', U'▀', U'·', U'5'};
  for (Corner corner : {Corner::kLateWrap, Corner::kMargins, Corner::kInsertChar,
                        Corner::kInsertMode, Corner::kNothing}) {
    for (bool bce : {true, false}) {
      std::mt19937 rng(1234);
      TermCaps caps = CapsFor(corner, bce);
      TermState st;
      Emulator term;
      term.lateWrap = caps.lateWrap;
      TermFrame f = Blank(1);
      for (int frame = 0; frame < 300; ++frame) {
        int kind = static_cast<int>(rng() % 4);
        int top = static_cast<int>(rng() % 25), left = static_cast<int>(rng() % 80);
        int h = kind == 0 ? 1 : static_cast<int>(rng() % (25 - top)) + 1;
        int w = kind == 0 ? 1 : static_cast<int>(rng() % (80 - left)) + 1;
        TermCell fill{glyphs[rng() % 9], static_cast<uint32_t>(rng() % 16),
                      static_cast<uint32_t>(rng() % 8)};
        for (int r = top; r < top + h; ++r)
          for (int c = left; c < left + w; ++c) {
            f.cells[r][c] = fill;
            if (kind == 3) f.cells[r][c].glyph = glyphs[rng() % 9];
          }
        if (frame % 7 == 0)  // the last cells of the last rows, where a write may wrap
          for (int c = 76; c < kScreenCols; ++c)
            f.cells[23 + rng() % 2][c] =
                TermCell{glyphs[rng() % 9], static_cast<uint32_t>(rng() % 16),
                         static_cast<uint32_t>(rng() % 8)};
        f.cursorRow = rng() % 3 == 0 ? static_cast<int>(rng() % 25) : -1;
        f.cursorCol = static_cast<int>(rng() % 80);
        std::string out = DiffFrame(st, f, caps);
        term.Feed(out);
        ASSERT_EQ(term.Mismatch(f, corner == Corner::kNothing), "")
            << "frame " << frame << " bce " << bce << " corner " << static_cast<int>(corner);
      }
    }
  }
}

// Every code page 866 byte reaches the terminal as one printable, one-column glyph,
// the one the PC showed, and no two bytes look alike (but NUL and the blank).
TEST(TerminalWriter, EveryCodePageByteShowsAsThePcGlyph) {
  TextScreen screen;
  for (int b = 0; b < 256; ++b)
    screen.cells[b / kScreenCols][b % kScreenCols] = Cell{static_cast<uint8_t>(b), 0x1E};
  screen.cursorRow = kScreenRows;
  TermFrame f = FrameFromText(screen);
  TermCaps caps;
  TermState st;
  std::string out = DiffFrame(st, f, caps);
  Emulator term;
  term.Feed(out);
  ASSERT_EQ(term.Mismatch(f), "");

  const bool utf8Locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    char32_t g = term.cells[b / kScreenCols][b % kScreenCols].glyph;
    EXPECT_EQ(g, cp866::kGlyph[b]) << b;
    EXPECT_FALSE(g < 0x20 || (g >= 0x7F && g < 0xA0))
        << "byte " << b << " reaches the terminal as a control code";
    if (utf8Locale) {
      EXPECT_EQ(wcwidth(static_cast<wchar_t>(g)), 1) << "byte " << b;
    }
    if (b != 0) {
      EXPECT_TRUE(seen.insert(g).second) << "byte " << b << " looks like another";
    }
  }
  std::setlocale(LC_CTYPE, "C");
  // The glyphs the game prints as arrows, marks and shades.
  const std::pair<int, char32_t> shown[] = {{0x10, U'►'}, {0x11, U'◄'}, {0x18, U'↑'}, {0x19, U'↓'},
                                            {0x1A, U'→'}, {0x1B, U'←'}, {0xFE, U'■'}, {0xB2, U'▓'},
                                            {0xDE, U'▐'}, {0xC9, U'╔'}, {0xF0, U'Ё'}, {0x00, U' '}};
  for (auto [b, g] : shown) EXPECT_EQ(f.cells[b / kScreenCols][b % kScreenCols].glyph, g) << b;
  // Nothing but the escape sequences' ESC leaves the writer as a C0 control code.
  for (unsigned char c : out)
    EXPECT_TRUE(c >= 0x20 || c == 0x1B || c == '\r' || c == '\n' || c == '\b') << int(c);
}

TEST(TerminalPicture, BanksHalvesAndPalette) {
  std::vector<uint8_t> image(kCgaImageBytes, 0);
  // Line 0 is the first line of bank 0, line 1 the first of bank 1, line 2 the
  // second of bank 0; the leftmost pixel is in the top two bits.
  image[0] = 0xC0;
  image[8192 + 1] = 0x40;
  image[80] = 0x02;
  EXPECT_EQ(CgaPixelValue(image.data(), 0, 0), 3);
  EXPECT_EQ(CgaPixelValue(image.data(), 1, 0), 0);
  EXPECT_EQ(CgaPixelValue(image.data(), 4, 1), 1);
  EXPECT_EQ(CgaPixelValue(image.data(), 3, 2), 2);

  // Cell (0, 0): upper 4x4 white, lower black; cell (0, 1): upper light cyan with
  // a few magenta pixels, lower the same; cell (1, 0): all magenta.
  std::fill(image.begin(), image.end(), 0);
  auto set = [&](int x, int y, int v) {
    uint8_t& b = image[static_cast<size_t>((y & 1) * 8192 + (y >> 1) * 80 + x / 4)];
    int shift = 6 - 2 * (x % 4);
    b = static_cast<uint8_t>((b & ~(3 << shift)) | (v << shift));
  };
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) set(x, y, 3);
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x) set(x, y, (x + y) % 4 == 0 ? 2 : 1);
  for (int y = 8; y < 16; ++y)
    for (int x = 0; x < 4; ++x) set(x, y, 2);
  TermCaps caps;
  TermFrame f = FrameFromCga(image.data(), caps);
  EXPECT_EQ(f.cells[0][0].glyph, U'▀');
  EXPECT_EQ(f.cells[0][0].fg, 15u);
  EXPECT_EQ(f.cells[0][0].bg, 0u);
  EXPECT_EQ(f.cells[0][1].glyph, U' ');  // both halves light cyan: a blank
  EXPECT_EQ(f.cells[0][1].bg, 11u);
  EXPECT_EQ(f.cells[1][0].bg, 13u);
  EXPECT_EQ(f.cells[2][0].bg, 0u);
  EXPECT_EQ(f.cursorRow, -1);
  // 24-bit colour: the mean of the block.
  caps.trueColour = true;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) set(x, y, 0);
  f = FrameFromCga(image.data(), caps);
  EXPECT_EQ(f.cells[0][0].fg, kRgb | 0x7F7F7F);
}

// Emptying the keyboard buffer also discards keys typed but not yet read from the
// terminal, as it did on the PC, where typed keys went to the buffer at once.
TEST(TerminalFrontEnd, FlushingTheKeyboardDiscardsTypeAhead) {
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  FILE* out = std::fopen("/dev/null", "w");
  ASSERT_NE(out, nullptr);
  TerminalInstall(in[0], fileno(out));
  ASSERT_EQ(write(in[1], "ab\r", 3), 3);
  kbflush();
  EXPECT_FALSE(DosKeyWaiting());
  ASSERT_EQ(write(in[1], "z", 1), 1);
  EXPECT_EQ(getkey(), 'z');  // keys typed after the flush still arrive
  // A lone Esc becomes the key once the terminal stays silent; a whole sequence at once.
  ASSERT_EQ(write(in[1], "\x1b", 1), 1);
  EXPECT_EQ(BiosReadKey(), kKeyEsc);
  ASSERT_EQ(write(in[1], "\x1b[B", 3), 3);
  EXPECT_EQ(BiosReadKey(), ExtendedKey(kScanDown));
  TerminalRestore();
  PcInstall(Backend{});
  close(in[0]);
  close(in[1]);
  std::fclose(out);
}
