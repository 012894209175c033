// The game in a real terminal (tmux): what the pane shows, how the program ends and
// what it leaves behind.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/replay_util.h"
#include "tests/tmux_util.h"

namespace {

class E2eTerminal : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
  void TearDown() override {
    if (!pane.socket.empty()) TmuxKill(pane);
  }
  TmuxPane pane;
};

bool Blank(const std::string& text) { return text.find_first_not_of(" \n") == std::string::npos; }

// Waits until the pane shows nothing at all (the game's picture on a blank screen).
bool WaitForBlank(const TmuxPane& p, int timeoutMs = 10000) {
  for (int t = 0; t < timeoutMs; t += 50) {
    if (Blank(TmuxCapture(p))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// From the start to the main menu: a key starts the game, one ends the opening
// picture, another the title.
void ToMainMenu(const TmuxPane& p) {
  TmuxKeys(p, "Enter");
  ASSERT_TRUE(WaitForBlank(p)) << TmuxCapture(p);
  auto start = std::chrono::steady_clock::now();
  TmuxKeys(p, "x");
  ASSERT_TRUE(TmuxWaitFor(p, "ЗЛАТОВРАТ", 10000)) << TmuxCapture(p);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "the picture waited its 15 s";
  TmuxKeys(p, "x");
  ASSERT_TRUE(TmuxWaitFor(p, "Меню игрока")) << TmuxCapture(p);
}

}  // namespace

TEST_F(E2eTerminal, KeyEndsPictureAndLeavingGivesTheShellScreenBack) {
  std::string dir = MakeScratchDir("e2e_leave");
  WriteFixtureConfig(dir);
  pane = TmuxStartGame("leave", dir);
  ToMainMenu(pane);
  std::string menu = TmuxCapture(pane);
  EXPECT_EQ(menu.find("SHELL-BEFORE"), std::string::npos) << "the game runs on its own screen";
  TmuxKeys(pane, "Escape");
  ASSERT_TRUE(TmuxWaitFor(pane, "Вы согласны")) << TmuxCapture(pane);
  TmuxKeys(pane, "y");
  ASSERT_TRUE(TmuxWaitFor(pane, "EXIT=0")) << TmuxCapture(pane);
  std::string after = TmuxCapture(pane);
  EXPECT_NE(after.find("SHELL-BEFORE"), std::string::npos) << after;
  EXPECT_EQ(after.find("Меню игрока"), std::string::npos) << after;
  EXPECT_EQ(ReadFile(dir + "/stderr.txt"), "");
}

TEST_F(E2eTerminal, MissingSetupEndsWithOneAndTheMessageOnStandardError) {
  std::string dir = MakeScratchDir("e2e_nosetup");
  pane = TmuxStartGame("nosetup", dir);
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "EXIT=1")) << TmuxCapture(pane);
  EXPECT_NE(TmuxCapture(pane).find("SHELL-BEFORE"), std::string::npos);
  EXPECT_EQ(ReadFile(dir + "/stderr.txt"),
            "На диске А не найден SETUP.DAT\n"
            "     Вставьте дискету с игрой\n"
            "    в дисковод А:.\n");
}

TEST_F(E2eTerminal, CtrlCRestoresTheTerminalAndEndsWith130) {
  std::string dir = MakeScratchDir("e2e_ctrlc");
  WriteFixtureConfig(dir);
  pane = TmuxStartGame("ctrlc", dir);
  ToMainMenu(pane);
  TmuxKeys(pane, "C-c");
  ASSERT_TRUE(TmuxWaitFor(pane, "EXIT=130")) << TmuxCapture(pane);
  EXPECT_NE(TmuxCapture(pane).find("SHELL-BEFORE"), std::string::npos);
}

TEST_F(E2eTerminal, SmallTerminalGetsANoticeUntilItGrows) {
  std::string dir = MakeScratchDir("e2e_resize");
  WriteFixtureConfig(dir);
  pane = TmuxStartGame("resize", dir);
  ToMainMenu(pane);
  TmuxResize(pane, 70, 20);
  ASSERT_TRUE(TmuxWaitFor(pane, "Нужен терминал не меньше 80×25")) << TmuxCapture(pane);
  TmuxResize(pane, 80, 25);
  ASSERT_TRUE(TmuxWaitFor(pane, "Меню игрока")) << TmuxCapture(pane);
  // The whole screen is back, down to the help bar.
  ASSERT_TRUE(TmuxWaitFor(pane, "F2-Сокращения")) << TmuxCapture(pane);
  EXPECT_EQ(TmuxCapture(pane).find("Нужен"), std::string::npos);
}
