// The game hosted over SSH as the README's hosting section sets it up: a real sshd
// (Debian's OpenSSH) on 127.0.0.1 with a configuration and a host key of its own and
// a ForceCommand that plays in one game directory; players log in with ssh -t from a
// terminal (tmux) of TERM=xterm-256color. The screens arrive as the replay runner
// draws them, cell for cell, a second login while the first plays is refused with the game's own
// message, and a client that goes (killed) leaves its course saved.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "players/saved_games.h"
#include "tests/support/pane_compare.h"
#include "tests/support/replay_util.h"
#include "tests/support/tmux_util.h"

namespace {

const std::string kGame = std::string(ZV_BINARY_DIR) + "/zlatovrat";
constexpr const char* kSshd = "/usr/sbin/sshd";

// A port nobody listens on now, from the kernel.
int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  int port = -1;
  if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
    port = ntohs(a.sin_port);
  if (s >= 0) close(s);
  return port;
}

bool Listening(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (s >= 0) close(s);
  return ok;
}

// The sshd of the test, in the foreground of a child process, ended with the scope.
struct Sshd {
  pid_t pid = -1;
  int port = -1;
  ~Sshd() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

std::string Q(const std::string& s) { return "'" + s + "'"; }

// The pane shows the replay's screen, glyph for glyph and colour for colour ("" when
// it does, else what differs).
std::string ShowsReplayScreen(const TmuxPane& p, const ReplayScreen& want) {
  std::vector<std::vector<PaneCell>> cells;
  return WaitForScreen(p, want, cells,
                       [&](const auto& got) { return ColourMismatch(got, want, true); });
}

class E2eSsh : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    if (access(kSshd, X_OK) != 0) GTEST_SKIP() << "openssh-server is not installed";
    // sshd needs its privilege separation directory, and root to log anyone in.
    if (geteuid() != 0) GTEST_SKIP() << "sshd logs users in only when it runs as root";
    ASSERT_TRUE(HaveGameData());
  }
};

}  // namespace

TEST_F(E2eSsh, TwoLoginsOneGameAndAKilledClientSavesTheCourse) {
  const std::string root = MakeScratchDir("e2e_ssh_" + std::to_string(getpid()));
  const std::string dir = MakeCourseDir("e2e_ssh_game_" + std::to_string(getpid()));
  ASSERT_FALSE(dir.empty());
  WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}}));
  const std::string replayDir = MakeCourseDir("e2e_ssh_replay_" + std::to_string(getpid()));
  WriteFile(replayDir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}}));
  // The main menu, the starting status, the week menu (see E2eColours for the "x").
  ReplayResult replay =
      RunReplay(replayDir, "x{screen}{Enter}{screen}{Enter}{screen}", true, false);
  ASSERT_GE(replay.screens.size(), 3u) << replay.output;

  // The server's keys and configuration, as the README's hosting section has them.
  std::string out;
  ASSERT_EQ(
      RunCommand("ssh-keygen -q -t ed25519 -N '' -f " + Q(root + "/host_key") +
                     " && ssh-keygen -q -t ed25519 -N '' -f " + Q(root + "/client_key") +
                     " && cp " + Q(root + "/client_key.pub") + " " + Q(root + "/authorized_keys"),
                 out),
      0)
      << out;
  mkdir("/run/sshd", 0755);  // what the ssh service makes at its start
  Sshd sshd;
  sshd.port = FreePort();
  ASSERT_GT(sshd.port, 0);
  const std::string user = getpwuid(geteuid())->pw_name;
  WriteFile(root + "/sshd_config",
            "ListenAddress 127.0.0.1\nPort " + std::to_string(sshd.port) + "\nHostKey " + root +
                "/host_key\nPidFile " + root + "/sshd.pid\nAuthorizedKeysFile " + root +
                "/authorized_keys\nStrictModes no\nUsePAM no\n"
                "PasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                "PrintMotd no\nPrintLastLog no\nLogLevel ERROR\n"
                "ClientAliveInterval 5\nClientAliveCountMax 3\n"
                "Match User " +
                user + "\n  ForceCommand " + kGame + " --dir " + dir + "\n");
  sshd.pid = fork();
  if (sshd.pid == 0) {
    execl(kSshd, kSshd, "-D", "-E", (root + "/sshd.log").c_str(), "-f",
          (root + "/sshd_config").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_TRUE(PollUntil([&] { return Listening(sshd.port); })) << "sshd did not listen";

  const std::vector<std::string> login = {"ssh",
                                          "-t",
                                          "-F",
                                          "/dev/null",
                                          "-i",
                                          root + "/client_key",
                                          "-p",
                                          std::to_string(sshd.port),
                                          "-o",
                                          "BatchMode=yes",
                                          "-o",
                                          "StrictHostKeyChecking=no",
                                          "-o",
                                          "UserKnownHostsFile=/dev/null",
                                          "-o",
                                          "LogLevel=ERROR",
                                          user + "@127.0.0.1"};
  // Each client in a directory of its own, where the pane keeps its files.
  const std::string firstDir = root + "/first", secondDir = root + "/second";
  mkdir(firstDir.c_str(), 0700);
  mkdir(secondDir.c_str(), 0700);
  TmuxPane first = TmuxStartGame("ssh_first", firstDir, "TERM=xterm-256color", login);
  TmuxScope firstScope{first};
  ASSERT_TRUE(TmuxToMainMenu(first)) << TmuxCapture(first);
  EXPECT_EQ(ShowsReplayScreen(first, replay.screens[0]), "")
      << TmuxCapture(first) << replay.screens[0].Dump();
  TmuxKeys(first, "Enter");
  ASSERT_TRUE(TmuxWaitFor(first, "выберите начальный статус")) << TmuxCapture(first);
  EXPECT_EQ(ShowsReplayScreen(first, replay.screens[1]), "")
      << TmuxCapture(first) << replay.screens[1].Dump();
  TmuxKeys(first, "Enter");
  ASSERT_TRUE(TmuxWaitFor(first, "Неделя  14")) << TmuxCapture(first);
  EXPECT_EQ(ShowsReplayScreen(first, replay.screens[2]), "")
      << TmuxCapture(first) << replay.screens[2].Dump();

  // A second login while the first plays: the game's refusal, then the connection ends.
  TmuxPane second = TmuxStartGame("ssh_second", secondDir, "TERM=xterm-256color", login);
  TmuxScope secondScope{second};
  TmuxKeys(second, "Enter");
  std::string refused = TmuxWaitForGameEnd(second);
  std::erase(refused, '\n');  // the message wraps at the pane's width
  EXPECT_NE(refused.find("zlatovrat: another game is playing in " + dir), std::string::npos)
      << TmuxCapture(second);
  EXPECT_NE(refused.find("EXIT=1 "), std::string::npos) << refused;

  // The first client goes without a word: sshd hangs the session up, and the course
  // is saved at the week the menu showed.
  const int client = TmuxGamePid(first);
  ASSERT_GT(client, 0);
  ASSERT_EQ(kill(client, SIGKILL), 0);
  ASSERT_TRUE(PollUntil([&] {
    return CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 1).savedFlag == 'Y';
  })) << "the course was not saved";
  ASSERT_TRUE(
      PollUntil([&] { return FileExists(dir + "/ZLAT1.SAV") && !FileExists(dir + "/ZLAT1.NEW"); }));
  EXPECT_EQ(ReadFile(dir + "/ZLAT1.SAV").size(), static_cast<size_t>(kSaveFileBytes));
  EXPECT_EQ(CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 1).week[0], 14);
}
