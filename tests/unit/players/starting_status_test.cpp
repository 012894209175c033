/*
 * Drives the starting-status dialog with scripted keys and checks both what it leaves on screen
 * and what it writes into the shared `game` state. Each test prepares player records, passes Run a
 * key script and a lambda calling ChooseStartingStatus, then reads the result. The dialog takes no
 * argument, so the player it serves is picked through game.currentPlayer beforehand. Esc must
 * return true and leave the record as it was; Enter must return false and reset the record to the
 * chosen status.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <string>

#include "core/cp866.h"
#include "core/game.h"
#include "core/records.h"
#include "players/starting_status.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/replay_util.h"
#include "textui/pc.h"
#include "textui/rfile.h"
#include "textui/screen.h"

namespace {

using StartingStatusTest = DialogTest;

TEST_F(StartingStatusTest, TableShowsStatusesAndWrapsLongTexts) {
  std::strcpy(game.players[0].name, "Anna");
  game.players[0].cash = 123;
  // Comparing the encoded bytes covers every encoded field at once, so a cancelled dialog that
  // touched any of them would show up here.
  uint8_t before[kPlayerRecordBytes], after[kPlayerRecordBytes];
  Encode(game.players[0], before);
  bool cancelled = false;
  ASSERT_TRUE(Run("{Down}{Down}{Esc}", [&] { cancelled = ChooseStartingStatus(); }));
  EXPECT_TRUE(cancelled);
  Encode(game.players[0], after);
  EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
  EXPECT_EQ(game.rememberedItem[0], 2);  // where Esc was pressed

  EXPECT_EQ(ScreenText(2, 33, 14), "Статус игроков");
  EXPECT_EQ(ScreenText(4, 8, 6), "Статус");
  EXPECT_EQ(ScreenText(4, 22, 9), " Капитал ");
  EXPECT_EQ(ScreenText(4, 44, 24), "    Виды инвестиций     ");
  EXPECT_EQ(ScreenText(3, 20, 1), "╤");
  EXPECT_EQ(ScreenText(5, 32, 1), "┼");
  EXPECT_EQ(ScreenText(23, 25, 32), "Anna, выберите начальный статус ");

  struct Row {
    const char* name;
    const char* capital;
    const char* line;  // columns 37..75
    const char* next;  // columns 40..69 of the row below
  };
  const Row rows[5] = {
      {"Новичок", " $10,000", "Покупка акций с полной оплатой         ",
       "                              "},
      {"Инвестор", " $12,000", "Покупка акций на маржу                 ",
       "                              "},
      {"Спекулянт", " $18,000", "Покупка акций на маржу, опционов \"Колл\"",
       "                              "},
      {"Профессионал", " $40,000", "Покупка акций на маржу, опционов \"Колл\"",
       " и \"Пут\"                      "},
      {"Брокер", "$100,000", "Покупка акций на маржу, опционов \"Колл\"",
       " и \"Пут\", продажа акций \"Шорт\""},
  };
  // Statuses stand three rows apart, on rows 7, 10, 13, 16 and 19, with the wrapped text on the
  // row below each.
  for (int i = 0; i < 5; ++i) {
    const int r = 7 + 3 * i;
    // Cyrillic letters take two bytes in UTF-8, so half the byte length is the width in columns:
    // "Брокер" is 12 bytes and 6 columns. A name with a blank or a Latin letter would break this.
    EXPECT_EQ(ScreenText(r, 6, static_cast<int>(std::string(rows[i].name).size() / 2)),
              rows[i].name)
        << i;
    EXPECT_EQ(ScreenText(r, 22, 8), rows[i].capital) << i;
    EXPECT_EQ(ScreenText(r, 37, 39), rows[i].line) << i;
    EXPECT_EQ(ScreenText(r + 1, 40, 30), rows[i].next) << i;
    EXPECT_EQ(ScreenText(r + 1, 70, 6), "      ") << i;
    EXPECT_EQ(ScreenAttr(r, 22) & 0x0F, RoleColour(kRoleEmphasis)) << i;
    EXPECT_EQ(ScreenAttr(r, 48) & 0x0F, RoleColour(kRoleEmphasis)) << i;
  }
  // Row 17 is the wrapped line of the fourth status (7 + 3 * 3 + 1); the low four bits of the
  // attribute are the text colour.
  EXPECT_EQ(ScreenAttr(17, 47) & 0x0F, RoleColour(kRoleEmphasis));
  EXPECT_EQ(ScreenText(25, 2, 4), "↓→↑←");
}

TEST_F(StartingStatusTest, BrokerStartsWithAHundredThousandAndNothingHeld) {
  PlayerRecord& p = game.players[0];
  // Stale non-zero values go in first, so the zeros checked below can only come from the dialog's
  // reset.
  p.monthInterestPaid = 5;
  p.weekInterestEarned = 6;
  for (int w = 0; w <= 91; ++w) p.capitalHistory[w] = 77;
  for (Position& pos : p.positions) pos = Position{kCall, 4, 55.5f, 3, 2.5f, 40, 9.0f};
  bool cancelled = true;
  ASSERT_TRUE(Run("{Down}{Down}{Down}{Down}{Enter}", [&] { cancelled = ChooseStartingStatus(); }));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(p.status, 4);
  for (double v :
       {p.cash, p.capital, p.startCapital, p.bestCapital, p.lastWeekCapital, p.monthStartCash})
    EXPECT_EQ(v, 100000.0);
  for (double v :
       {p.monthInterestPaid, p.monthInterestEarned, p.weekInterestPaid, p.weekInterestEarned})
    EXPECT_EQ(v, 0.0);
  EXPECT_EQ(p.capitalHistory[0], 77);  // reserved, left alone
  // Only slot 14 receives the starting capital; the other slots from 1 to 91 lose their 77.
  for (int w = 1; w <= 91; ++w) EXPECT_EQ(p.capitalHistory[w], w == 14 ? 100000 : 0) << w;
  for (const Position& pos : p.positions) {
    EXPECT_EQ(pos.kind, kEmpty);
    EXPECT_EQ(pos.stock, 0);
    EXPECT_EQ(pos.quantity, 0);
    EXPECT_EQ(pos.expiryWeek, 0);
    EXPECT_EQ(pos.strike, 0.0f);
    EXPECT_EQ(pos.unitCost, 0.0f);
    EXPECT_EQ(pos.marginLoan, 0.0f);
  }
  EXPECT_EQ(game.rememberedItem[0], 4);
}

TEST_F(StartingStatusTest, SecondPlayerOpensOnTheFirstPlayersChoice) {
  ASSERT_TRUE(Run("{Down}{Enter}", [] { ChooseStartingStatus(); }));
  EXPECT_EQ(game.players[0].status, 1);
  game.currentPlayer = 1;
  // A bare Enter takes the item the menu opens on, so status 1 proves where the cursor started.
  ASSERT_TRUE(Run("{Enter}", [] { ChooseStartingStatus(); }));
  EXPECT_EQ(game.players[1].status, 1);
  EXPECT_EQ(game.players[1].cash, 12000.0);
  EXPECT_EQ(game.players[0].cash, 12000.0);
}

}  // namespace
