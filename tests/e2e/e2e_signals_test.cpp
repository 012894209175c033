// Signals in a real terminal (tmux): a suspension gives the shell its terminal and
// takes it back with the whole screen; a hang-up, a termination and an interrupt save
// the course in progress; every other ending signal puts the terminal back. Each
// time the shell gets its modes, its screen and a visible cursor again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/records.h"
#include "players/saved_games.h"
#include "tests/support/replay_util.h"
#include "tests/support/tmux_util.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

const std::string kGame = std::string(ZV_BINARY_DIR) + "/zlatovrat";

void Type(const TmuxPane& p, const std::string& command) {
  TmuxText(p, command);
  TmuxKeys(p, "Enter");
}

// The game started from the interactive shell, its process id in game.pid.
void Launch(const TmuxPane& p, const std::string& tail = "") {
  Type(p, "sh -c 'echo $$ >game.pid; exec \"$@\"' sh " + kGame + " 2>stderr.txt" + tail);
}

bool WaitForFormat(const TmuxPane& p, const std::string& format, const std::string& want) {
  return PollUntil([&] { return TmuxFormat(p, format) == want; });
}

// Waits until the file holds a whole line (the shell has finished writing it).
std::string WaitForLine(const std::string& path) {
  std::string s;
  return PollUntil([&] {
    s = FileExists(path) ? ReadFile(path) : "";
    return !s.empty() && s.back() == '\n';
  })
             ? s
             : "";
}

// Until the process is gone (its parent, the interactive shell, has collected it).
bool WaitForExit(int pid) {
  return PollUntil([&] { return kill(pid, 0) != 0; });
}

// The main screen, the cursor shown, the shell's modes (TmuxStartGame compares them).
void ExpectShellBack(const TmuxPane& p, int status) {
  const std::string exit = "EXIT=" + std::to_string(status) + " ";
  const std::string after = TmuxWaitForGameEnd(p);
  ASSERT_NE(after, "") << TmuxCapture(p);
  EXPECT_NE(after.find(exit + "TTY=same"), std::string::npos) << after;
  EXPECT_EQ(after.find("Меню игрока"), std::string::npos) << after;
  EXPECT_EQ(TmuxFormat(p, "#{alternate_on} #{cursor_flag}"), "0 1") << "main screen, cursor shown";
}

// A full week change with the weekly displays on: each display ended by a key once it
// shows (a key sent sooner may end the next one), up to the week menu of the week.
void PassWeeklyDisplays(const TmuxPane& pane, const std::string& week) {
  for (const char* display :
       {"Рынок акций", "Автомобильная отр.", "Финансовый журнал", "Средняя цена"}) {
    ASSERT_TRUE(TmuxWaitFor(pane, display)) << TmuxCapture(pane);
    TmuxKeys(pane, "x");
  }
  ASSERT_TRUE(TmuxWaitFor(pane, "Главное меню")) << TmuxCapture(pane);
  ASSERT_TRUE(TmuxWaitFor(pane, "Неделя  " + week)) << TmuxCapture(pane);
}

// From the start of the game to the week menu of week 14 of a new course of the first
// catalogue player, past the weekly displays where they are on.
void StartCourse(const TmuxPane& pane, bool displays = false) {
  ASSERT_TRUE(TmuxToMainMenu(pane)) << TmuxCapture(pane);
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "выберите начальный статус")) << TmuxCapture(pane);
  TmuxKeys(pane, "Enter");
  if (displays) {
    PassWeeklyDisplays(pane, "14");
  } else {
    ASSERT_TRUE(TmuxWaitFor(pane, "Главное меню")) << TmuxCapture(pane);
    ASSERT_TRUE(TmuxWaitFor(pane, "Неделя  14")) << TmuxCapture(pane);
  }
}

std::string CourseDir(const std::string& name) {
  std::string dir = MakeCourseDir(name + "_" + std::to_string(getpid()));
  if (!dir.empty()) WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}}));
  return dir;
}

// Anna's course saved at the week, as the leave item saves it.
void ExpectSavedAt(const std::string& dir, int week) {
  CatalogueEntry e = CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 1);
  EXPECT_EQ(e.savedFlag, 'Y');
  EXPECT_EQ(e.week[0], week);
  std::string save = FileExists(dir + "/ZLAT1.SAV") ? ReadFile(dir + "/ZLAT1.SAV") : "";
  ASSERT_EQ(save.size(), static_cast<size_t>(kSaveFileBytes));
  GameState g;
  Decode(reinterpret_cast<const uint8_t*>(save.data()) + kPlayerRecordBytes, g);
  EXPECT_EQ(g.week, week);
  EXPECT_FALSE(FileExists(dir + "/ZLAT1.NEW"));
}

