// The terminal program's own care for files: it runs only on a terminal, plays in the
// player's own directory only while that is his alone, and records a session into new
// files only, leaving nothing behind when the recording cannot start and saying so
// when it could not be written whole.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "frontends/terminal/recording.h"
#include "tests/support/other_user.h"
#include "tests/support/pty_util.h"
#include "tests/support/replay_util.h"
#include "tests/support/tmux_util.h"
#include "textui/pc.h"

namespace fs = std::filesystem;

namespace {

const std::string kGame = std::string(ZV_BINARY_DIR) + "/zlatovrat";

std::string Q(const std::string& s) { return "'" + s + "'"; }

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The game started in dir from a shell on a terminal of its own, with an environment
// of its own; `before` runs in that shell first.
TerminalRun Game(const std::string& dir, const std::string& env, const std::string& args,
                 const std::string& before = "") {
  return RunOnTerminal(before + "cd " + Q(dir) +
                       " && exec env -i PATH=/usr/bin:/bin TERM=xterm LANG=C.UTF-8 " + env + " " +
                       Q(kGame) + " " + args);
}

}  // namespace

TEST(TerminalProgram, RefusesToRunWithoutATerminalBeforeTouchingAnything) {
  const std::string root = MakeScratchDir("no_terminal");
  const std::string home = root + "/home", rec = root + "/rec";
  WriteFile(root + "/in.txt", "");
  const std::string env = "HOME=" + Q(home), args = "--record " + Q(rec);
  std::string piped;
  int pipedCode = RunCommand("cd " + Q(root) + " && env -i PATH=/usr/bin:/bin " + env + " " +
                                 Q(kGame) + " " + args + " 2>&1",
                             piped);
  struct Case {
    const char* what;
    int code;
    std::string output;
  } cases[] = {
      {"standard output a pipe", pipedCode, piped},
      {"standard output a file", 0, ""},
      {"standard output a device", 0, ""},
      {"standard input a file", 0, ""},
      {"standard input empty", 0, ""},
      {"standard output a pipe, input the terminal", 0, ""},
  };
  // Each with the terminal on the other side; the last said apart, as a pipeline ends
  // with the code of its last command.
  const char* redirections[] = {"", " >out.txt", " >/dev/null", " <in.txt", " </dev/null"};
  for (size_t i = 1; i < std::size(redirections); ++i) {
    TerminalRun run = Game(root, env, args + redirections[i]);
    cases[i].code = run.exitCode;
    cases[i].output = run.output;
  }
  Case& pipe = cases[std::size(cases) - 1];
  TerminalRun run =
      RunOnTerminal("cd " + Q(root) + " && { { env -i PATH=/usr/bin:/bin TERM=xterm " + env + " " +
                    Q(kGame) + " " + args + "; echo \"CODE=$?\" >&2; } | cat >/dev/null; }");
  pipe.output = run.output;
  if (size_t at = run.output.find("CODE="); at != std::string::npos)
    pipe.code = std::atoi(run.output.c_str() + at + 5);
  for (const Case& c : cases) {
    EXPECT_EQ(c.code, 2) << c.what << "\n" << c.output;
    EXPECT_NE(c.output.find("zlatovrat: standard input and output must be a terminal"),
              std::string::npos)
        << c.what << "\n"
        << c.output;
  }
  EXPECT_EQ(ReadFile(root + "/out.txt"), "");  // nothing was drawn into the file
  EXPECT_FALSE(Exists(home));
  EXPECT_FALSE(Exists(rec));
  EXPECT_FALSE(Exists(rec + ".start"));
}

