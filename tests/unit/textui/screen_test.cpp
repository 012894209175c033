/*
 * Drives the text-screen routines and reads the result back from Screen(). SetUp installs a plain
 * backend before each test; the tests then draw, move the cursor and compare characters,
 * attributes and cursor position. Rows and columns count from 1 in the calls and helpers, while
 * the cell array counts from 0. An attribute holds the background in its high four bits and the
 * text colour in the low four, so 0x3E is colour 14 on background 3.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/cp866.h"
#include "tests/support/diagnostics.h"
#include "textui/pc.h"
#include "textui/screen.h"

namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { PcInstall(Backend{}); }
  static int Attr(int row, int col) { return Screen().cells[row - 1][col - 1].attr; }
  static char Ch(int row, int col) {
    return static_cast<char>(Screen().cells[row - 1][col - 1].ch);
  }
  // Reads along one row and does not wrap, so col + n - 1 must stay within 80.
  static std::string Text(int row, int col, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += Ch(row, col + i);
    return s;
  }
  // The cursor as the game numbers it.
  static int Row() { return Screen().cursorRow + 1; }
  static int Col() { return Screen().cursorCol + 1; }
};

TEST_F(ScreenTest, ClearingGivesBlanksOfTheBackgroundAndLeavesTheCursorTopLeft) {
  // Backgrounds 1, 7 and 9 land in the high four bits with text colour 0, so 9 gives 0x90. Both 0
  // and 16 give 0x07 instead, which keeps later text visible on black.
  struct Case {
    int background;
    int attr;
  } cases[] = {{0, 0x07}, {1, 0x10}, {7, 0x70}, {9, 0x90}, {16, 0x07}};
  for (const Case& c : cases) {
    prtat(5, 5, "xyz", 12);
    zclr(4, 2, 22, 77, c.background);
    EXPECT_EQ(Attr(5, 5), c.attr) << c.background;
    EXPECT_EQ(Attr(22, 77), c.attr) << c.background;
    EXPECT_EQ(Ch(5, 5), ' ') << c.background;
    EXPECT_EQ(Row(), 4);
    EXPECT_EQ(Col(), 2);
  }
  clrscr(3);
  // The four cells checked next lie just outside the rectangle, one beyond each edge, so a bound
  // that is off by one shows up as 0x00 or 0x07 in place of 0x30.
  zclr(4, 2, 22, 77, 0);
  EXPECT_EQ(Attr(3, 2), 0x30);
  EXPECT_EQ(Attr(4, 1), 0x30);
  EXPECT_EQ(Attr(23, 77), 0x30);
  EXPECT_EQ(Attr(22, 78), 0x30);
  clrrows(25, 25, 5);
  EXPECT_EQ(Attr(25, 1), 0x50);
  EXPECT_EQ(Attr(25, 80), 0x50);
  EXPECT_EQ(Attr(24, 80), 0x30);
}

TEST_F(ScreenTest, BaseColourIsReadFromTheFirstCell) {
  clrscr(6);
  // The base colour is now 2, the rest of the screen 6.
  modscreen(CellPart::kBackground, 1, 1, 1, 1, 2);
  // Background -1 stands for the base colour, taken from the cell at row 1, column 1: here 2,
  // although the area being cleared has 6.
  zclr(4, 2, 22, 77, -1);
  EXPECT_EQ(Attr(4, 2), 0x20);
  EXPECT_EQ(Attr(22, 77), 0x20);
  EXPECT_EQ(Attr(3, 2), 0x60);
  prtat(10, 10, "ab", 14);
  modscreen(CellPart::kBackground, 10, 10, 10, 11, 5);
  EXPECT_EQ(Attr(10, 10), 0x5E);
  // Only the background goes back to the base colour; text colour 14 stays, so 0x5E becomes 0x2E.
  modscreen(CellPart::kBackground, 10, 10, 10, 11, -1);
  EXPECT_EQ(Attr(10, 10), 0x2E);
  EXPECT_EQ(Text(10, 10, 2), "ab");
  modscreen(CellPart::kForeground, 10, 10, 10, 11, 3);
  EXPECT_EQ(Attr(10, 11), 0x23);
  EXPECT_EQ(Row(), 10);
  EXPECT_EQ(Col(), 12);  // after the last cell
  // Corners in the wrong order: nothing changes.
  modscreen(CellPart::kForeground, 12, 10, 11, 11, 9);
  EXPECT_EQ(Attr(11, 10), 0x20);
  EXPECT_EQ(Attr(12, 10), 0x20);
}

TEST_F(ScreenTest, TextKeepsTheBackground) {
  clrscr(3);
  curset(2, 79);
  putca('A', 14);
  putca('B', 1);
  EXPECT_EQ(Attr(2, 79), 0x3E);
  EXPECT_EQ(Attr(2, 80), 0x31);
  EXPECT_EQ(Text(2, 79, 2), "AB");
  prtat(7, 3, "Цена"_cp, 0);
  EXPECT_EQ(Text(7, 3, 4), "Цена"_cp);
  EXPECT_EQ(Attr(7, 6), 0x30);
  EXPECT_EQ(Col(), 7);
  curset(7, 3);
  // setbg colours the cell under the cursor and steps on, so the setfg below acts on column 4, not
  // column 3.
  setbg(4);
  EXPECT_EQ(Attr(7, 3), 0x40);
  setfg(11);
  EXPECT_EQ(Attr(7, 4), 0x3B);
  EXPECT_EQ(Text(7, 3, 2), "Це"_cp);
  EXPECT_EQ(getfg(7, 4), 11);
  EXPECT_EQ(Col(), 4);
}

TEST_F(ScreenTest, CenteredText) {
  // The expected column is left + width / 2 - length / 2 with each half rounded down on its own:
  // 19 + 22 - 4 = 37 for the nine letters in 44 columns. Halving the difference once would give
  // 36.
  struct Case {
    int left, width;
    std::string s;
    int col;
  } cases[] = {
      {1, 80, std::string(21, 'x'), 31},
      {2, 15, "abcdef", 6},
      {1, 80, "Выход - любая клавиша"_cp, 31},
      {19, 44, "ЗЛАТОВРАТ"_cp, 37},
  };
  for (const Case& c : cases) {
    clrscr(0);
    prtctr(9, c.left, c.width, c.s.c_str(), 7);
    EXPECT_EQ(Text(9, c.col, static_cast<int>(c.s.size())), c.s) << c.s;
    EXPECT_EQ(Ch(9, c.col - 1), ' ') << c.s;
  }
}

TEST_F(ScreenTest, CursorRangeAndMessages) {
  AllowDiagnostics offTheScreen;
  // Row 26 is the one row past the screen that curset accepts; row 27 is refused in the cases
  // below.
  curset(26, 79);  // below the screen: no message
  EXPECT_EQ(Row(), 26);
  EXPECT_EQ(Col(), 79);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Text(r, 1, 80), std::string(80, ' '));

  struct Case {
    int row, col;
  } cases[] = {{27, 1}, {0, 5}, {5, 81}, {5, 0}};
  for (const Case& c : cases) {
    clrscr(0);
    curset(5, 10);
    curset(c.row, c.col);
    // The message starts on a new line below the cursor; the cursor is not moved to
    // the refused place but ends where the message and its extra new line left it.
    EXPECT_EQ(Text(6, 1, 28), "cursor location out of range") << c.row << "," << c.col;
    EXPECT_EQ(Text(5, 10, 1), " ");
    EXPECT_EQ(Row(), 8);
    EXPECT_EQ(Col(), 1);
  }

  clrscr(0);
  curset(3, 1);
  // A bad corner refuses the whole call: the valid rows 1 to 5 are not cleared either, so cell 1,1
  // keeps 0x07.
  zclr(0, 1, 5, 80, 1);
  EXPECT_EQ(Text(4, 1, 20), "ZCLR bad coordinates");
  EXPECT_EQ(Attr(1, 1), 0x07);
  curset(10, 1);
  // Row 26 is out of range here, though curset allows it.
  modscreen(CellPart::kBackground, 1, 1, 26, 80, 4);
  EXPECT_EQ(Text(11, 1, 25), "MODSCREEN bad coordinates");
  EXPECT_EQ(Attr(1, 1), 0x07);
  curset(15, 1);
  zclr(1, 1, 5, 81, 1);
  EXPECT_EQ(Text(16, 1, 20), "ZCLR bad coordinates");
}

TEST_F(ScreenTest, TableBoxWithTwoColumnLines) {
  clrscr(1);
  int columns[] = {29, 53};
  box(kBoxDouble, 15, 1, 1, 21, 80, 2, columns);
  std::string rule3 = "\xCC" + std::string(78, '\xCD') + "\xB9";
  std::string rule5 = "\xC7" + std::string(78, '\xC4') + "\xB6";
  for (int c : columns) {
    // The column numbers count from 1 and the string index from 0, hence c - 1.
    rule3[c - 1] = '\xD1';
    rule5[c - 1] = '\xC5';
  }
  EXPECT_EQ(Text(3, 1, 80), rule3);
  EXPECT_EQ(Text(5, 1, 80), rule5);
  for (int c : columns) {
    EXPECT_EQ(Ch(21, c), '\xCF') << c;
    EXPECT_EQ(Ch(4, c), '\xB3') << c;
    EXPECT_EQ(Ch(20, c), '\xB3') << c;
    EXPECT_EQ(Ch(2, c), ' ') << c;  // the title row
    EXPECT_EQ(Ch(1, c), '\xCD') << c;
  }
  EXPECT_EQ(Text(1, 1, 1), "\xC9");
  EXPECT_EQ(Text(1, 80, 1), "\xBB");
  EXPECT_EQ(Text(21, 1, 1), "\xC8");
  EXPECT_EQ(Text(21, 80, 1), "\xBC");
  EXPECT_EQ(Text(2, 1, 1), "\xBA");
  EXPECT_EQ(Text(20, 80, 1), "\xBA");
  // Background 1 comes from clrscr and 15 is the colour given to box.
  EXPECT_EQ(Attr(21, 29), 0x1F);

  // A single box and the separators by style.
  clrscr(0);
  box(kBoxSingle, 7, 2, 2, 6, 10);
  EXPECT_EQ(Text(2, 2, 9), "\xDA" + std::string(7, '\xC4') + "\xBF");
  EXPECT_EQ(Text(6, 2, 9), "\xC0" + std::string(7, '\xC4') + "\xD9");
  EXPECT_EQ(Text(4, 2, 9), "\xB3       \xB3");
  // The separator replaces the box's own sides at columns 2 and 10 with joints, so its ends must
  // lie on the frame.
  hsep(kLineSingle, 4, 2, 10, 7);
  EXPECT_EQ(Text(4, 2, 9), "\xC3" + std::string(7, '\xC4') + "\xB4");
  vsep(kLineSingle, 6, 2, 6, 7);
  EXPECT_EQ(Ch(2, 6), '\xC2');
  // Row 4 held the horizontal line until now; vsep writes its plain line over it and makes no
  // crossing.
  EXPECT_EQ(Ch(4, 6), '\xB3');
  EXPECT_EQ(Ch(6, 6), '\xC1');
  vsep(kLineDouble, 20, 1, 3, 7);
  EXPECT_EQ(Text(1, 20, 1) + Text(2, 20, 1) + Text(3, 20, 1), "\xCB\xBA\xCA");
}

TEST_F(ScreenTest, PopUpWindowGivesBackWhatItCovered) {
  clrscr(2);
  prtat(5, 5, "Капитал"_cp, 14);
  modscreen(CellPart::kBackground, 6, 1, 6, 80, 4);
  prtat(6, 20, "полоса"_cp, 1);
  Cell before[kScreenRows][kScreenCols];
  std::memcpy(before, Screen().cells, sizeof before);

  std::vector<uint8_t> saved(RectBytes(4, 3, 9, 30));
  popwin(WindowStep::kOpen, 4, 3, 9, 30, saved.data(), 11);
  EXPECT_EQ(Text(4, 3, 2), "\xC9\xCD");
  EXPECT_EQ(Attr(4, 3), 0x2B);
  // This cell was 0x41 before, colour 1 on background 4.
  EXPECT_EQ(Attr(6, 20), 0x20);  // cleared to the base colour
  EXPECT_EQ(Ch(5, 5), ' ');
  EXPECT_EQ(saved[0], ' ');
  EXPECT_EQ(saved[1], 0x20);
  // The buffer holds two bytes a cell, character then attribute, row by row. Cell 5,5 is one row
  // down and two columns in from corner 4,3, and a row has 30 - 3 + 1 = 28 cells, so its character
  // is byte 2 * (28 + 2) = 60.
  EXPECT_EQ(saved[2 * (1 * 28 + 2)], static_cast<uint8_t>("К"_cp[0]));
  prtat(6, 6, "окно"_cp, 15);
  modscreen(CellPart::kBackground, 1, 1, 1, 1, 7);  // even with another base colour by now

  popwin(WindowStep::kClose, 4, 3, 9, 30, saved.data(), 11);
  for (int r = 2; r <= kScreenRows; ++r)  // row 1 holds the changed base colour
    for (int c = 1; c <= kScreenCols; ++c) {
      ASSERT_EQ(Ch(r, c), static_cast<char>(before[r - 1][c - 1].ch)) << r << "," << c;
      ASSERT_EQ(Attr(r, c), before[r - 1][c - 1].attr) << r << "," << c;
    }
  // Closing leaves the cursor at the window's bottom right corner.
  EXPECT_EQ(Row(), 9);
  EXPECT_EQ(Col(), 30);
}

}  // namespace
