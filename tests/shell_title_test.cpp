// The title screen ends on a key or after five seconds, and swallows the key it ends
// on, so that the main menu never sees it.
#include <gtest/gtest.h>

#include "core/game.h"
#include "players/help_screens.h"
#include "textui/pc.h"
#include "textui/rfile.h"

namespace {

int clockSecond = 0;
bool clockRuns = false;  // one second passes per timed wait
int timedWaits = 0;
int keysToPush = 0;
bool waitedForKey = false;

void Wait(bool timed) {
  if (!timed) {
    waitedForKey = true;    // the title must never block on the keyboard
    PcPushKey(0x011B);      // ...and the test must not hang if it does
    return;
  }
  ++timedWaits;
  if (clockRuns) clockSecond = (clockSecond + 1) % 60;
  if (keysToPush > 0) {
    --keysToPush;
    PcPushKey(0x1E61);  // 'a'
  }
}

int Seconds() { return clockSecond; }

void StartTitle(int firstSecond, bool runs, int keys) {
  ResetGame();
  RfileReset();
  Backend b;
  b.wait = Wait;
  b.seconds = Seconds;
  PcInstall(b);
  clockSecond = firstSecond;
  clockRuns = runs;
  keysToPush = keys;
  timedWaits = 0;
  waitedForKey = false;
}

}  // namespace

TEST(ShellTitle, KeyEndsTitleAndIsConsumed) {
  // The clock stands still: only the key can end the wait.
  StartTitle(30, false, 1);
  PcPushKey(0x1C0D);  // typed before the title: dropped when the wait starts
  ShowTitle();
  EXPECT_FALSE(waitedForKey);
  EXPECT_EQ(keysToPush, 0);
  EXPECT_FALSE(DosKeyWaiting());
  EXPECT_EQ(ScreenRowUtf8(6).substr(0, 80).find("ЗЛАТОВРАТ") != std::string::npos, true) << ScreenRowUtf8(6);
}

TEST(ShellTitle, TitleEndsAfterFiveSecondsAcrossTheMinute) {
  StartTitle(57, true, 0);
  ShowTitle();
  EXPECT_FALSE(waitedForKey);
  EXPECT_EQ(clockSecond, 2);
  EXPECT_EQ(timedWaits, 5);
  EXPECT_FALSE(DosKeyWaiting());
}