class E2eSignals : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    // Signals that dump core leave no core file in the game directories.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
  }
};

}  // namespace

TEST_F(E2eSignals, SuspendGivesTheShellItsTerminalAndFgDrawsTheGameAgain) {
  for (const char* way : {"Ctrl-Z", "SIGTSTP"}) {
    SCOPED_TRACE(way);
    std::string dir = MakeScratchDir(std::string("e2e_tstp_") + (way[0] == 'C' ? "key" : "signal"));
    WriteFixtureConfig(dir);
    TmuxPane pane = TmuxStartShell(way[0] == 'C' ? "tstp_key" : "tstp_signal", dir);
    TmuxScope scope{pane};
    Type(pane, "stty -g >before.txt");
    Launch(pane);
    ASSERT_TRUE(TmuxToMainMenu(pane)) << TmuxCapture(pane);
    if (way[0] == 'C') {
      TmuxKeys(pane, "C-z");
    } else {
      int pid = TmuxGamePid(pane);
      ASSERT_GT(pid, 0);
      ASSERT_EQ(kill(pid, SIGTSTP), 0);
    }

    // The shell's prompt on its own screen, with its own modes.
    ASSERT_TRUE(TmuxWaitFor(pane, "Stopped")) << TmuxCapture(pane);
    EXPECT_EQ(TmuxFormat(pane, "#{alternate_on} #{cursor_flag}"), "0 1") << TmuxCapture(pane);
    EXPECT_EQ(TmuxCapture(pane).find("Меню игрока"), std::string::npos);
    Type(pane, "stty -g >during.txt");
    EXPECT_EQ(WaitForLine(dir + "/during.txt"), ReadFile(dir + "/before.txt"));

    // Continued: the game's screen in full, down to the help bar, and the keys in raw
    // mode again (an arrow moves the bar instead of being echoed).
    Type(pane, "fg");
    ASSERT_TRUE(WaitForFormat(pane, "#{alternate_on}", "1")) << TmuxCapture(pane);
    ASSERT_TRUE(TmuxWaitFor(pane, "F2-Сокращения")) << TmuxCapture(pane);
    EXPECT_TRUE(TmuxWaitFor(pane, "Меню игрока")) << TmuxCapture(pane);
    TmuxKeys(pane, "Down");
    ASSERT_TRUE(TmuxWaitFor(pane, "Изменение игровых параметров")) << TmuxCapture(pane);
    EXPECT_EQ(TmuxCapture(pane).find("[B"), std::string::npos) << TmuxCapture(pane);

    TmuxKeys(pane, "Escape");
    ASSERT_TRUE(TmuxWaitFor(pane, "Вы согласны")) << TmuxCapture(pane);
    TmuxKeys(pane, "y");
    ASSERT_TRUE(WaitForFormat(pane, "#{alternate_on} #{cursor_flag}", "0 1")) << TmuxCapture(pane);
    Type(pane, "stty -g >after.txt");
    EXPECT_EQ(WaitForLine(dir + "/after.txt"), ReadFile(dir + "/before.txt"));
    EXPECT_EQ(ReadFile(dir + "/stderr.txt"), "");
  }
}

// A game started with SIGTSTP ignored has no job control to come back through: Ctrl-Z
// stops nothing, and play goes on (a stopped game there could never be continued).
TEST_F(E2eSignals, CtrlZStopsNothingWhenTheGameStartedWithSuspensionIgnored) {
  std::string dir = MakeScratchDir("e2e_tstp_ignored");
  WriteFixtureConfig(dir);
  TmuxPane pane = TmuxStartShell("tstp_ignored", dir);
  TmuxScope scope{pane};
  Type(pane,
       "sh -c 'trap \"\" TSTP; echo $$ >game.pid; exec \"$@\"' sh " + kGame + " 2>stderr.txt");
  ASSERT_TRUE(TmuxToMainMenu(pane)) << TmuxCapture(pane);
  TmuxKeys(pane, "C-z");
  TmuxKeys(pane, "Down");
  ASSERT_TRUE(TmuxWaitFor(pane, "Изменение игровых параметров")) << TmuxCapture(pane);
  EXPECT_EQ(TmuxCapture(pane).find("Stopped"), std::string::npos) << TmuxCapture(pane);
  const int pid = std::atoi(WaitForLine(dir + "/game.pid").c_str());
  ASSERT_GT(pid, 0);
  std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t state = stat.rfind(')') + 2;
  ASSERT_LT(state, stat.size());
  EXPECT_NE(stat[state], 'T') << "the game is stopped";
  TmuxKeys(pane, "Escape");
  ASSERT_TRUE(TmuxWaitFor(pane, "Вы согласны")) << TmuxCapture(pane);
  TmuxKeys(pane, "y");
  ASSERT_TRUE(WaitForExit(pid)) << TmuxCapture(pane);
}

