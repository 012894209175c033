// The week's enforcement and statements called directly: margin calls paid from cash
// or by selling, forced sales, options lapsing with their relief, the monthly report.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "accounting/margin_calls.h"
#include "accounting/monthly_report.h"
#include "accounting/option_expiry.h"
#include "accounting/week_processing.h"
#include "core/game.h"
#include "market/valuation.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/screen_text.h"
#include "trading/trade_money.h"

namespace {

class AccountingTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    game.playerCount = 1;
    game.active[0] = 1;
    game.params = SessionParams{0.10f, 0.05f, 0.02f, 0.30f, 0, 0, 0, 0};
    game.gameState.week = 30;
    for (int s = 1; s <= kStocks; ++s) game.gameState.quotes[s].price = 20;
    std::strcpy(P().name, "Anna");
    P().status = 4;
  }
  PlayerRecord& P(int i = 0) { return game.players[i]; }
  static Position Long(int stock, int q, float cost, float loan) {
    return Position{kLong, static_cast<uint8_t>(stock), 0, q, cost, 0, loan};
  }
};

TEST_F(AccountingTest, MarginCallIsPaidFromCashWhenItReachesElseThePositionIsSold) {
  // 100 shares at 20 with a loan of 1,500: equity 25 %; 500 bring it back to 50 %.
  for (double cash : {500.0, 499.99}) {
    SCOPED_TRACE(cash);
    SetUp();
    P().cash = cash;
    P().positions[0] = Long(1, 100, 40, 1500);
    EXPECT_EQ(MarginEquity(0, 1), 25.0f);
    const bool pays = cash >= 500;
    ASSERT_TRUE(Run(pays ? "x" : "xx", [] { MarginCalls(); }));
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(game.reportShown, 1);
    const TextScreen& notice = seen.at(0);
    EXPECT_EQ(Trimmed(notice, 8), "Отзыв кредита");
    EXPECT_EQ(Trimmed(notice, 9), "Anna");
    if (pays) {
      EXPECT_EQ(P().cash, 0);
      EXPECT_EQ(P().positions[0].marginLoan, 1000);
      EXPECT_EQ(MarginEquity(0, 1), 50.0f);
      EXPECT_EQ(Trimmed(notice, 12), "$500");
      EXPECT_EQ(Trimmed(notice, 14), "затрачены, чтобы по акциям");
      EXPECT_EQ(Trimmed(notice, 16), "Ford Motor");
      EXPECT_EQ(Trimmed(notice, 18), "Ваши активы составили 50%");
    } else {
      EXPECT_EQ(Trimmed(notice, 12), "Вам надо продать акции");
      EXPECT_EQ(Trimmed(notice, 14), "Ford Motor");
      EXPECT_EQ(Trimmed(notice, 16), "для восстановления");
      EXPECT_EQ(Trimmed(notice, 18), "50%-ой доли в акциях");
      EXPECT_EQ(ScreenText(2, 45, 15, seen.at(1)), "Отчет о продаже");
      EXPECT_EQ(UsedSlots(P()), 0);
      // 2,000 less 40 commission and the 1,500 loan, with the tax credit on the loss.
      EXPECT_NEAR(P().cash, 499.99 + 460 + 0.3 * 2120, 1e-3);
    }
  }
}

TEST_F(AccountingTest, PositionsAtThirtyPercentOrShortsAboveTwiceTheirPriceAreNotCalled) {
  P().cash = 0;
  P().positions[0] = Long(1, 100, 40, 1400);  // exactly 30 %
  P().positions[1] = Position{kShort, 2, 0, 100, 50, 0, 2500};
  game.gameState.quotes[2].price = 110;  // above twice 50
  EXPECT_EQ(MarginEquity(1, 2), 100.0f);
  ASSERT_TRUE(Run("", [] { MarginCalls(); }));
  EXPECT_EQ(game.reportShown, 0);
  EXPECT_EQ(UsedSlots(P()), 2);
  // A short opened at 50 and quoted at 90 is worth 10 a share to the call.
  EXPECT_EQ(MarginValue(P().positions[1], 90), 1000);
}

