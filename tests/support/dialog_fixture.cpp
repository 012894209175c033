/*
 * Feeds scripted keys to game code that runs inside the test process and records what it showed.
 * The hooks set by InstallKeyFeed share the globals below: an untimed wait stores the screen and
 * focus and then hands over one queued key, while a timed wait moves the clock and its counter.
 * Running out of keys and leaving the program surface as C++ exceptions. InstallKeyFeed empties
 * the queue, so keys must be queued after it.
 */
#include "tests/support/dialog_fixture.h"

#include <unistd.h>

#include <map>

#include "core/cp866.h"
#include "core/game.h"
#include "frontends/replay/replay.h"
#include "game/startup.h"
#include "players/catalogue.h"
#include "tests/support/diagnostics.h"
#include "tests/support/replay_util.h"
#include "textui/rfile.h"
#include "textui/text_machine.h"

std::deque<uint16_t> pendingKeys;
int bells = 0;
TextScreen atWait;
std::vector<TextScreen> seen;
std::vector<InputFocus> focusSeen;
int clockSecond = 0;
bool clockRuns = true;
int timedWaits = 0;

namespace {

constexpr int kTimedWaitLimit = 500;
std::map<int, uint16_t> keysDuringTimedWaits;  // by the number of the timed wait

void FeedKey(bool timed) {
  if (timed) {
    // The count goes up before the test, so wait 500 still passes and wait 501 throws.
    if (++timedWaits > kTimedWaitLimit) throw OutOfKeys{};
    if (clockRuns) clockSecond = (clockSecond + 1) % 60;
    auto k = keysDuringTimedWaits.find(timedWaits);
    if (k != keysDuringTimedWaits.end()) {
      PcPushKey(k->second);
      keysDuringTimedWaits.erase(k);
    }
    return;
  }
  // Recorded before the queue is checked, so the screen on which the keys ran out is kept as well.
  atWait = Screen();
  seen.push_back(atWait);
  focusSeen.push_back(PcFocus());
  if (pendingKeys.empty()) throw OutOfKeys{};
  PcPushKey(pendingKeys.front());
  pendingKeys.pop_front();
}
int Seconds() { return clockSecond; }
void CountBell() { ++bells; }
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

void QueueRawKeys(const std::vector<uint16_t>& keys) {
  pendingKeys.assign(keys.begin(), keys.end());
}

// With three timed waits done, n = 2 files the key under 5. An n of 0 never fires, because FeedKey
// counts up before it looks.
void TypeDuringTimedWait(int n, uint16_t key) { keysDuringTimedWaits[timedWaits + n] = key; }

void InstallKeyFeed(Backend base) {
  base.wait = FeedKey;
  base.seconds = Seconds;
  base.bell = CountBell;
  base.exit = EndProgram;
  PcInstall(base);
  pendingKeys.clear();
  keysDuringTimedWaits.clear();
  seen.clear();
  focusSeen.clear();
  atWait = Screen();
  bells = 0;
  clockSecond = 0;
  clockRuns = true;
  timedWaits = 0;
}

std::string ScreenText(int row, int col, int n, const TextScreen& screen) {
  std::string s;
  // Rows and columns count from 1 here, while cells counts from 0.
  for (int c = col; c < col + n; ++c) s += cp866::GlyphUtf8(screen.cells[row - 1][c - 1].ch);
  return s;
}

void CloseIfOpen(int slot) {
  if (textMachine.files[slot].open) rfile('c', slot);
}

int ScreenAttr(int row, int col) { return Screen().cells[row - 1][col - 1].attr; }

void DialogTest::SetUp() {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  savedCwd = cwd;
  const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
  dir = MakeScratchDir(std::string(t->test_suite_name()) + "_" + t->name());
  ASSERT_EQ(chdir(dir.c_str()), 0);
  ResetWorld();
}

void DialogTest::ResetWorld() {
  ResetProcessState();
  InstallKeyFeed();
  game.setup = FixtureSetup();
  game.textColour = RoleColour(kRoleText);
  game.emphasisColour = RoleColour(kRoleEmphasis);
}

void DialogTest::TearDown() {
  // Adds what was drawn after the last key wait, which the check below would otherwise miss.
  seen.push_back(Screen());
  CheckScreensShowNoDiagnostic(seen);
  ResetProcessState();
  ASSERT_EQ(chdir(savedCwd.c_str()), 0);
}