// A per-user game directory that belongs to another user, or that others may write
// to, is refused before anything is put there: another user could have planted a link
// where the game writes a data file's copy (here to a private file of the player's).
TEST(TerminalProgram, PlaysInThePlayersOwnDirectoryOnlyWhileItIsHisAlone) {
  ASSERT_TRUE(HaveGameData());
  if (!OtherUserMissing().empty()) GTEST_SKIP() << OtherUserMissing();
  struct Case {
    const char* what;
    mode_t mode;
    bool othersOwn, othersGroup;
    std::string says;
  } cases[] = {
      {"another user's", 0755, true, false, "it belongs to another user"},
      {"writable by all", 0777, false, false,
       "other users may write to it (mode 0777); chmod go-w"},
      {"writable by the other user's group", 0770, false, true,
       "other users may write to it (mode 0770)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only root can give the directory to the group of another user; the player's own
    // group may be his private one, which is his alone.
    if (c.othersGroup && !RunningAsRoot()) continue;
    const std::string root =
        MakeScratchDir(std::string("own_dir_") + std::to_string(c.mode) + c.what[0]);
    const std::string xdg = root + "/xdg", own = xdg + "/zlatovrat", mine = root + "/mine";
    fs::create_directories(xdg);
    ASSERT_EQ(mkdir(mine.c_str(), 0700), 0);
    WriteFile(mine + "/private", "the player's own");
    bool planted = true;
    if (c.othersOwn && !RunningAsRoot()) {
      // No other user to give a directory to: one of the superuser's stands in, where
      // nothing can be planted.
      ASSERT_EQ(symlink("/", own.c_str()), 0);
      planted = false;
    } else {
      ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
      ASSERT_EQ(chmod(own.c_str(), c.mode), 0);
      if (c.othersOwn) GiveToOtherUser(own);
      if (c.othersGroup && RunningAsRoot()) {
        ASSERT_EQ(chown(own.c_str(), geteuid(), OtherGid()), 0);
      }
      std::string out;
      ASSERT_EQ(
          RunCommand(AsOtherUser("ln -s " + Q(mine + "/private") + " " + Q(own + "/COMMON.part")),
                     out),
          0);
    }
    TerminalRun run = Game(root, "XDG_DATA_HOME=" + Q(xdg), "");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("zlatovrat: refusing to play in " + own + ": " + c.says),
              std::string::npos)
        << run.output;
    EXPECT_EQ(ReadFile(mine + "/private"), "the player's own");
    if (planted) {
      EXPECT_FALSE(Exists(own + "/SETUP.DAT"));
    }
  }
}

namespace {

// Whether the group has the user for its one member: his primary group that no other
// user has, and that lists nobody else.
bool PrivateGroup(gid_t gid, uid_t uid) {
  const passwd* me = getpwuid(uid);
  const group* g = getgrgid(gid);
  if (!me || me->pw_gid != gid || !g) return false;
  const std::string name = me->pw_name;
  for (char** m = g->gr_mem; *m; ++m)
    if (name != *m) return false;
  setpwent();
  bool others = false;
  while (const passwd* pw = getpwent()) others = others || (pw->pw_gid == gid && pw->pw_uid != uid);
  endpwent();
  return !others;
}

}  // namespace

// A game directory made beforehand under umask 002, on a system with a private group
// per user, is writable by his own group alone: it plays.
TEST(TerminalProgram, PlaysInHisOwnDirectoryWritableByHisPrivateGroup) {
  ASSERT_TRUE(HaveGameData());
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  if (!PrivateGroup(getegid(), geteuid()))
    GTEST_SKIP() << "the tests' group is not a private group";
  const std::string root = MakeScratchDir("own_dir_private_group");
  const std::string xdg = root + "/xdg", own = xdg + "/zlatovrat";
  fs::create_directories(xdg);
  ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
  ASSERT_EQ(chmod(own.c_str(), 0775), 0);
  TmuxPane pane = TmuxStartGame("private_group", root, "XDG_DATA_HOME=" + Q(xdg));
  TmuxScope scope{pane};
  ASSERT_TRUE(TmuxToMainMenu(pane)) << TmuxCapture(pane) << ReadFile(root + "/stderr.txt");
  EXPECT_TRUE(Exists(own + "/SETUP.DAT"));
  EXPECT_EQ(ReadFile(root + "/stderr.txt"), "");
}