TEST_F(AccountingTest, TwoCalledPositionsAreBothDealtWithInOneWeek) {
  P().cash = 0;
  P().positions[0] = Long(1, 100, 40, 1500);
  P().positions[1] = Long(2, 500, 40, 8000);  // 20 %, and more than the first sale brings
  P().positions[2] = Long(3, 10, 20, 0);      // sound
  // Each: the notice, then the sale report; the second has moved into slot 0.
  ASSERT_TRUE(Run("xxxx", [] { MarginCalls(); }));
  EXPECT_EQ(Trimmed(seen.at(2), 14), "Chrysler");
  EXPECT_EQ(UsedSlots(P()), 1);
  EXPECT_EQ(P().positions[0].stock, 3);
}

TEST_F(AccountingTest, UnpaidInterestForcesSalesUntilTheCashIsNoLongerNegative) {
  // 10 a week on a loan of 5,200, with 5 in cash: the week leaves about -5 and a flag.
  game.gameState.quotes[1].price = 100;
  P().cash = 5;
  P().positions[0] = Long(1, 100, 100, 5200);  // 48 %: not called
  // The request; Esc in the list brings it back; then one share sold.
  ASSERT_TRUE(Run("x{Esc}x{Enter}1{Enter}x", [] { ProcessWeek(WeekChange::kQuick); }));
  EXPECT_EQ(Trimmed(seen.at(0), 8), "Вынужденная продажа");
  EXPECT_EQ(Trimmed(seen.at(0), 12), "Продайте акции");
  EXPECT_EQ(Trimmed(seen.at(0), 14), "или опционы для оплаты");
  EXPECT_EQ(Trimmed(seen.at(0), 16), "процентов");
  EXPECT_EQ(Trimmed(seen.at(2), 8), "Вынужденная продажа");
  EXPECT_EQ(P().positions[0].quantity, 99);
  EXPECT_NEAR(P().cash, 5 + 5 * 0.05f / 52.0 - 10 + 47.2, 1e-4);
  EXPECT_EQ(game.marginCall[0], 0);
  EXPECT_EQ(game.reportShown, 1);
}

