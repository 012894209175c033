// The money of buying and selling without a screen: the maximum, the loan and the
// strict cash check, where a purchase goes and how it merges, and the sale's
// settlement with its worked figures.
#include <gtest/gtest.h>

#include <cmath>

#include "core/records.h"
#include "trading/trade_money.h"

namespace {

constexpr float kC = 0.02f, kT = 0.30f;

// Opens a position through the purchase arithmetic and gives what it cost.
double Open(PlayerRecord& p, int kind, int status, int stock, int q, double price, double premium,
            int week) {
  const double before = p.cash;
  const PurchaseCost cost = CostOfPurchase(kind, status, q, price, premium, kC);
  const int slot = PurchaseSlot(p, kind, stock, week);
  EXPECT_GE(slot, 0);
  EXPECT_TRUE(ApplyPurchase(p, slot, kind, stock, q, price, premium, week, cost.loan, kC));
  return before - p.cash;
}

TEST(TradeMoney, WorkedSalesOfALongAShortAndACall) {
  struct Case {
    const char* what;
    int kind, q;
    double openPrice, premium, closePrice, optionValue;
    double paid, V, K, L, R, G, T, A;
  };
  const Case cases[] = {
      {"long", kLong, 10, 40, 0, 50, 0, 208, 500, 10, 200, 290, 82, 24.60, 265.40},
      {"short", kShort, 10, 50, 0, 40, 0, 260, 400, 8, 250, 158, 82, 24.60, 317.40},
      {"call", kCall, 2, 40, 1.20, 40, 2.00, 244.80, 400, 8, 0, 392, 147.20, 44.16, 347.84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerRecord p;
    p.cash = 10000;
    const double paid = Open(p, c.kind, 1, 3, c.q, c.openPrice, c.premium, 20);
    EXPECT_NEAR(paid, c.paid, 1e-4);
    const double before = p.cash;
    const SaleFigures f = SettleSale(p, 0, c.q, c.closePrice, c.optionValue, kC, kT);
    EXPECT_NEAR(f.V, c.V, 1e-4);
    EXPECT_NEAR(f.K, c.K, 1e-4);
    EXPECT_NEAR(f.L, c.L, 1e-4);
    EXPECT_NEAR(f.R, c.R, 1e-4);
    EXPECT_NEAR(f.G, c.G, 1e-4);
    EXPECT_NEAR(f.T, c.T, 1e-4);
    EXPECT_NEAR(f.A, c.A, 1e-4);
    EXPECT_EQ(p.cash, before + f.A);
    // Over the whole life of the position the cash changes by the gain less the tax.
    EXPECT_NEAR(f.A - paid, f.G - f.T, 1e-4);
    EXPECT_EQ(p.positions[0].quantity, 0);
    EXPECT_EQ(p.positions[0].kind, c.kind);  // removing the slot is the caller's step
  }
}

TEST(TradeMoney, PartialSaleReleasesTheLoanInProportionAndKeepsTheCost) {
  PlayerRecord p;
  p.positions[0] = Position{kLong, 5, 0, 100, 40, 0, 2000};
  const SaleFigures f = SettleSale(p, 0, 30, 30, 0, kC, kT);
  EXPECT_EQ(f.L, 600);
  EXPECT_EQ(p.positions[0].marginLoan, 1400);
  EXPECT_EQ(p.positions[0].quantity, 70);
  EXPECT_EQ(p.positions[0].unitCost, 40);
  // Sold below its cost: a loss, and a tax credit that raises the cash. 900 less 18
  // commission and the 600 of the loan bring 282; the gain is 882 - 1,200 x 1.02 =
  // -342, its tax -102.60, so the cash rises by 384.60.
  EXPECT_NEAR(f.R, 282, 1e-4);
  EXPECT_NEAR(f.G, -342, 1e-4);
  EXPECT_NEAR(f.T, -102.6, 1e-4);
  EXPECT_NEAR(p.cash, 384.6, 1e-4);
}

TEST(TradeMoney, MaximumByStatusAndKindAndNeverPastTheCap) {
  // A "Новичок" pays in full; from "Инвестор" on half is lent, so the same cash buys
  // about twice as much.
  EXPECT_EQ(MaxPurchase(kLong, 0, 10000, 38, 0, kC), 257);  // 10000 / 38.76
  EXPECT_EQ(MaxPurchase(kLong, 1, 10000, 38, 0, kC), 506);  // 10000 / 19.76
  EXPECT_EQ(MaxPurchase(kShort, 4, 10000, 38, 0, kC), 506);
  EXPECT_EQ(MaxPurchase(kCall, 2, 10000, 38, 1.1362, kC), 86);  // 10000 / 115.89
  EXPECT_EQ(MaxPurchase(kLong, 0, 38.75, 38, 0, kC), 0);
  EXPECT_EQ(MaxPurchase(kLong, 0, -5, 38, 0, kC), 0);
  EXPECT_EQ(MaxPurchase(kLong, 0, 1e12, 38, 0, kC), kMaxOffered);
  // A price or premium of zero: nothing is undefined, the maximum is the cap, and with
  // no cash at all there is none.
  EXPECT_EQ(MaxPurchase(kLong, 1, 10000, 0, 0, kC), kMaxOffered);
  EXPECT_EQ(MaxPurchase(kPut, 3, 10000, 38, 0, kC), kMaxOffered);
  EXPECT_EQ(MaxPurchase(kPut, 3, 0, 38, 0, kC), 0);
  EXPECT_EQ(MaxPurchase(kLong, 0, -1, 0, 0, kC), 0);
}

TEST(TradeMoney, CashEqualToTheNeedIsRefused) {
  const PurchaseCost novice = CostOfPurchase(kLong, 0, 10, 40, 0, kC);
  EXPECT_EQ(novice.loan, 0);
  // The rate is the single-precision 0.02 of the parameters.
  EXPECT_NEAR(novice.need, 408, 1e-6);
  const PurchaseCost investor = CostOfPurchase(kLong, 1, 10, 40, 0, kC);
  EXPECT_EQ(investor.loan, 200);
  EXPECT_NEAR(investor.need, 208, 1e-6);
  EXPECT_FALSE(CashCovers(investor.need, investor.need));
  EXPECT_TRUE(CashCovers(investor.need + 0.01, investor.need));
  const PurchaseCost call = CostOfPurchase(kCall, 2, 3, 40, 1.5, kC);
  EXPECT_EQ(call.loan, 0);
  EXPECT_NEAR(call.need, 459, 1e-6);
}

TEST(TradeMoney, PurchasesMergeByKindAndStockAndOptionsOnlyWithinTheirWeek) {
  PlayerRecord p;
  p.cash = 100000;
  Open(p, kLong, 1, 4, 100, 40, 0, 20);
  Open(p, kLong, 1, 4, 300, 44, 0, 21);
  EXPECT_EQ(UsedSlots(p), 1);
  EXPECT_EQ(p.positions[0].quantity, 400);
  EXPECT_EQ(p.positions[0].unitCost, 43);  // (4000 + 13200) / 400
  EXPECT_EQ(p.positions[0].marginLoan, 2000 + 6600);
  EXPECT_EQ(PurchaseSlot(p, kShort, 4, 21), 1);  // another kind, another slot

  const double before = p.cash;
  Open(p, kCall, 2, 4, 2, 40, 1.196, 20);
  const Position& call = p.positions[1];
  EXPECT_EQ(call.expiryWeek, 46);
  EXPECT_EQ(call.strike, 45);
  EXPECT_EQ(call.marginLoan, 0);
  // The lots cost the stored single-precision premium, with commission: 1.196 as a
  // float is 1.19599998, and 2 lots x 100 x 1.19599998 x (1 + 0.02 as a float) make
  // 243.98399581, where the premium in double would make 243.984.
  EXPECT_NEAR(before - p.cash, 243.9839958075285, 1e-9);
  Open(p, kCall, 2, 4, 3, 40, 1.196, 20);
  EXPECT_EQ(p.positions[1].quantity, 5);
  Open(p, kPut, 3, 4, 1, 40, 1.196, 20);
  EXPECT_EQ(p.positions[2].strike, 35);
  Open(p, kCall, 2, 4, 1, 42, 1.2558, 21);  // a later week: a slot of its own
  EXPECT_EQ(UsedSlots(p), 4);
  EXPECT_EQ(p.positions[3].expiryWeek, 47);
  EXPECT_EQ(p.positions[3].strike, 47);
}

TEST(TradeMoney, FullPortfolioTakesOnlyMergesAndRemovalShiftsUp) {
  PlayerRecord p;
  for (int i = 0; i < kPositions; ++i)
    p.positions[i] = Position{kLong, static_cast<uint8_t>(i % 15 + 1), 0, i + 1, 10, 0, 0};
  EXPECT_EQ(PurchaseSlot(p, kShort, 1, 20), -1);
  EXPECT_EQ(PurchaseSlot(p, kLong, 2, 20), 1);

  PlayerRecord q;
  for (int i = 0; i < 5; ++i)
    q.positions[i] = Position{kLong, static_cast<uint8_t>(i + 1), 0, i + 1, 10, 0, 0};
  RemoveSlotOf(q, 3);
  EXPECT_EQ(UsedSlots(q), 4);
  EXPECT_EQ(q.positions[3].stock, 5);
  EXPECT_EQ(q.positions[4].kind, kEmpty);
  EXPECT_EQ(q.positions[4].quantity, 0);
}

TEST(TradeMoney, QuantityBeyondThirtyTwoBitsIsRefusedUnchanged) {
  PlayerRecord p;
  p.cash = 1e12;
  p.positions[0] = Position{kLong, 1, 0, 2147000000, 1, 0, 0};
  EXPECT_FALSE(ApplyPurchase(p, 0, kLong, 1, 999999, 0.04, 0, 20, 0, kC));
  EXPECT_EQ(p.positions[0].quantity, 2147000000);
  EXPECT_EQ(p.cash, 1e12);
}

}  // namespace
