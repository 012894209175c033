// The title screen ends on a key or after five seconds, and swallows the key it ends
// on, so that the main menu never sees it.
#include <gtest/gtest.h>

#include "core/game.h"
#include "game/startup.h"
#include "players/title_screen.h"
#include "tests/support/dialog_fixture.h"
#include "textui/keys.h"
#include "textui/pc.h"
#include "textui/rfile.h"
#include "widgets/help_screens.h"

namespace {

void StartTitle(int firstSecond, bool runs) {
  ResetProcessState();
  InstallKeyFeed();
  clockSecond = firstSecond;
  clockRuns = runs;
}

}  // namespace

TEST(ShellTitle, KeyEndsTitleAndIsConsumed) {
  // The clock stands still: only the key can end the wait.
  StartTitle(30, false);
  TypeDuringTimedWait(1, 0x1E61);  // 'a'
  PcPushKey(kKeyEnter);            // typed before the title: dropped when the wait starts
  // No key is queued for a key wait: the title must never block on the keyboard.
  EXPECT_TRUE(RunKeys("", ShowTitle));
  EXPECT_EQ(timedWaits, 1);
  EXPECT_FALSE(DosKeyWaiting());
  EXPECT_EQ(ScreenRowUtf8(6).substr(0, 80).find("ЗЛАТОВРАТ") != std::string::npos, true)
      << ScreenRowUtf8(6);
}

TEST(ShellTitle, TitleEndsAfterFiveSecondsAcrossTheMinute) {
  StartTitle(57, true);
  EXPECT_TRUE(RunKeys("", ShowTitle));
  EXPECT_EQ(clockSecond, 2);
  EXPECT_EQ(timedWaits, 5);
  EXPECT_FALSE(DosKeyWaiting());
}