// A recording goes to new files only: an existing FILE or FILE.start (here one another
// user made in a shared directory, with a link where the first copy is written) is
// refused; a recording that fails while its files are copied leaves nothing behind.
TEST(Recording, WritesOverNothingAndLeavesNothingWhenItCannotStart) {
  ASSERT_TRUE(HaveGameData());
  if (!OtherUserMissing().empty()) GTEST_SKIP() << OtherUserMissing();
  const std::string root = MakeScratchDir("record_refused");
  const std::string game = root + "/game", shared = root + "/shared", mine = root + "/mine";
  fs::create_directories(game);
  CopyGameData(game);
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  ASSERT_EQ(mkdir(mine.c_str(), 0700), 0);
  WriteFile(mine + "/private", "the player's own");
  std::string out;
  ASSERT_EQ(RunCommand(AsOtherUser("mkdir " + Q(shared + "/session.keys.start") + " && ln -s " +
                                   Q(mine + "/private") + " " +
                                   Q(shared + "/session.keys.start/SETUP.DAT.part")),
                       out),
            0);
  WriteFile(root + "/old.keys", "keys of another session");
  fs::create_directories(root + "/folder");
  struct Case {
    std::string file, before, says;
  } cases[] = {
      {shared + "/session.keys", "", shared + "/session.keys.start already exists"},
      {root + "/old.keys", "", root + "/old.keys already exists"},
      {root + "/folder", "", root + "/folder already exists"},
      {"/dev/full", "", "/dev/full already exists"},
      // Too small a file size limit for the pictures: the copy fails part-way.
      {root + "/limited.keys", "trap '' XFSZ; ulimit -f 8; ",
       "cannot write " + root + "/limited.keys.start/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TerminalRun run = Game(game, "HOME=" + Q(root + "/home"), "--record " + Q(c.file), c.before);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
  EXPECT_EQ(ReadFile(mine + "/private"), "the player's own");
  EXPECT_FALSE(Exists(shared + "/session.keys"));
  EXPECT_EQ(ReadFile(root + "/old.keys"), "keys of another session");
  EXPECT_FALSE(Exists(root + "/old.keys.start"));
  EXPECT_FALSE(Exists(root + "/folder.start"));
  EXPECT_FALSE(Exists("/dev/full.start"));
  EXPECT_FALSE(Exists(root + "/limited.keys"));
  EXPECT_FALSE(Exists(root + "/limited.keys.start"));
  EXPECT_FALSE(Exists(game + "/rnd.rnd"));  // the game never started
}

// Every write of the key file is checked, and its closing: a recording that lost keys
// (here to a file size limit, as to a full disk) says so at its end.
TEST(Recording, KeysThatCannotBeWrittenMakeTheRecordingIncomplete) {
  const std::string root = MakeScratchDir("record_incomplete");
  auto typeEnter = [](int times) {
    for (int i = 0; i < times; ++i) PcBackend().keyTaken(0x1C0D, KeyTaking::kRead);
  };
  std::string error;
  ASSERT_TRUE(StartRecording(root + "/whole.keys", {}, error)) << error;
  AttachRecording();
  typeEnter(2);
  EXPECT_TRUE(EndRecording(error)) << error;
  EXPECT_EQ(ReadFile(root + "/whole.keys"), "{Enter}\n{Enter}\n");
  EXPECT_TRUE(fs::is_directory(root + "/whole.keys.start"));

  ASSERT_TRUE(StartRecording(root + "/cut.keys", {}, error)) << error;
  AttachRecording();
  rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 20;
  signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  typeEnter(5);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(EndRecording(error));
  EXPECT_NE(error.find("cannot write " + root + "/cut.keys: File too large"), std::string::npos)
      << error;
  EXPECT_EQ(ReadFile(root + "/cut.keys").size(), 20u);
  EXPECT_FALSE(EndRecording(error));  // ended once; still incomplete
}

TEST(Recording, PathsAreQuotedForTheShell) {
  const char* words[] = {
      "/home/ира/bug.keys", "/tmp/my bug.keys", "it's", "", "$HOME", "a;b", "*", "~x", "a\nb"};
  for (const std::string w : words) {
    std::string out;
    ASSERT_EQ(RunCommand("printf %s " + ShellQuoted(w), out), 0) << w;
    EXPECT_EQ(out, w) << ShellQuoted(w);
  }
  EXPECT_EQ(ShellQuoted("/tmp/zv_1/bug.keys"), "/tmp/zv_1/bug.keys");  // plain paths stay plain
}

// The command printed at the end of a recorded session, for a path with a blank and a
// quote, gives the shell that very path.
TEST(Recording, EndOfSessionNamesTheReplayCommandForTheShell) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(HaveGameData());
  const std::string root = MakeScratchDir("record_quoted");
  const std::string dir = root + "/game", record = root + "/my bug's.keys";
  fs::create_directories(dir);
  CopyGameData(dir);
  TmuxPane pane =
      TmuxStartGame("record_quoted", dir, "HOME=" + root + "/home", {kGame, "--record", record});
  TmuxScope kill{pane};
  ASSERT_TRUE(TmuxToMainMenu(pane)) << TmuxCapture(pane);
  TmuxKeys(pane, "Escape");
  ASSERT_TRUE(TmuxWaitFor(pane, "Вы согласны")) << TmuxCapture(pane);
  TmuxKeys(pane, "y");
  ASSERT_TRUE(TmuxWaitFor(pane, "EXIT=0")) << TmuxCapture(pane);
  const std::string said = ReadFile(dir + "/stderr.txt");
  const std::string mark = "zlatovrat-replay ";
  size_t at = said.find(mark);
  ASSERT_NE(at, std::string::npos) << said;
  std::string arg = said.substr(at + mark.size());
  arg = arg.substr(0, arg.find('\n'));
  std::string out;
  ASSERT_EQ(RunCommand("printf %s " + arg, out), 0) << said;
  EXPECT_EQ(out, record) << said;
  EXPECT_TRUE(fs::is_directory(record + ".start"));
}