TEST_F(E2eSignals, HangUpTerminationAndInterruptSaveTheCourseInProgress) {
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    std::string dir = CourseDir("e2e_end" + std::to_string(sig));
    ASSERT_FALSE(dir.empty());
    TmuxPane pane = TmuxStartGame("end" + std::to_string(sig), dir);
    TmuxScope scope{pane};
    StartCourse(pane);
    if (HasFatalFailure()) return;
    int pid = TmuxGamePid(pane);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, sig), 0);
    ExpectShellBack(pane, 128 + sig);
    ExpectSavedAt(dir, 14);
    // Said once the terminal is back (a closed window's goes nowhere, but here the
    // game's standard error is a file); the shell may add its word on the signal.
    const std::string said = ReadFile(dir + "/stderr.txt");
    EXPECT_EQ(said.find("zlatovrat: the course was saved at week 14 for Анна in ZLAT1.SAV (" + dir +
                        "); \"Вызов сохраненной игры\" takes it up again\n"),
              0u)
        << said;
  }
}

namespace {

// Bytes the process has written so far, by the kernel's count.
long Written(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string field;
  long n = -1;
  while (in >> field >> n)
    if (field == "wchar:") return n;
  return -1;
}

}  // namespace

// A terminal that stops reading (here tmux, stopped): the game's writes fill its
// buffer and wait. A hang-up or a termination then ends the wait, the course is saved
// at once, and the program ends without waiting for the terminal ever to read again.
TEST_F(E2eSignals, EndingSignalSavesTheCourseWhileTheTerminalTakesNothing) {
  for (int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig);
    std::string dir = CourseDir("e2e_stalled" + std::to_string(sig));
    ASSERT_FALSE(dir.empty());
    TmuxPane pane = TmuxStartGame("stalled" + std::to_string(sig), dir);
    TmuxScope scope{pane};
    StartCourse(pane);
    if (HasFatalFailure()) return;
    const int pid = TmuxGamePid(pane), server = std::atoi(TmuxFormat(pane, "#{pid}").c_str());
    ASSERT_GT(pid, 0);
    ASSERT_GT(server, 0);
    ASSERT_EQ(kill(server, SIGSTOP), 0);
    struct Resume {
      int server;
      ~Resume() { kill(server, SIGCONT); }
    } resume{server};
    // Every resize draws the whole screen again, until the terminal's buffer is full:
    // then resize after resize writes nothing more (but the byte of its wake-up).
    long last = -1;
    int unchanged = 0;
    ASSERT_TRUE(PollUntil([&] {
      const long now = Written(pid);
      unchanged = last >= 0 && now - last < 16 ? unchanged + 1 : 0;
      last = now;
      if (unchanged >= 20) return true;
      kill(pid, SIGWINCH);
      return false;
    })) << "the game never waited on the terminal";
    ASSERT_EQ(kill(pid, sig), 0);
    ASSERT_TRUE(WaitForExit(pid)) << "the game still waits on the terminal";
    ExpectSavedAt(dir, 14);
  }
}

// Started from a shell with its standard error on the terminal, the game says on the
// terminal, once it is the shell's again, what it saved.
TEST_F(E2eSignals, CtrlCSaysOnTheTerminalWhatWasSaved) {
  std::string dir = CourseDir("e2e_say");
  ASSERT_FALSE(dir.empty());
  TmuxPane pane = TmuxStartShell("say", dir);
  TmuxScope scope{pane};
  Type(pane, "sh -c 'echo $$ >game.pid; exec \"$@\"' sh " + kGame);
  StartCourse(pane);
  if (HasFatalFailure()) return;
  TmuxKeys(pane, "C-c");
  ASSERT_TRUE(TmuxWaitFor(pane, "zlatovrat: the course was saved at week 14 for Анна"))
      << TmuxCapture(pane);
  EXPECT_EQ(TmuxFormat(pane, "#{alternate_on}"), "0");
  ExpectSavedAt(dir, 14);
}

