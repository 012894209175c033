// Screens of a course called directly: the capital panels, the course statistics and
// the adjustment screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/game.h"
#include "players/cheat_screen.h"
#include "players/course_statistics.h"
#include "screens/player_panel.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/screen_text.h"
#include "textui/screen.h"

namespace {

constexpr int kBar = 0x30;  // menu bar: 0 on 3

class CourseScreensTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    clrscr(RoleColour(kRoleBackground));
  }
  static std::string Span(int row, int x) { return ScreenText(row, x + 2, 15); }
};

TEST_F(CourseScreensTest, PanelCentresNameAndFiguresInItsSpan) {
  PlayerRecord& p = game.players[1];
  std::strcpy(p.name, "Boris!");
  p.status = 3;
  p.capital = 98765.4;
  p.cash = 100000000;  // too wide for the picture
  p.weekInterestPaid = 0;
  p.weekInterestEarned = 12.5;
  p.lastWeekCapital = p.capital + 1234;
  game.currentPlayer = 1;
  DrawPlayerPanel(1);
  ShowPlayerFigures(1);
  ShowPlayerFigures(1);  // twice leaves the same
  EXPECT_EQ(ScreenText(1, 64, 17), "╔═══════════════╗");
  EXPECT_EQ(ScreenText(3, 64, 17), "╠═══════════════╣");
  EXPECT_EQ(ScreenText(19, 64, 17), "╟───────────────╢");
  EXPECT_EQ(ScreenText(23, 64, 17), "╚═══════════════╝");
  EXPECT_EQ(ScreenText(13, 66, 14), "Процент уплач.");
  EXPECT_EQ(Span(2, 63), "    Boris!     ");
  EXPECT_EQ(ScreenText(2, 69, 6), "Boris!");  // a six-letter name starts at column 69
  for (int col : {65, 79}) EXPECT_EQ(ScreenAttr(2, col), kBar);
  EXPECT_EQ(ScreenAttr(2, 64), RoleColour(kRoleBackground) << 4 | RoleColour(kRoleFrame));
  EXPECT_EQ(Span(5, 63), " Профессионал  ");
  EXPECT_EQ(Span(8, 63), "    $98,765    ");
  EXPECT_EQ(Span(11, 63), "  %00,000,000  ");
  EXPECT_EQ(Span(14, 63), "      $0       ");
  EXPECT_EQ(Span(18, 63), "      $13      ");
  EXPECT_EQ(Span(22, 63), "    -$1,234    ");

  // A shorter status replaces a longer one whole; the other slot is not highlighted.
  p.status = 1;
  game.currentPlayer = 0;
  DrawPlayerPanel(0);
  std::strcpy(game.players[0].name, "Anna");
  ShowPlayerFigures(0);
  ShowPlayerFigures(1);
  EXPECT_EQ(Span(5, 63), "   Инвестор    ");
  EXPECT_EQ(ScreenAttr(2, 2), kBar);
  EXPECT_EQ(Span(2, 0), "     Anna      ");
}

TEST_F(CourseScreensTest, StatisticsTellGainOrLossAndWhatTheNextStatusNeeds) {
  struct Case {
    int status;
    double start, capital;
    const char* change;  // row 10 from column 29
    const char* amount;  // row 10, column 49
    const char* next;    // rows 20 and 21, trimmed
    const char* needs;
  };
  const Case cases[] = {
      {0, 10000, 9000, " Капитал уменьшился", "     $1,000", "Чтобы стать   Инвестором, Вам",
       "нужно увеличить капитал на $3,000"},
      {2, 18000, 18000, " Капитал увеличился", "         $0", "Чтобы стать  Профессионалом, Вам",
       "нужно увеличить капитал на $22,000"},
      // Quitting in mid-week above the next threshold: the need is negative.
      {1, 12000, 20000, " Капитал увеличился", "     $8,000", "Чтобы стать  Спекулянтом, Вам",
       "нужно увеличить капитал на -$2,000"},
      {5, 40000, 1200000, " Капитал увеличился", " $1,160,000",
       "Вы завершили этот игровой курс Златовратом!", ""},
  };
  auto trimmed = [](int row) { return Trim(ScreenText(row, 18, 46, atWait)); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    PlayerRecord& p = game.players[0];
    std::strcpy(p.name, "Anna");
    p.status = static_cast<uint8_t>(c.status);
    p.startCapital = c.start;
    p.capital = c.capital;
    p.bestCapital = 1234567;
    ASSERT_TRUE(Run("x", [] { ShowCourseStatistics(); }));
    EXPECT_EQ(ScreenText(10, 29, 19, atWait), c.change);
    EXPECT_EQ(ScreenText(10, 49, 11, atWait), c.amount);
    EXPECT_EQ(ScreenText(5, 49, 11, atWait), " $1,234,567");
    EXPECT_EQ(trimmed(20), c.next);
    EXPECT_EQ(trimmed(21), c.needs);
    std::string rule;
    for (int i = 0; i < 39; ++i) rule += "─";
    EXPECT_EQ(ScreenText(9, 22, 39, atWait), rule);
  }
}

TEST_F(CourseScreensTest, AdjustmentScreenTakesOnlyWhatItAllows) {
  game.playerCount = 2;
  game.active[0] = game.active[1] = 1;
  game.gameState.week = 30;
  game.players[0].status = 2;
  game.players[0].cash = 500;
  game.players[1].status = 1;
  game.players[1].cash = 700;
  // Any key but the second hidden one: nothing at all.
  ASSERT_TRUE(Run("x", [] { CheatScreen(); }));
  EXPECT_EQ(ScreenText(2, 1, 16), std::string(16, ' '));
  // Week 92, status 0 and 6 are refused; 123456789 is kept in single precision.
  ASSERT_TRUE(Run("~92{Enter}0{Enter}123456789{Enter}6{Enter}{Esc}", [] { CheatScreen(); }));
  EXPECT_EQ(game.gameState.week, 30);
  EXPECT_EQ(game.players[0].status, 2);
  EXPECT_EQ(game.players[0].cash, 123456792.0);
  EXPECT_EQ(game.players[0].capital, 123456792.0);
  EXPECT_EQ(game.players[1].status, 1);
  EXPECT_EQ(game.players[1].cash, 700);
  EXPECT_EQ(ScreenText(1, 1, 8, atWait), "Игрок  2");
  EXPECT_EQ(ScreenText(5, 1, 17, atWait), "Количество денег:");
  // A week of the course and a status are taken, truncated.
  ASSERT_TRUE(Run("~91{Enter}5.9{Enter}{Enter}{Enter}0.5{Enter}", [] { CheatScreen(); }));
  EXPECT_EQ(game.gameState.week, 91);
  EXPECT_EQ(game.players[0].status, 5);
  EXPECT_EQ(game.players[1].cash, 700);
}

}  // namespace
