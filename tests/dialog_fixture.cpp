/*
 * Runs dialogues inside the test process by replacing the backend's wait, bell and exit with
 * hooks. QueueKeys fills a shared queue, FeedKey hands out one key per untimed wait, and
 * exceptions unwind the dialogue when the keys run out or the program ends. SetUp installs the
 * hooks before a dialogue runs, and TearDown removes them.
 */
#include "tests/dialog_fixture.h"

#include <unistd.h>

#include <vector>

#include "core/cp866.h"
#include "core/game.h"
#include "players/catalogue.h"
#include "tests/replay_util.h"
#include "textui/replay.h"
#include "textui/rfile.h"

std::deque<uint16_t> pendingKeys;
int bells = 0;
TextScreen atWait;

namespace {

void FeedKey(bool timed) {
  if (timed) return;
  // Copied before the queue is checked, so the screen is kept even when the dialogue asks for a
  // key too many.
  atWait = Screen();
  if (pendingKeys.empty()) throw OutOfKeys{};
  PcPushKey(pendingKeys.front());
  pendingKeys.pop_front();
}
void CountBell() { ++bells; }
// Run catches only OutOfKeys, so this passes through it to the test, which can check the code.
[[noreturn]] void EndProgram(int code) { throw ProgramEnded{code}; }

}  // namespace

void QueueKeys(const std::string& utf8) {
  pendingKeys.clear();
  std::vector<ReplayStep> steps;
  std::string error;
  EXPECT_TRUE(ParseReplayScript(utf8, steps, error)) << error;
  for (const ReplayStep& s : steps)
    if (!s.printScreen) pendingKeys.push_back(static_cast<uint16_t>(s.key));
}

std::string ScreenText(int row, int col, int n, const TextScreen& screen) {
  std::string s;
  for (int c = col; c < col + n; ++c) s += cp866::GlyphUtf8(screen.cells[row - 1][c - 1].ch);
  return s;
}

int ScreenAttr(int row, int col) { return Screen().cells[row - 1][col - 1].attr; }

void DialogTest::SetUp() {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The working directory belongs to the whole process, so TearDown has to go back to this one
  // before the next test.
  savedCwd = cwd;
  const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
  dir = MakeScratchDir(std::string(t->test_suite_name()) + "_" + t->name());
  ASSERT_EQ(chdir(dir.c_str()), 0);
  ResetWorld();
  Backend b;
  b.wait = FeedKey;
  b.bell = CountBell;
  b.exit = EndProgram;
  PcInstall(b);
  bells = 0;
  pendingKeys.clear();
}

void DialogTest::ResetWorld() {
  ResetGame();
  RfileReset();
  catalogueRecord = CatalogueEntry{};
  deleteMode = false;
  game.setup = FixtureSetup();
  game.textColour = RoleColour(kRoleText);
  game.emphasisColour = RoleColour(kRoleEmphasis);
}

void DialogTest::TearDown() {
  RfileReset();
  PcInstall(Backend{});
  ASSERT_EQ(chdir(savedCwd.c_str()), 0);
}