// Ctrl-C in a recorded session: the saved course is named, and so is the recording
// with the command that replays it, as at a normal end.
TEST_F(E2eSignals, CtrlCInARecordedCourseSaysWhatWasSavedAndHowToReplay) {
  std::string dir = CourseDir("e2e_end_record");
  ASSERT_FALSE(dir.empty());
  const std::string record = dir + "/session.keys";
  TmuxPane pane = TmuxStartGame("end_record", dir, "", {kGame, "--record", record});
  TmuxScope scope{pane};
  StartCourse(pane);
  if (HasFatalFailure()) return;
  TmuxKeys(pane, "C-c");
  ExpectShellBack(pane, 130);
  ExpectSavedAt(dir, 14);
  const std::string said = ReadFile(dir + "/stderr.txt");
  EXPECT_EQ(said.find("zlatovrat: the course was saved at week 14 for Анна in ZLAT1.SAV"), 0u)
      << said;
  EXPECT_NE(said.find("to replay: copy " + record +
                      ".start to a new directory and run there: zlatovrat-replay " + record + "\n"),
            std::string::npos)
      << said;
}

TEST_F(E2eSignals, OutsideACourseAnEndingSignalOnlyGivesTheTerminalBack) {
  std::string dir = CourseDir("e2e_end_menu");
  ASSERT_FALSE(dir.empty());
  const std::string catalogue = ReadFile(dir + "/PLAYER.DAT");
  TmuxPane pane = TmuxStartGame("end_menu", dir);
  TmuxScope scope{pane};
  ASSERT_TRUE(TmuxToMainMenu(pane)) << TmuxCapture(pane);
  int pid = TmuxGamePid(pane);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGHUP), 0);
  ExpectShellBack(pane, 128 + SIGHUP);
  EXPECT_EQ(ReadFile(dir + "/PLAYER.DAT"), catalogue);
  EXPECT_FALSE(FileExists(dir + "/ZLAT1.SAV"));
}

