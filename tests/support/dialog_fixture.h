// In-process harness for the game's dialogues: each key of a replay-notation script is
// given when the program waits for one, bells are counted, the screen is kept as it
// stood at every key wait, and a clock moves one second per timed wait.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "textui/focus.h"
#include "textui/pc.h"

extern std::deque<uint16_t> pendingKeys;
extern int bells;
extern TextScreen atWait;                  // the screen as it was when the last key was asked for
extern std::vector<TextScreen> seen;       // the screen at every key wait, in order
extern std::vector<InputFocus> focusSeen;  // the focus at every key wait, in order
extern int clockSecond;                    // the DOS clock's seconds field
extern bool clockRuns;                     // each timed wait moves the clock one second on
extern int timedWaits;                     // timed waits so far; more than 500 count as a hang
// Thrown out of the code under test when it waits for a key that was not given (or
// waits on the clock for ever), so that a test fails instead of hanging.
struct OutOfKeys {};
struct ProgramEnded {
  int code;
};

// Keys in the replay runner's notation ("{Enter}", "{Esc}", arrows, typed text); the
// queue starts afresh.
void QueueKeys(const std::string& utf8);
// Keys as scan code * 256 + character, for the few the notation has no name for.
void QueueRawKeys(const std::vector<uint16_t>& keys);
// A key typed while the program waits on the clock: during the n-th timed wait from now.
void TypeDuringTimedWait(int n, uint16_t key);
// Installs the key feed, the clock, the bell counter and an exit that throws
// ProgramEnded over the other hooks of base; everything starts afresh.
void InstallKeyFeed(Backend base = {});

// Closes a record-file slot the code under test may have left open.
void CloseIfOpen(int slot);

std::string ScreenText(int row, int col, int n, const TextScreen& screen = Screen());
int ScreenAttr(int row, int col);

// Runs f over the keys; false when it wanted more keys than given.
template <class F>
bool RunKeys(const std::string& keys, F f) {
  QueueKeys(keys);
  try {
    f();
  } catch (const OutOfKeys&) {
    return false;
  }
  EXPECT_TRUE(pendingKeys.empty()) << pendingKeys.size() << " keys left over";
  return true;
}

// A scratch directory as the current one, a clean game with the fixture colours, and
// the key feed installed.
class DialogTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The game as at the start of a run, with the fixture colours and the key feed; no
  // slot open.
  void ResetWorld();

  template <class F>
  bool Run(const std::string& keys, F f) {
    return RunKeys(keys, f);
  }

  std::string dir, savedCwd;
};
