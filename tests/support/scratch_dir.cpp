/*
 * Runs each test from a directory made for it, resetting process state after entering it and again
 * before leaving it.
 */
#include "tests/support/scratch_dir.h"

#include <unistd.h>

#include <climits>

#include "game/startup.h"
#include "tests/support/replay_util.h"
#include "textui/pc.h"

void ScratchDirTest::SetUp() {
  char cwd[PATH_MAX];
  oldCwd_ = getcwd(cwd, sizeof cwd) ? cwd : ".";
  dir = MakeScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
  ASSERT_EQ(chdir(dir.c_str()), 0);
  ResetProcessState();
}

void ScratchDirTest::TearDown() {
  ResetProcessState();
  if (chdir(oldCwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldCwd_;
}

std::string ScratchDirTest::Console() {
  std::string s;
  for (int r = 0; r < kScreenRows; ++r) {
    std::string row = ScreenRowUtf8(r);
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row goes.
    row.erase(row.find_last_not_of(' ') + 1);
    if (!row.empty()) s += row + "|";
  }
  return s;
}
