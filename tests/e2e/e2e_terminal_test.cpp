// The game in a real terminal (tmux): what the pane shows, how the program ends and
// what it leaves behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "tests/support/replay_util.h"
#include "tests/support/tmux_util.h"

namespace {

using Clock = std::chrono::steady_clock;

class E2eTerminal : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
  void TearDown() override {
    if (!pane.socket.empty()) TmuxKill(pane);
  }
  // After the game has ended: the shell's own screen is back, with its modes.
  void ExpectShellBack(const std::string& exitStatus) {
    const std::string after = TmuxWaitForGameEnd(pane);
    ASSERT_NE(after, "") << TmuxCapture(pane);
    EXPECT_NE(after.find("EXIT=" + exitStatus + " TTY=same"), std::string::npos) << after;
    EXPECT_NE(after.find("SHELL-BEFORE"), std::string::npos) << after;
    EXPECT_EQ(after.find("Меню игрока"), std::string::npos) << after;
    EXPECT_EQ(TmuxFormat(pane, "#{alternate_on} #{cursor_flag}"), "0 1")
        << "main screen, cursor shown";
  }
  TmuxPane pane;
};

// A scratch directory of this process alone: runs of the same test in other build
// directories go on at the same time.
std::string Scratch(const std::string& name) {
  return MakeScratchDir(name + "_" + std::to_string(getpid()));
}

// From the start to the main menu: a key starts the game, one ends the opening
// picture (blank without its file) well before its 15 seconds, another the title.
void ToMainMenu(const TmuxPane& p) {
  auto start = Clock::now();
  ASSERT_TRUE(TmuxToMainMenu(p)) << TmuxCapture(p);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(12)) << "the picture waited its 15 s";
}

}  // namespace

TEST_F(E2eTerminal, KeyEndsPictureAndLeavingGivesTheShellScreenBack) {
  std::string dir = Scratch("e2e_leave");
  WriteFixtureConfig(dir);
  pane = TmuxStartGame("leave", dir);
  ToMainMenu(pane);
  std::string menu = TmuxCapture(pane);
  EXPECT_EQ(menu.find("SHELL-BEFORE"), std::string::npos) << "the game runs on its own screen";
  EXPECT_EQ(TmuxFormat(pane, "#{alternate_on}"), "1");
  TmuxKeys(pane, "Escape");
  ASSERT_TRUE(TmuxWaitFor(pane, "Вы согласны")) << TmuxCapture(pane);
  TmuxKeys(pane, "y");
  ExpectShellBack("0");
  EXPECT_EQ(ReadFile(dir + "/stderr.txt"), "");
}

// The opening picture in half blocks; the key that ends it is used up there: the
// title that follows still waits its seconds and the main menu gets no Esc.
TEST_F(E2eTerminal, PictureInHalfBlocksEndsOnAKeyThatGoesNoFurther) {
  ASSERT_TRUE(HaveGameData());
  std::string dir = MakeGameDir("e2e_picture_" + std::to_string(getpid()));
  pane = TmuxStartGame("picture", dir);
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "▀")) << TmuxCapture(pane);
  auto keyAt = Clock::now();
  TmuxKeys(pane, "Escape");
  ASSERT_TRUE(TmuxWaitFor(pane, "ЗЛАТОВРАТ")) << TmuxCapture(pane);
  EXPECT_LT(Clock::now() - keyAt, std::chrono::seconds(12)) << "the picture waited its 15 s";
  ASSERT_TRUE(TmuxWaitFor(pane, "Меню игрока")) << TmuxCapture(pane);
  EXPECT_GE(Clock::now() - keyAt, std::chrono::seconds(3))
      << "the picture's key also ended the title";
  EXPECT_EQ(TmuxCapture(pane).find("Вы согласны"), std::string::npos) << TmuxCapture(pane);
}

TEST_F(E2eTerminal, MissingSetupEndsWithOneAndTheMessageOnStandardError) {
  std::string dir = Scratch("e2e_nosetup");
  pane =
      TmuxStartGame("nosetup", dir, "", {std::string(ZV_BINARY_DIR) + "/zlatovrat", "--dir", dir});
  TmuxKeys(pane, "Enter");
  ExpectShellBack("1");
  EXPECT_EQ(ReadFile(dir + "/stderr.txt"),
            "На диске А не найден SETUP.DAT\n"
            "     Вставьте дискету с игрой\n"
            "    в дисковод А:.\n");
}

// A fatal end deep inside the game (help asked for, its file missing) restores the
// terminal like any other end and leaves the reason on standard error.
TEST_F(E2eTerminal, FatalEndFromTheMainMenuRestoresTheTerminal) {
  std::string dir = Scratch("e2e_nohelp");
  WriteFixtureConfig(dir);
  pane = TmuxStartGame("nohelp", dir);
  ToMainMenu(pane);
  TmuxKeys(pane, "F1");
  ExpectShellBack("1");
  std::string err = ReadFile(dir + "/stderr.txt");
  EXPECT_NE(err.find("О Ш И Б К А !!"), std::string::npos) << err;
  EXPECT_NE(err.find(".HLP"), std::string::npos) << err;
}

