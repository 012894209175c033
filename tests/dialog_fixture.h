// In-process harness for the game's dialogues: each key of a replay-notation script is
// given when the program waits for one, bells are counted, and the screen is kept as
// it stood at every wait.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "textui/pc.h"

extern std::deque<uint16_t> pendingKeys;
extern int bells;
extern TextScreen atWait;  // the screen as it was when the last key was asked for
struct OutOfKeys {};
struct ProgramEnded {
  int code;
};

// Keys in the replay runner's notation ("{Enter}", "{Esc}", arrows, typed text).
void QueueKeys(const std::string& utf8);
std::string ScreenText(int row, int col, int n, const TextScreen& screen = Screen());
int ScreenAttr(int row, int col);

// A scratch directory as the current one, a clean game with the fixture colours, and
// the key feed installed.
class DialogTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The game as at the start of a run, with the fixture colours; no slot open.
  void ResetWorld();

  // Runs a dialogue over the keys; false when it wanted more keys than given.
  template <class F>
  bool Run(const std::string& keys, F f) {
    QueueKeys(keys);
    try {
      f();
    } catch (const OutOfKeys&) {
      return false;
    }
    EXPECT_TRUE(pendingKeys.empty()) << pendingKeys.size() << " keys left over";
    return true;
  }

  std::string dir, savedCwd;
};
