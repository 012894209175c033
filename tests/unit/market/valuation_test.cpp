/*
 * Checks how option positions, whole portfolios and margin loans are turned into money, against
 * figures worked out by hand. The tests share the global game, so the fixture resets it around
 * each one and then sets week 20, one active player and stock 1 at 40. A test puts positions
 * straight into a player's slots, sets the price, runs the valuation and reads the return value or
 * the player's capital and capitalHistory. Many comparisons are exact, because the step at which a
 * value is rounded to single precision is part of what is pinned down.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/game.h"
#include "game/startup.h"
#include "market/valuation.h"

namespace {

class Valuation : public testing::Test {
 protected:
  // The reset must come before the assignments. Tests that leave a rate unset rely on it being
  // zero afterwards: LoansOptionsAndLossTax expects no commission.
  void SetUp() override {
    ResetProcessState();
    game.gameState.week = 20;
    game.playerCount = 1;
    game.active[0] = 1;
    SetPrice(1, 40.0);
  }
  void TearDown() override { ResetProcessState(); }
  static void SetPrice(int s, double p) { game.gameState.quotes[s].price = p; }
  static Position& Pos(int player, int i) { return game.players[player].positions[i]; }
  static Position Share(PositionKind kind, int quantity, float unitCost, float loan = 0) {
    Position p;
    p.kind = kind;
    p.stock = 1;
    p.quantity = quantity;
    p.unitCost = unitCost;
    p.marginLoan = loan;
    return p;
  }
  // The premium is per share and a lot counts as 100 shares: 2 lots at 1.5 cost 300 in
  // LoansOptionsAndLossTax.
  static Position Option(PositionKind kind, float strike, int expiry, int lots = 1,
                         float premium = 0) {
    Position p;
    p.kind = kind;
    p.stock = 1;
    p.strike = strike;
    p.expiryWeek = static_cast<uint8_t>(expiry);
    p.quantity = lots;
    p.unitCost = premium;
    return p;
  }
};

}  // namespace

// The bits are compared because the constant lies just below the literal 0.00115; swapping in the
// literal could shift the last digits of the rounded option values.
TEST_F(Valuation, TimeFactorIsTheExactDouble) {
  EXPECT_EQ(std::bit_cast<uint64_t>(kOptionTimeFactor), 0x3f52d77318fc5020ull);
  EXPECT_LT(kOptionTimeFactor, 0.00115);
}

TEST_F(Valuation, OptionsAtTwentySixWeeksAndAtExpiry) {
  // At purchase (26 weeks) a call 5 above and a put 5 below the price are both worth
  // 40 x 0.0299 = 1.196 a share.
  struct Case {
    const char* name;
    Position pos;
    double price;
    float expect;
  } cases[] = {
      {"call out of the money", Option(kCall, 45, 46), 40, 1.196f},
      {"put out of the money", Option(kPut, 35, 46), 40, 1.196f},
      {"call at expiry", Option(kCall, 45, 20), 50, 5},
      {"put at expiry", Option(kPut, 35, 20), 31, 4},
      {"call at expiry worthless", Option(kCall, 45, 20), 40, 0},
      {"put at expiry worthless", Option(kPut, 35, 20), 40, 0},
      {"call in the money", Option(kCall, 45, 30), 50, 5.575f},  // 5 + 50 x 10 x 0.00115
      // One week left: the intrinsic value and the sum are each rounded to single
      // precision; in double throughout the call would be 1.02301133 and the put
      // 3.04152703.
      {"call rounded in steps", Option(kCall, 19.01f, 21), 20.01, 1.02301121f},
      {"put rounded in steps", Option(kPut, 23.11f, 21), 20.11, 3.04152727f},
  };
  for (const Case& c : cases) {
    Pos(0, 3) = c.pos;
    SetPrice(1, c.price);
    EXPECT_EQ(OptionValue(0, 3), c.expect) << c.name;
  }
}

TEST_F(Valuation, EmptyPortfolioIsCash) {
  game.players[0].cash = 1234.5;
  ValuePlayer(0);
  EXPECT_EQ(game.players[0].capital, 1234.5);
  EXPECT_EQ(game.players[0].capitalHistory[20], 1234);
}

// The 48 is a tax credit: net proceeds of 3920 against a cost of 4000 plus 2% commission, 4080,
// make a loss of 160, and 30% of that comes back.
TEST_F(Valuation, LongWithCommissionAndTax) {
  game.params.commissionRate = 0.02f;
  game.params.taxRate = 0.3f;
  game.players[0].cash = 1000;
  Pos(0, 5) = Share(kLong, 100, 40.0f);
  ValuePlayer(0);
  // 1000 + 3920 + 48, off by the single-precision rates: 3968 exactly would mean they
  // were taken as doubles.
  EXPECT_DOUBLE_EQ(game.players[0].capital, 4968.0000026226044);
  EXPECT_EQ(game.players[0].capitalHistory[20], 4968);
}

// Sold at 40 and now at 35, the 100 shares count as 4000 of proceeds plus 500 of profit.
TEST_F(Valuation, ShortHoldsProceedsPlusProfit) {
  game.players[0].cash = 500;
  SetPrice(1, 35.0);
  Pos(0, 0) = Share(kShort, 100, 40.0f);
  ValuePlayer(0);
  EXPECT_EQ(game.players[0].capital, 500 + 4500);
}

TEST_F(Valuation, LoansOptionsAndLossTax) {
  game.params.taxRate = 0.5f;
  game.players[0].cash = 0;
  Pos(0, 0) = Share(kLong, 10, 50.0f, 100.0f);  // value 400, cost 500, loan 100
  Pos(0, 1) = Option(kCall, 45, 20, 2, 1.5f);   // expired worthless: cost 300
  Pos(0, 2).kind = 7;                           // no kind the game knows: ignored
  ValuePlayer(0);
  // gross 400, loans 100, cost 800: net 300, tax 0.5 * (400 - 800) = -200.
  EXPECT_EQ(game.players[0].capital, 500);
}

TEST_F(Valuation, EveryActivePlayerGetsThisWeeksEntry) {
  game.playerCount = 2;
  game.active[1] = 1;
  // Player 1 has no cash or positions, so -10.5 surviving as -10 shows that ValuePlayer(0) records
  // the other player's existing capital without revaluing it.
  game.players[1].capital = -10.5;
  game.players[0].cash = 12345.99;
  ValuePlayer(0);
  EXPECT_EQ(game.players[0].capitalHistory[20], 12345);
  EXPECT_EQ(game.players[1].capitalHistory[20], -10);
  game.active[1] = 0;
  game.players[1].capital = 99;
  ValuePlayer(0);
  EXPECT_EQ(game.players[1].capitalHistory[20], -10);
}

// The percentage is value less loan, over value. A short's value is twice its cost less the price:
// at 50 that is 30 x 100 = 3000, less the loan 1000, so a third. A value of zero must give 0, not
// a division by zero.
TEST_F(Valuation, MarginEquity) {
  struct Case {
    const char* name;
    Position pos;
    double price;
    float expect;
  } cases[] = {
      {"long half borrowed", Share(kLong, 100, 40.0f, 2000.0f), 40, 50},
      {"long fallen", Share(kLong, 100, 40.0f, 2000.0f), 25, 20},
      {"long without loan", Share(kLong, 100, 40.0f), 60, 100},
      // 1/3 in single precision times 100: one step above the float nearest 33.333...
      {"short risen", Share(kShort, 100, 40.0f, 2000.0f), 50, 33.3333359f},
      {"short above twice its cost", Share(kShort, 100, 40.0f, 2000.0f), 90, 100},
      {"long at price 0", Share(kLong, 100, 40.0f, 2000.0f), 0, 0},
      {"short at twice its cost", Share(kShort, 100, 40.0f, 2000.0f), 80, 0},
  };
  game.currentPlayer = 1;
  for (const Case& c : cases) {
    Pos(1, 4) = c.pos;
    SetPrice(1, c.price);
    EXPECT_EQ(MarginEquity(4, 1), c.expect) << c.name;
  }
}

// C++ leaves converting an out-of-range double or a NaN to an integer undefined, so the limits and
// NaN need defined results of their own.
TEST_F(Valuation, CapitalDollarsTruncatesAndHolds) {
  EXPECT_EQ(CapitalDollars(12345.99), 12345);
  EXPECT_EQ(CapitalDollars(-10.5), -10);
  EXPECT_EQ(CapitalDollars(1e12), INT32_MAX);
  EXPECT_EQ(CapitalDollars(-1e12), INT32_MIN);
  EXPECT_EQ(CapitalDollars(-0.99), 0);
  EXPECT_EQ(CapitalDollars(2147483646.9), 2147483646);
  EXPECT_EQ(CapitalDollars(2147483647.5), INT32_MAX);
  EXPECT_EQ(CapitalDollars(-2147483648.9), INT32_MIN);
  EXPECT_EQ(CapitalDollars(std::nan("")), 0);
}