// Ctrl-C in the middle of a paste: the course is saved, and the rest of the paste,
// longer than one read of the game's, is thrown away instead of going to the shell.
TEST_F(E2eSignals, CtrlCInsideAPasteSavesTheCourseAndDropsTheRestOfThePaste) {
  std::string dir = CourseDir("e2e_paste");
  ASSERT_FALSE(dir.empty());
  TmuxPane pane = TmuxStartShell("paste", dir);
  TmuxScope scope{pane};
  Type(pane, "stty -g >before.txt");
  Launch(pane);
  StartCourse(pane);
  if (HasFatalFailure()) return;
  int pid = TmuxGamePid(pane);
  ASSERT_GT(pid, 0);
  TmuxPaste(pane, "\x03" + std::string(1000, ' ') + "\recho PASTED-$((3+4))\r");
  ASSERT_TRUE(WaitForExit(pid));
  // What the shell reads next is this line alone: its output is whole, and nothing
  // of the paste ran before it.
  Type(pane, "echo EXIT=$? END-$((1+1))");
  ASSERT_TRUE(TmuxWaitFor(pane, "END-2")) << TmuxCapture(pane);
  const std::string shown = TmuxCapture(pane);
  EXPECT_NE(shown.find("\nEXIT=130 END-2\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("PASTED-7"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("not found"), std::string::npos) << shown;
  EXPECT_EQ(TmuxFormat(pane, "#{alternate_on} #{cursor_flag}"), "0 1");
  Type(pane, "stty -g >after.txt");
  EXPECT_EQ(WaitForLine(dir + "/after.txt"), ReadFile(dir + "/before.txt"));
  ExpectSavedAt(dir, 14);
}

// Ctrl-Z in the middle of a paste: the game stops, and the rest of the paste, longer
// than one read of the game's, is thrown away instead of running in the shell; fg
// brings the game back, with none of the paste typed into it.
TEST_F(E2eSignals, CtrlZInsideAPasteStopsTheGameAndDropsTheRestOfThePaste) {
  std::string dir = CourseDir("e2e_paste_z");
  ASSERT_FALSE(dir.empty());
  TmuxPane pane = TmuxStartShell("paste_z", dir);
  TmuxScope scope{pane};
  Launch(pane);
  StartCourse(pane);
  if (HasFatalFailure()) return;
  TmuxPaste(pane, "ab\x1a" + std::string(3000, ' ') + "\recho PASTED-$((3+4)) >pwned.txt\r");
  ASSERT_TRUE(TmuxWaitFor(pane, "Stopped")) << TmuxCapture(pane);
  Type(pane, "echo EXIT=$? END-$((1+1))");
  ASSERT_TRUE(TmuxWaitFor(pane, "END-2")) << TmuxCapture(pane);
  const std::string shown = TmuxCapture(pane);
  EXPECT_EQ(shown.find("PASTED-7"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("not found"), std::string::npos) << shown;
  EXPECT_FALSE(FileExists(dir + "/pwned.txt"));
  Type(pane, "fg");
  ASSERT_TRUE(WaitForFormat(pane, "#{alternate_on}", "1")) << TmuxCapture(pane);
  ASSERT_TRUE(TmuxWaitFor(pane, "Неделя  14")) << TmuxCapture(pane);
  // Still the week menu: the paste's Enter chose nothing there.
  EXPECT_TRUE(TmuxWaitFor(pane, "Главное меню")) << TmuxCapture(pane);
  EXPECT_FALSE(FileExists(dir + "/pwned.txt"));
}

// The window closes while a full week change shows its charts: the terminal is gone,
// and the course is saved as the week menu showed it before the change, which the
// next run restores through the main menu.
TEST_F(E2eSignals, ClosedWindowDuringAWeekChangeSavesTheWeekBeforeForTheNextRun) {
  std::string dir = CourseDir("e2e_closed");
  ASSERT_FALSE(dir.empty());
  SetWeeklyDisplays(dir, 1);
  {
    TmuxPane pane = TmuxStartGame("closed", dir);
    TmuxScope scope{pane};
    StartCourse(pane, true);
    if (HasFatalFailure()) return;
    TmuxKeys(pane, "Enter");
    ASSERT_TRUE(TmuxWaitFor(pane, "Недели")) << TmuxCapture(pane);
  }  // the window, its terminal and its server go
  ASSERT_TRUE(PollUntil(
      [&] { return CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 1).savedFlag == 'Y'; }));
  ExpectSavedAt(dir, 14);

  TmuxPane again = TmuxStartGame("closed_again", dir);
  TmuxScope scopeAgain{again};
  ASSERT_TRUE(TmuxToMainMenu(again)) << TmuxCapture(again);
  TmuxKeys(again, "Home Down Enter");
  PassWeeklyDisplays(again, "15");
  EXPECT_FALSE(FileExists(dir + "/ZLAT1.SAV"));
}

// Signals that end the program at once: each game in a pane of its own, all at the
// same time. A sanitizer reports the crash signals itself and ends with its own code.
TEST_F(E2eSignals, OtherEndingSignalsGiveTheTerminalBackAndEndAsTheSignal) {
  struct Case {
    int sig;
    bool crash;
  };
  const Case cases[] = {{SIGQUIT, false}, {SIGUSR1, false}, {SIGUSR2, false},
                        {SIGPIPE, false}, {SIGALRM, false}, {SIGABRT, false},
                        {SIGSEGV, true},  {SIGBUS, true},   {SIGFPE, true}};
  std::vector<TmuxPane> panes;
  struct KillAll {
    std::vector<TmuxPane>& panes;
    ~KillAll() {
      for (const TmuxPane& p : panes) TmuxKill(p);
    }
  } killAll{panes};
  for (const Case& c : cases) {
    std::string dir = MakeScratchDir("e2e_fatal" + std::to_string(c.sig));
    WriteFixtureConfig(dir);
    panes.push_back(TmuxStartGame("fatal" + std::to_string(c.sig), dir));
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].sig);
    ASSERT_TRUE(TmuxToMainMenu(panes[i])) << TmuxCapture(panes[i]);
    int pid = TmuxGamePid(panes[i]);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, cases[i].sig), 0);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].sig);
    ExpectShellBack(panes[i], kSanitized && cases[i].crash ? 1 : 128 + cases[i].sig);
  }
}
