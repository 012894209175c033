// One game at a time in a game directory: a second game, in the terminal or the
// replay runner, is refused with a message naming the directory and exit code 1
// before it draws anything or touches a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/replay_util.h"
#include "tests/support/tmux_util.h"
#include "textui/dir_lock.h"

namespace fs = std::filesystem;

namespace {

// Every file of the directory with its bytes and the time it was last written.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Files(const std::string& dir) {
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = {ReadFile(e.path().string()),
                                           fs::last_write_time(e.path())};
  return files;
}

std::string InUse(const char* program, const std::string& dir) {
  return std::string(program) + ": another game is playing in " + dir +
         "; one directory serves one game at a time\n";
}

}  // namespace

TEST(DirLock, ReplayRefusesADirectoryThatAnotherGameHolds) {
  ASSERT_TRUE(HaveGameData());
  std::string dir = MakeGameDir("lock_replay");
  ASSERT_EQ(LockGameDirectory(dir.c_str()), DirLock::kHeld);  // held until this process ends
  EXPECT_EQ(LockGameDirectory(dir.c_str()), DirLock::kInUse);
  const auto before = Files(dir);
  ReplayResult r = RunReplay(dir, "{Esc}Y", false, true);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, InUse("zlatovrat-replay", fs::canonical(dir).string()));
  EXPECT_EQ(Files(dir), before) << "no rnd.rnd advanced, no PLAYER.DAT made";
  EXPECT_EQ(LockGameDirectory((dir + "/missing").c_str()), DirLock::kUnavailable);
}

// Two terminals on one directory: the second game ends at once and changes nothing;
// once the first has ended, the directory is free again.
TEST(DirLock, SecondGameInTheTerminalIsRefusedUntilTheFirstEnds) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(HaveGameData());
  std::string dir = MakeGameDir("lock_first");
  WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}}));
  TmuxPane first = TmuxStartGame("lock_first", dir);
  TmuxScope firstScope{first};
  ASSERT_TRUE(TmuxToMainMenu(first)) << TmuxCapture(first);
  const auto before = Files(dir);

  // The second one is started elsewhere, so that its shell's files stay out of dir.
  std::string elsewhere = MakeScratchDir("lock_second");
  const std::string game = std::string(ZV_BINARY_DIR) + "/zlatovrat";
  TmuxPane second = TmuxStartGame("lock_second", elsewhere, "", {game, "--dir", dir});
  TmuxScope secondScope{second};
  TmuxKeys(second, "Enter");
  const std::string ended = TmuxWaitForGameEnd(second);
  EXPECT_NE(ended.find("EXIT=1 TTY=same"), std::string::npos) << TmuxCapture(second);
  EXPECT_EQ(TmuxFormat(second, "#{alternate_on} #{cursor_flag}"), "0 1");
  EXPECT_EQ(ReadFile(elsewhere + "/stderr.txt"), InUse("zlatovrat", dir));
  EXPECT_EQ(Files(dir), before);
  EXPECT_NE(TmuxCapture(first).find("Меню игрока"), std::string::npos) << "the first plays on";

  TmuxKeys(first, "Escape");
  ASSERT_TRUE(TmuxWaitFor(first, "Вы согласны")) << TmuxCapture(first);
  TmuxKeys(first, "y");
  ASSERT_TRUE(TmuxWaitFor(first, "EXIT=0")) << TmuxCapture(first);
  ReplayResult r = RunReplay(dir, "{Esc}Y", false, true);
  EXPECT_EQ(r.exitCode, 0) << r.output;
}