TEST_F(AccountingTest, ForcedSaleEndsOnceTheCashIsNoLongerNegativeEvenBelowADollar) {
  // One share at its cost of 20 brings 19.84 (less commission, with the tax credit).
  struct Case {
    double cash, left;
    const char* keys;  // request, one share sold, report; again if still negative
  } cases[] = {
      {-19.34, 0.50, "x{Enter}1{Enter}x"},
      {-19.85, 19.83, "x{Enter}1{Enter}xx{Enter}1{Enter}x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cash);
    SetUp();
    game.marginCall[0] = 1;
    P().cash = c.cash;
    P().positions[0] = Long(1, 10, 20, 0);
    ASSERT_TRUE(Run(c.keys, [] { ForcedSales(); }));
    EXPECT_NEAR(P().cash, c.left, 1e-4);
    EXPECT_EQ(game.marginCall[0], 0);
  }
}

TEST_F(AccountingTest, ForcedSaleEndsWhenNothingIsLeftToSell) {
  game.marginCall[0] = 1;
  P().cash = -1000;
  game.gameState.quotes[1].price = 1;
  P().positions[0] = Long(1, 10, 1, 0);
  // Request, sale of all ten, report; request again, nothing to sell.
  ASSERT_TRUE(Run("x{Enter}10{Enter}xxx", [] { ForcedSales(); }));
  EXPECT_EQ(UsedSlots(P()), 0);
  EXPECT_LT(P().cash, 0);
  EXPECT_EQ(game.marginCall[0], 0);
  EXPECT_NE(ScreenText(11, 24, 40, seen.back()).find("Увы! Вам нечего продавать"),
            std::string::npos);
}

TEST_F(AccountingTest, OptionsLapseInTheirWeekWithTheReliefOnTwoPagesAndPerPlayer) {
  game.playerCount = 2;
  game.active[1] = 1;
  std::strcpy(P(1).name, "Boris");
  P().cash = P(1).cash = 1000;
  // Ten options expire this week, a put between them stays.
  for (int i = 0; i < 10; ++i)
    P().positions[i] = Position{static_cast<uint8_t>(i % 2 ? kPut : kCall),
                                static_cast<uint8_t>(i + 1),
                                25,
                                1,
                                1.0f,
                                30,
                                0};
  P().positions[0].quantity = 3;
  P().positions[0].unitCost = 1.5f;
  P().positions[10] = Position{kPut, 12, 15, 2, 1.0f, 31, 0};
  P(1).positions[0] = Position{kCall, 5, 25, 1, 1.0f, 30, 0};
  ASSERT_TRUE(Run("xxx", [] { ExpireOptions(); }));
  EXPECT_EQ(game.reportShown, 1);
  EXPECT_EQ(UsedSlots(P()), 1);
  EXPECT_EQ(P().positions[0].expiryWeek, 31);
  // 3 lots at 1.50 cost 450 and 9 commission, 0.3 of which comes back; nine of one lot
  // at 1.00 bring 30.60 each.
  EXPECT_NEAR(P().cash, 1000 + 137.70 + 9 * 30.60, 1e-4);
  EXPECT_EQ(UsedSlots(P(1)), 0);

  const TextScreen& page1 = seen.at(0);
  EXPECT_EQ(Trimmed(page1, 4), "Окончание опциона");
  EXPECT_EQ(Trimmed(page1, 5), "Anna");
  EXPECT_EQ(Trimmed(page1, 7), "Истек срок действия опционов:");
  EXPECT_EQ(ScreenText(11, 16, 3, page1), "FRD");
  EXPECT_EQ(ScreenText(11, 23, 14, page1), "    3 лотов   ");
  EXPECT_EQ(ScreenText(12, 23, 14, page1), "    1 лотов   ");
  EXPECT_EQ(ScreenText(11, 42, 7, page1), " $25.00");
  EXPECT_EQ(ScreenText(11, 55, 13, page1), "Опцион \"Колл\"");
  EXPECT_EQ(ScreenText(12, 55, 12, page1), "Опцион \"Пут\"");
  EXPECT_EQ(ScreenText(19, 16, 3, page1), "TXO");
  // The column lines start on the rule of row 8 as a frame's tee, cross row 10, end on the frame.
  for (int col : {22, 37, 54}) {
    EXPECT_EQ(ScreenText(8, col, 1, page1), "╤") << col;
    EXPECT_EQ(ScreenText(10, col, 1, page1), "┼") << col;
    EXPECT_EQ(ScreenText(20, col, 1, page1), "╧") << col;
  }
  const TextScreen& page2 = seen.at(1);
  EXPECT_EQ(Trimmed(page2, 7), "Это - окончившиеся опционы..");
  EXPECT_EQ(ScreenText(11, 16, 3, page2), "BOE");
  EXPECT_EQ(Trim(ScreenText(12, 13, 14, page2)), "");
  EXPECT_EQ(Trimmed(seen.at(2), 5), "Boris");
}

TEST_F(AccountingTest, MonthlyReportNumbersTheMonthAndAddsUp) {
  struct Case {
    int week, month;
    double start, earned, paid, cash;
    const char* trades;
  };
  const Case cases[] = {
      {16, 5, 10000, 38.5, 0, 10038.5, "        $0.00"},
      {88, 23, 10000, 20, 10, 9500, "     -$510.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.week);
    game.gameState.week = static_cast<uint8_t>(c.week);
    P().monthStartCash = c.start;
    P().monthInterestEarned = c.earned;
    P().monthInterestPaid = c.paid;
    P().cash = c.cash;
    game.reportShown = 0;
    ASSERT_TRUE(Run("x", [] { ShowMonthlyReport(0); }));
    const TextScreen& s = atWait;
    EXPECT_EQ(game.reportShown, 1);
    EXPECT_EQ(ScreenText(6, 34, 13, s), "Краткий отчет");
    EXPECT_EQ(Trimmed(s, 7), "Anna");
    EXPECT_EQ(Trim(ScreenText(8, 37, 9, s)), "Месяц " + std::to_string(c.month));
    EXPECT_EQ(ScreenText(11, 23, 16, s), "Начальный баланс");
    EXPECT_EQ(ScreenText(13, 23, 22, s), "Процент получ.  (5.0%)");
    EXPECT_EQ(ScreenText(14, 23, 22, s), "Процент уплач. (10.0%)");
    EXPECT_EQ(ScreenText(15, 23, 6, s), "Сделки");
    EXPECT_EQ(ScreenText(15, 46, 13, s), c.trades);
    EXPECT_EQ(ScreenText(17, 23, 15, s), "Конечный баланс");
    EXPECT_EQ(ScreenText(11, 46, 13, s), "   $10,000.00");
  }
}

}  // namespace
