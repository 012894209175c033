/*
 * Checks UpdatePrices, which ends the current week: it moves the course on, takes new quotes from
 * the price table, works out the option premiums and records the players' capital. The fixture
 * sets up week 13 with made-up prices and two players, one of them out of the course. Tests that
 * reach the warning window run the call through RunKeys, which feeds it keys, and then look at the
 * screen, the waits recorded in seen and the bells counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/game.h"
#include "game/startup.h"
#include "market/market_init.h"
#include "market/price_update.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/replay_util.h"
#include "textui/pc.h"

namespace {

class PriceUpdate : public testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    InstallKeyFeed();
    game.setup = FixtureSetup();
    game.textColour = RoleColour(kRoleText);
    game.emphasisColour = RoleColour(kRoleEmphasis);
    // Stock s costs 10 * s dollars in week 13 and moves by s dollars a week after.
    GameState& gs = game.gameState;
    // The change is (w - 13) * s / 4 in whole dollars, cut toward zero, up for odd stocks and down
    // for even ones. In week 14 stock 2 still costs 20, stock 4 costs 40 - 1 = 39 and stock 5
    // costs 51.
    for (int w = 1; w <= 91; ++w)
      for (int s = 1; s <= 15; ++s)
        gs.priceTable[w][s] =
            static_cast<uint16_t>(25 * (10 * s + (w - 13) * (s % 2 ? s : -s) / 4));
    SetWeekPrices(12);
    SetWeekPrices(13);
    // The extremes start from week 12 alone, so a test can see week 13 enter them with the first
    // update.
    for (int s = 1; s <= 15; ++s) {
      gs.quotes[s].high = gs.quotes[s].low = gs.quotes[s].previous;
    }
    gs.week = 13;
    game.playerCount = 2;
    game.active[0] = 1;
    game.active[1] = 0;  // has left the course
    game.players[0].capital = 12345.99;
    // Must not reach the history, since this player is not active; the first update is expected to
    // record 0.
    game.players[1].capital = 777;
    game.actedThisWeek[0] = game.actedThisWeek[1] = 1;
  }
  void TearDown() override { ResetProcessState(); }
};

double Price(int w, int s) { return game.gameState.priceTable[w][s] / 25.0; }

}  // namespace

// The rate lies a hair below 0.0299: 38 times it is 1.1361999999999914, within 1e-12 of 1.1362 but
// not the same double. Premiums are therefore compared exactly, against long literals.
TEST_F(PriceUpdate, PremiumRateIsTheExactDouble) {
  EXPECT_EQ(std::bit_cast<uint64_t>(kPremiumRate), 0x3f9e9e1b089a0234ull);
  EXPECT_LT(kPremiumRate, 0.0299);
  EXPECT_NEAR(38 * kPremiumRate, 1.1362, 1e-12);
  EXPECT_NE(38 * kPremiumRate, 38 * 0.0299);
}

TEST_F(PriceUpdate, FirstUpdateOfACourse) {
  // The premiums of the week-14 prices ($10, 20, 30, 39, 51, ...): each price times
  // 0.0299 as the double just below it, so $39 gives 1.1660999999999913, not 1.1661.
  const double premium[16] = {0,
                              0.2989999999999977,
                              0.5979999999999954,
                              0.8969999999999932,
                              1.1660999999999913,
                              1.5248999999999884,
                              1.7640999999999867,
                              2.122899999999984,
                              2.3321999999999825,
                              2.750799999999979,
                              2.930199999999978,
                              3.348799999999975,
                              3.4982999999999738,
                              3.97669999999997,
                              4.096299999999969,
                              4.574699999999965};
  UpdatePrices();
  const GameState& gs = game.gameState;
  EXPECT_EQ(gs.week, 14);
  for (int s = 1; s <= 15; ++s) {
    const Quote& q = gs.quotes[s];
    EXPECT_EQ(q.previous, Price(13, s));
    EXPECT_EQ(q.price, Price(14, s));
    // The week that ended is in the extremes, the new week not yet.
    EXPECT_EQ(q.high, std::max(Price(12, s), Price(13, s)));
    EXPECT_EQ(q.low, std::min(Price(12, s), Price(13, s)));
    EXPECT_EQ(game.optionPremium[s], premium[s]) << s;
  }
  // The history keeps whole dollars under the week that ended, while lastWeekCapital keeps the
  // cents.
  EXPECT_EQ(game.players[0].capitalHistory[13], 12345);
  EXPECT_EQ(game.players[0].lastWeekCapital, 12345.99);
  EXPECT_EQ(game.players[1].capitalHistory[13], 0);
  EXPECT_EQ(game.players[1].lastWeekCapital, 0);
  EXPECT_EQ(game.actedThisWeek[0], 0);
  EXPECT_EQ(game.actedThisWeek[1], 0);
  EXPECT_TRUE(seen.empty());

  UpdatePrices();  // the week-14 price enters the extremes now
  for (int s = 1; s <= 15; ++s) {
    EXPECT_EQ(gs.quotes[s].high, std::max({Price(12, s), Price(13, s), Price(14, s)}));
    EXPECT_EQ(gs.quotes[s].low, std::min({Price(12, s), Price(13, s), Price(14, s)}));
  }
}

// A damaged saved game's week: before the course to the first week, beyond it to the
// last (which ends the course); the warning week is not passed on the way.
TEST_F(PriceUpdate, WeeksOutsideTheCourseMoveToItsEnds) {
  // 0 and 90 take the usual step of one; 91, 92 and 255 all land on 91, where adding one to 255 in
  // a byte would wrap to 0.
  const struct { uint8_t saved, next; } cases[] = {{0, 1}, {90, 91}, {91, 91}, {92, 91}, {255, 91}};
  for (const auto& c : cases) {
    game.gameState.week = c.saved;
    UpdatePrices();
    EXPECT_EQ(game.gameState.week, c.next) << int{c.saved};
    EXPECT_EQ(game.gameState.quotes[1].price, Price(c.next, 1)) << int{c.saved};
  }
}

// The conversion drops the fraction, so -10.5 becomes -10, where rounding down would give -11.
TEST_F(PriceUpdate, NegativeCapitalTruncatesTowardZero) {
  game.players[0].capital = -10.5;
  UpdatePrices();
  EXPECT_EQ(game.players[0].capitalHistory[13], -10);
}

TEST_F(PriceUpdate, PremiumOfAFallingStock) {
  GameState& gs = game.gameState;
  gs.priceTable[13][1] = 1000;  // $40.00
  gs.priceTable[14][1] = 950;   // $38.00
  // Brings the changed week-13 entry into the quotes before the update. The premium then follows
  // the new price of 38, not the old 40.
  SetWeekPrices(13);
  UpdatePrices();
  EXPECT_EQ(game.optionPremium[1], 1.1361999999999914);  // not 38 x 0.0299 = 1.1361999999999999
}

TEST_F(PriceUpdate, WarningAtWeekEightySevenOnly) {
  GameState& gs = game.gameState;
  // Two weeks early: the step to 86 must leave the screen untouched and ask for no key, and the
  // step to 87 opens the window and waits once.
  gs.week = 85;
  TextScreen before = Screen();
  ASSERT_TRUE(RunKeys("", UpdatePrices));
  EXPECT_EQ(std::memcmp(&before.cells, &Screen().cells, sizeof before.cells), 0);
  PcPushKey('a');  // typed ahead: flushed, not taken as the answer
  ASSERT_TRUE(RunKeys("x", UpdatePrices));
  ASSERT_EQ(gs.week, 87);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(bells, 1);
  // The screen as it stood during the wait. ScreenText counts rows and columns from 1 and cells
  // from 0, so cells[7][24] is row 8, column 25.
  const TextScreen& w = atWait;
  EXPECT_EQ(ScreenText(9, 36, 10, w), "Внимание !");
  EXPECT_EQ(ScreenText(11, 27, 27, w), "  Осталось только 4 недели ");
  EXPECT_EQ(ScreenText(12, 31, 19, w), " до окончания курса");
  EXPECT_EQ(ScreenText(14, 36, 10, w), std::string(10, ' '));
  EXPECT_EQ(w.cells[7][24].ch, 0xC9);   // the window's double frame over rows 8..15,
  EXPECT_EQ(w.cells[14][54].ch, 0xBC);  // columns 25..55
  EXPECT_EQ(w.cells[7][24].attr & 0x0F, RoleColour(kRoleWindow));
  EXPECT_EQ(w.cells[8][35].attr & 0x0F, RoleColour(kRoleText));
  for (int c = 36; c <= 45; ++c) {
    EXPECT_EQ(w.cells[13][c - 1].attr & 0x0F, RoleColour(kRoleMenuBarText)) << c;
    EXPECT_EQ(w.cells[13][c - 1].attr >> 4, RoleColour(kRoleMenuBarBack)) << c;
  }
  EXPECT_NE(w.cells[13][46].attr >> 4, RoleColour(kRoleMenuBarBack));
  EXPECT_EQ(w.cursorRow, 25);
  EXPECT_EQ(w.cursorCol, 78);

  // Closed again, and not shown in the weeks after.
  TextScreen closed = Screen();
  // Row 9, column 36 held the first letter of the heading.
  EXPECT_EQ(closed.cells[8][35].ch, ' ');
  ASSERT_TRUE(RunKeys("", UpdatePrices));
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(bells, 1);
}

// The letters depend on row plus column, so a restore shifted by one row or one column would be
// noticed too.
TEST_F(PriceUpdate, WindowRestoresTheScreen) {
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      Screen().cells[r][c] = Cell{static_cast<uint8_t>('A' + (r + c) % 26), 0x1E};
  TextScreen before = Screen();
  game.gameState.week = 86;
  ASSERT_TRUE(RunKeys("x", UpdatePrices));
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(std::memcmp(&before.cells, &Screen().cells, sizeof before.cells), 0);
}
