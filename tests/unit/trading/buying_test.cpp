// The buying dialog called directly: a purchase that leaves the capital negative.
#include <gtest/gtest.h>

#include <cstring>

#include "core/game.h"
#include "market/valuation.h"
#include "tests/support/dialog_fixture.h"
#include "trading/buying.h"
#include "trading/trade_money.h"

namespace {

class BuyingTest : public DialogTest {};

TEST_F(BuyingTest, PurchaseThatLeavesTheCapitalNegativeIsABankruptcy) {
  game.playerCount = 1;
  game.active[0] = 1;
  game.params = SessionParams{0.10f, 0.05f, 0.02f, 0.30f, 0, 0, 0, 0};
  game.gameState.week = 30;
  game.gameState.quotes[1].price = 40;
  game.gameState.quotes[2].price = 160;
  PlayerRecord& p = game.players[0];
  std::strcpy(p.name, "Anna");
  p.status = 4;
  p.cash = 100000;
  // A short sold at 10 and now quoted at 160 has eaten nearly all of the cash.
  p.positions[0] = Position{kShort, 2, 0, 1000, 10, 0, 0};
  ValuePlayer(0);
  ASSERT_GT(p.capital, 1000);
  ASSERT_LT(p.capital, 4000);
  // All the cash allows of FRD: the commission both ways takes more than is left.
  bool bought = false;
  ASSERT_TRUE(Run("4807{Enter}x", [&] { bought = BuyTransaction(0); }));
  EXPECT_TRUE(bought);
  EXPECT_EQ(ScreenText(9, 24, 33, seen.back()), "      ВЫ -- Б А Н К Р О Т  !!!   ");
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.cash, 7500);
  EXPECT_EQ(UsedSlots(p), 0);
  // The panel comes back over the bankruptcy screen; no purchase report follows.
  EXPECT_EQ(ScreenText(4, 6, 6), "Статус");
  EXPECT_EQ(ScreenText(2, 7, 4), "Anna");
  EXPECT_EQ(ScreenText(5, 43, 15), std::string(15, ' '));
}

}  // namespace
