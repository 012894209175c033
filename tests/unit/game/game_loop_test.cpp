// The course loop called directly: the week menu's marks and special keys, the
// industry chart cursor of the full week change, and the course files closed once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/cp866.h"
#include "core/game.h"
#include "core/tables.h"
#include "game/game_loop.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/replay_util.h"
#include "textui/menus.h"
#include "textui/pc.h"

namespace {

constexpr int kBar = 0x30;

class GameLoopTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    game.playerCount = 2;
    game.bothPlaying = 1;
    game.active[0] = game.active[1] = 1;
    game.gameState.week = 30;
    for (PlayerRecord& p : game.players) {
      p.status = 4;  // far from any status change
      p.cash = 50000;
    }
    std::strcpy(game.players[0].name, "Anna");
    std::strcpy(game.players[1].name, "Boris");
  }
  static Position Option(int kind, int expiry) {
    Position p;
    p.kind = static_cast<uint8_t>(kind);
    p.stock = 3;
    p.quantity = 1;
    p.expiryWeek = static_cast<uint8_t>(expiry);
    return p;
  }
};

TEST_F(GameLoopTest, ExpiryMarkStandsBesideTheMenuOnTheOwnersSide) {
  struct Case {
    int kind, expiry;
    bool marked;
  };
  const Case cases[] = {
      {kCall, 31, true}, {kPut, 31, true}, {kCall, 32, false}, {kLong, 31, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.expiry));
    game.players[0].positions[4] = Option(c.kind, c.expiry);
    game.players[1].positions[0] = Option(c.kind, c.expiry);
    ASSERT_TRUE(Run("{Enter}", [] { WeekMenu(RedrawFlags{}); }));
    EXPECT_EQ(atWait.cells[1][18].ch, c.marked ? 17 : ' ');
    EXPECT_EQ(atWait.cells[1][61].ch, c.marked ? 16 : ' ');
  }
}

TEST_F(GameLoopTest, EscGoesToLeavingAndTheHiddenKeyKeepsTheItem) {
  game.menuItem = 3;
  WeekItem item = WeekItem::kNextWeek;
  ASSERT_TRUE(Run("{Esc}", [&] { item = WeekMenu(RedrawFlags{}); }));
  EXPECT_EQ(item, WeekItem::kQuit);
  EXPECT_EQ(game.menuItem, 10);
  EXPECT_EQ(ScreenAttr(17, 34), kBar);
  EXPECT_NE(ScreenAttr(10, 34), kBar);
  EXPECT_EQ(ScreenText(20, 26, 28), "Выход из текущего курса игры");

  game.menuItem = 5;
  ASSERT_TRUE(Run("{Down}`", [&] { item = WeekMenu(RedrawFlags{}); }));
  EXPECT_EQ(item, WeekItem::kDebug);
  EXPECT_EQ(game.menuItem, 6);  // the move before the key was remembered
  EXPECT_EQ(bells, 1);
}

TEST_F(GameLoopTest, OnePlayerIsNeverAskedToChangeTheWeek) {
  game.bothPlaying = 0;
  game.actedThisWeek[0] = 1;
  bool answer = false;
  ASSERT_TRUE(Run("", [&] { answer = ConfirmWeekChange(); }));
  EXPECT_TRUE(answer);
}

TEST_F(GameLoopTest, IndustryChartCursorTurnsOnlyWhenItsChartIsOn) {
  int industry = 1;
  std::string cursor, shown;
  for (int i = 0; i < 6; ++i) {
    cursor += std::to_string(industry);
    const bool on = i != 2;
    game.params.showIndustryChart = on ? 1.0f : 0.5f;  // 0.5 counts as off
    // A week that closes a month brings both players' monthly reports after the chart.
    const bool monthEnd = (game.gameState.week + 1) % 4 == 0;
    const size_t first = seen.size();
    ASSERT_TRUE(Run(std::string(on ? "x" : "") + (monthEnd ? "xx" : ""),
                    [&] { FullWeekChange(industry); }));
    // The chart waiting for its key is titled with the industry's name.
    for (int k = 1; k <= 5 && on; ++k)
      if (ScreenText(2, 1, 80, seen.at(first)).find(cp866::ToUtf8(kIndustryNames[k])) !=
          std::string::npos)
        shown += std::to_string(k);
  }
  EXPECT_EQ(cursor, "123345");
  EXPECT_EQ(shown, "12345");
  EXPECT_EQ(game.gameState.week, 36);
}

TEST_F(GameLoopTest, CourseFilesAreClosedOnceWhicheverWayTheCourseEnds) {
  WriteFile("PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Anna")}}));
  game.players[0].catalogueSlot = 1;
  game.bothPlaying = 0;
  struct Case {
    const char* how;
    std::string keys;
  };
  // Left unsaved at once; or the week set to 90 and one quick change to the end.
  const Case cases[] = {{"leaving", "{Esc}YNx"},
                        {"last week", "`~90{Enter}{Enter}{Enter}{Down}{Enter}xx"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    game.gameState.week = 20;
    ASSERT_TRUE(Run(c.keys, [] { PlayCourse(); }));
    EXPECT_EQ(game.courseOver, 1);
    EXPECT_FALSE(game.courseFilesOpen);
    for (int row = 1; row <= 25; ++row)
      EXPECT_EQ(ScreenText(row, 1, 80).find("RFILE"), std::string::npos) << row;
  }
}

}  // namespace
