// Week processing and the status changes it leads to: interest, the margin flag, the
// month's close, bankruptcy, promotion one step a week, the top status and the end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "accounting/status_changes.h"
#include "accounting/week_processing.h"
#include "core/game.h"
#include "players/catalogue.h"
#include "screens/course_files.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/replay_util.h"
#include "textui/rfile.h"

namespace {

class WeekProcessingTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Fresh();
  }
  // One player in week 14 of a course with the usual rates.
  void Fresh() {
    ResetWorld();
    game.playerCount = 1;
    game.active[0] = 1;
    game.params.depositRate = 0.05f;
    game.params.marginRate = 0.10f;
    game.gameState.week = 14;
  }
  PlayerRecord& P() { return game.players[0]; }
  // A long position in stock 1 at $50 that carries the loan: worth 50,000, so the
  // capital stays far from bankruptcy; status 4 keeps promotions out of the way.
  void WithLoan(double loan) {
    game.gameState.quotes[1].price = 50;
    Position& pos = P().positions[0];
    pos.kind = kLong;
    pos.stock = 1;
    pos.quantity = 1000;
    pos.unitCost = 50;
    pos.marginLoan = static_cast<float>(loan);
    P().status = 4;
  }
};

TEST_F(WeekProcessingTest, InterestOnCashAndLoansAndTheMarginFlag) {
  const double charge = 0.10f * 5200.0 / 52.0;  // a week's interest on 5,200 at 10 %
  struct Case {
    const char* what;
    int week;
    double cash, loan;
    double earned, paid, cashAfter;
    int flagged;
  };
  const Case cases[] = {
      {"no deposit interest in the first week played", 14, 10400, 0, 0, 0, 10400, 0},
      {"10 400 at 5 % for a week", 15, 10400, 0, 10.00, 0, 10410, 0},
      {"no cash, no interest", 15, 0, 0, 0, 0, 0, 0},
      {"9.99 cannot pay 10.00", 14, 9.99, 5200, 0, 10.00, -0.01, 1},
      {"interest equal to the cash is paid", 14, charge, 5200, 0, 10.00, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    game.gameState.week = static_cast<uint8_t>(c.week);
    P().cash = c.cash;
    WithLoan(c.loan);
    EXPECT_EQ(ChargeWeekInterest(P(), c.week, game.params), c.flagged != 0);
    EXPECT_NEAR(P().weekInterestEarned, c.earned, 1e-6);
    EXPECT_NEAR(P().weekInterestPaid, c.paid, 1e-6);
    EXPECT_NEAR(P().cash, c.cashAfter, 1e-6);
    EXPECT_NEAR(P().monthInterestEarned, c.earned, 1e-6);
    EXPECT_NEAR(P().monthInterestPaid, c.paid, 1e-6);
  }
}

TEST_F(WeekProcessingTest, CapitalOfAThousandOrLessIsBankruptcy) {
  for (double cash : {1000.00, 1000.01}) {
    SCOPED_TRACE(cash);
    Fresh();
    P().status = 3;
    P().cash = cash;
    P().bestCapital = 20000;
    P().capitalHistory[13] = 5000;
    P().positions[0] = Position{kCall, 4, 40, 0, 0, 30, 0};  // worth nothing, held
    const bool bankrupt = cash <= 1000.0;
    ASSERT_TRUE(Run(bankrupt ? "x" : "", [] { ProcessWeek(WeekChange::kQuick); }));
    EXPECT_EQ(game.reportShown, bankrupt ? 1 : 0);
    EXPECT_EQ(P().status, bankrupt ? 0 : 3);
    EXPECT_EQ(P().cash, bankrupt ? 7500.0 : cash);
    EXPECT_EQ(P().positions[0].kind, bankrupt ? kEmpty : kCall);
    // What the course had reached before stays on record.
    EXPECT_EQ(P().bestCapital, 20000);
    EXPECT_EQ(P().capitalHistory[13], 5000);
    EXPECT_EQ(P().capitalHistory[14], 1000);
    if (bankrupt) {
      EXPECT_EQ(P().capital, 7500.0);
      EXPECT_EQ(P().monthStartCash, 7500.0);
      EXPECT_EQ(ScreenText(9, 24, 33, atWait), "      ВЫ -- Б А Н К Р О Т  !!!   ");
    }
  }
}

TEST_F(WeekProcessingTest, MonthClosesEveryFourthWeekAndReportsOnlyOnTheFullChange) {
  P().status = 4;
  P().cash = 50000;
  for (int show : {0, 1}) {
    for (int week = 14; week <= 90; ++week) {
      SCOPED_TRACE(std::to_string(week) + " show " + std::to_string(show));
      game.gameState.week = static_cast<uint8_t>(week);
      game.reportShown = 0;
      P().monthStartCash = -1;
      ASSERT_TRUE(Run(show == 1 && week % 4 == 0 ? "x" : "",
                      [show] { ProcessWeek(show == 1 ? WeekChange::kFull : WeekChange::kQuick); }));
      const bool monthEnd = week % 4 == 0;
      EXPECT_EQ(game.reportShown, show == 1 && monthEnd ? 1 : 0);
      if (monthEnd) {
        EXPECT_EQ(P().monthStartCash, P().cash);
        EXPECT_EQ(P().monthInterestEarned, 0);
      } else {
        EXPECT_EQ(P().monthStartCash, -1);
      }
      EXPECT_EQ(game.courseOver, 0);
    }
  }
}

TEST_F(WeekProcessingTest, LastWeekEndsTheCourseAndClosesTheMessageFiles) {
  OpenCourseFiles();
  P().cash = 10000;
  std::strcpy(P().name, "Anna");
  P().catalogueSlot = 1;
  game.gameState.week = 91;
  ASSERT_TRUE(Run("xx", [] { ProcessWeek(WeekChange::kQuick); }));
  EXPECT_EQ(game.courseOver, 1);
  EXPECT_FALSE(game.courseFilesOpen);
  EXPECT_EQ(ScreenText(2, 31, 21, atWait), "Anna Статистика курса");
}

TEST_F(WeekProcessingTest, PromotionIsOneStepAWeekAndAMillionGoesToTheTop) {
  WriteFile("PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Anna")}}));
  std::strcpy(P().name, "Anna");
  P().catalogueSlot = 1;
  P().capital = 45000;
  for (int expected : {1, 2, 3}) {
    ASSERT_TRUE(Run("x", [] { CheckStatus(0); }));
    EXPECT_EQ(P().status, expected);
  }
  ASSERT_TRUE(Run("", [] { CheckStatus(0); }));  // 45,000 is not enough for "Брокер"
  EXPECT_EQ(P().status, 3);

  P().status = 0;
  P().capital = 12000;  // the threshold itself promotes
  game.reportShown = 0;
  ASSERT_TRUE(Run("x", [] { CheckStatus(0); }));
  EXPECT_EQ(P().status, 1);
  EXPECT_EQ(game.reportShown, 1);
  EXPECT_EQ(ScreenText(12, 34, 14, atWait), "Вы -  Инвестор");

  // Each status's name and the remark on what it opens, centred inside the frame
  // (columns 25..55 between its lines).
  const struct {
    int status;
    const char* name;    // row 12
    const char* remark;  // row 16
  } promotions[] = {
      {1, "         Вы -  Инвестор        ", "    Доступна покупка на маржу  "},
      {2, "         Вы - Спекулянт        ", "     Доступны опционы \"Колл\"   "},
      {3, "        Вы - Профессионал      ", "     Доступны опционы \"Пут\"    "},
      {4, "           Вы - Брокер         ", "     Доступна продажа \"Шорт\"   "},
  };
  for (const auto& p : promotions) {
    ASSERT_TRUE(Run("x", [&] { ShowStatusChanged(0, p.status); }));
    EXPECT_EQ(ScreenText(12, 25, 31, atWait), p.name) << p.status;
    EXPECT_EQ(ScreenText(16, 24, 1, atWait), "║") << p.status;
    EXPECT_EQ(ScreenText(16, 25, 31, atWait), p.remark) << p.status;
    EXPECT_EQ(ScreenText(16, 56, 1, atWait), "║") << p.status;
  }

  // A "Новичок" with a million is at the top at once and leaves the course.
  P().status = 0;
  P().capital = 1000000;
  ASSERT_TRUE(Run("xx", [] { CheckStatus(0); }));
  EXPECT_EQ(P().status, 5);
  EXPECT_EQ(game.courseOver, 1);
  EXPECT_EQ(CatalogueRecordOf(ReadFile("PLAYER.DAT"), 1).status[1], 5);
}

}  // namespace
