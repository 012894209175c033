#include <gtest/gtest.h>

#include "textui/pc.h"
#include "textui/screen.h"

namespace {
int bellsRung = 0;
}

// DOS console output on the grid: the cell keeps its attribute, "\n" starts the next
// row, the bottom row scrolls, the bell and backspace move nothing they should not.
TEST(Console, WritesLikeTheDosConsole) {
  Backend b;
  b.bell = [] { ++bellsRung; };
  PcInstall(b);
  bellsRung = 0;
  zclr(1, 1, 25, 80, 1);
  curset(24, 79);
  DosPutString("ab\ncd");
  EXPECT_EQ(ScreenRowUtf8(22).substr(78), "ab");  // row 24 moved up by the scroll
  EXPECT_EQ(ScreenRowUtf8(24).substr(0, 2), "cd");
  EXPECT_EQ(Screen().cells[24][0].attr, 0x10);
  curset(26, 79);
  DosPutChar(7);
  EXPECT_EQ(bellsRung, 1);
  EXPECT_EQ(Screen().cursorRow, 25);  // still parked below the screen
}

TEST(Console, BackspaceFromJustPastColumn80LandsOnColumn80) {
  PcInstall(Backend{});
  curset(5, 77);
  putsa("abcd", 7);
  DosPutChar(8);
  putca('x', 7);
  EXPECT_EQ(ScreenRowUtf8(4).substr(76, 4), "abcx");
}