TEST_F(E2eTerminal, CtrlCRestoresTheTerminalAndEndsWith130) {
  std::string dir = Scratch("e2e_ctrlc");
  WriteFixtureConfig(dir);
  pane = TmuxStartGame("ctrlc", dir);
  ToMainMenu(pane);
  TmuxKeys(pane, "C-c");
  ExpectShellBack("130");
}

TEST_F(E2eTerminal, TerminationAndHangUpRestoreTheTerminal) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    std::string name = "sig" + std::to_string(sig);
    std::string dir = Scratch("e2e_" + name);
    WriteFixtureConfig(dir);
    pane = TmuxStartGame(name, dir);
    ToMainMenu(pane);
    int pid = TmuxGamePid(pane);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, sig), 0);
    ExpectShellBack(std::to_string(128 + sig));
    TmuxKill(pane);
    pane = TmuxPane{};
  }
}

TEST_F(E2eTerminal, SmallTerminalGetsANoticeUntilItGrows) {
  std::string dir = Scratch("e2e_resize");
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

// What a player types on a Russian layout: a name of blanks alone adds nobody; in the
// name, arrows, Home and F1 ring and type nothing (Left typed "K"); the yes/no question
// takes Н for no and Д for yes.
TEST_F(E2eTerminal, EntryKeysWithoutCharactersRingAndYesNoTakesRussianLetters) {
  ASSERT_TRUE(HaveGameData());
  std::string dir = MakeGameDir("e2e_fields_" + std::to_string(getpid()));
  pane = TmuxStartGame("fields", dir);
  ToMainMenu(pane);
  auto without = [&](const std::string& text) {
    return TmuxWaitUntil(
        pane, [&](const std::string& shown) { return shown.find(text) == std::string::npos; });
  };
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Введите Ваше имя")) << TmuxCapture(pane);
  TmuxText(pane, "   ");
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(without("Введите Ваше имя")) << TmuxCapture(pane);
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Введите Ваше имя")) << TmuxCapture(pane);
  TmuxText(pane, "Пётр");
  TmuxKeys(pane, "Left Left BSpace Home Up F1");
  TmuxText(pane, "а");
  ASSERT_TRUE(TmuxWaitFor(pane, "Пёта")) << TmuxCapture(pane);
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(without("Введите Ваше имя")) << TmuxCapture(pane);
  EXPECT_EQ(CatalogueName(CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 1)), "Пёта");
  EXPECT_EQ(CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 2).savedFlag, ' ');

  TmuxKeys(pane, "Escape");
  ASSERT_TRUE(TmuxWaitFor(pane, "Вы согласны")) << TmuxCapture(pane);
  TmuxText(pane, "н");
  ASSERT_TRUE(without("Вы согласны")) << TmuxCapture(pane);
  EXPECT_NE(TmuxCapture(pane).find("Меню игрока"), std::string::npos) << TmuxCapture(pane);
  TmuxKeys(pane, "Escape");
  ASSERT_TRUE(TmuxWaitFor(pane, "Вы согласны")) << TmuxCapture(pane);
  TmuxText(pane, "Д");
  ExpectShellBack("0");
}

// A timed wait sleeps until its time or a key: the opening picture's fifteen seconds
// take next to no processor time (a wait that only polled would spin a core).
TEST_F(E2eTerminal, TimedWaitSleepsRatherThanSpins) {
  ASSERT_TRUE(HaveGameData());
  std::string dir = MakeGameDir("e2e_idle_" + std::to_string(getpid()));
  pane = TmuxStartGame("idle", dir);
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "▀")) << TmuxCapture(pane);
  const int pid = TmuxGamePid(pane);
  ASSERT_GT(pid, 0);
  // Processor time (user and system, in clock ticks) and the time it was read at.
  auto cpu = [&] {
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n)
      if (n >= 14) ticks += std::stol(field);
    return std::make_pair(ticks, Clock::now());
  };
  const auto [before, from] = cpu();
  // The window over which the processor time is measured, inside the picture's wait.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const auto [after, to] = cpu();
  ASSERT_TRUE(TmuxWaitFor(pane, "▀")) << "the picture ended during the measure";
  const double seconds = std::chrono::duration<double>(to - from).count();
  const double used =
      static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK));
  EXPECT_LT(used, 0.25 * seconds) << used << " s of processor time in " << seconds
                                  << " s of waiting";
  TmuxKeys(pane, "Escape");
  ASSERT_TRUE(TmuxWaitFor(pane, "ЗЛАТОВРАТ")) << TmuxCapture(pane);
}
