// Something else where a file of the game should be: a FIFO, a directory or a device
// is no file at all, found out at once; a file the game writes is never written
// through a symbolic link, whoever planted it; data files it only reads may be
// read-only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "core/cp866.h"
#include "game/startup.h"
#include "tests/support/other_user.h"
#include "tests/support/replay_util.h"
#include "tests/support/scratch_dir.h"
#include "textui/dosfile.h"
#include "textui/pc.h"
#include "textui/rfile.h"
#include "textui/textfile.h"

namespace {

std::string Q(const std::string& s) { return "'" + s + "'"; }

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsRegular(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Each test in a scratch directory of its own; a call that would wait on a FIFO for
// ever ends the test instead.
class FileKinds : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    alarm(60);
  }
  void TearDown() override {
    alarm(0);
    ScratchDirTest::TearDown();
  }
};

// The replay runner in dir, as the other user or not, ended should it wait on
// something for ever; its output (the screens) and exit code.
int Replay(const std::string& dir, const std::string& script, bool asOtherUser, std::string& out) {
  WriteFile(dir + "/.script", script);
  chmod((dir + "/.script").c_str(), 0644);
  const std::string program = asOtherUser ? ProgramForOtherUser(ZV_REPLAY_BIN) : ZV_REPLAY_BIN;
  std::string cmd = "cd " + Q(dir) + " && timeout 30 " + Q(program) + " .script --mono";
  return RunCommand((asOtherUser ? AsOtherUser(cmd) : cmd) + " 2>&1", out);
}

}  // namespace

TEST_F(FileKinds, FifoDirectoryOrDeviceIsNoFileAndFoundOutAtOnce) {
  ASSERT_EQ(mkfifo("FIFO", 0644), 0);
  ASSERT_EQ(mkdir("DIR", 0755), 0);
  ASSERT_EQ(symlink("/dev/zero", "DEVICE"), 0);
  ASSERT_EQ(symlink("nowhere", "DANGLING"), 0);
  for (const char* name : {"FIFO", "DIR", "DEVICE", "DANGLING"}) {
    SCOPED_TRACE(name);
    uint8_t buf[10];
    EXPECT_EQ(DosOpenRead(name), -1);
    EXPECT_EQ(DosReadFile(name, buf, sizeof buf), -1);
    PcInstall(Backend{});
    EXPECT_EQ(rfile('o', 1, buf, 10, name), 1);
    EXPECT_EQ(Console(), "RFILE: file open error #1|");
  }
  EXPECT_FALSE(FileExists("nowhere"));  // a link is never followed to create a file
}

// A link to a file is read through but never written through: the record file is
// read only, and a new file takes the link's place.
// Symbolic and hard links alike: a hard link is a second name of another's file.
TEST_F(FileKinds, FilesAreReadThroughLinksButNeverWrittenThrough) {
  for (bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    WriteFile("victim", "0123456789");
    ASSERT_EQ(hard ? link("victim", "LINK") : symlink("victim", "LINK"), 0);
    uint8_t buf[10];
    EXPECT_EQ(DosReadFile("LINK", buf, sizeof buf), 10);
    ASSERT_EQ(rfile('o', 1, buf, 10, "LINK"), 0);
    std::memset(buf, 0, sizeof buf);
    EXPECT_EQ(rfile('g', 1, 1), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 10), "0123456789");
    std::memset(buf, 'x', sizeof buf);
    PcInstall(Backend{});
    EXPECT_EQ(rfile('p', 1, 1), 1);
    EXPECT_EQ(rfile('p', 1, 3), 1);
    EXPECT_EQ(Console(), "RFILE: put error #1|RFILE: put writing blank record error #1|");
    EXPECT_EQ(rfile('c', 1), 0);
    EXPECT_EQ(ReadFile("victim"), "0123456789");
    EXPECT_EQ(IsLink("LINK"), !hard);
    unlink("LINK");
    unlink("victim");
  }
}

// A saved course is written to a new file: whatever had its name before (a stale
// file, a link to someone's file, a dangling link, a FIFO) goes, and nothing else is
// written. A directory of that name stays, and the file cannot be made.
TEST_F(FileKinds, CreateMakesANewFileInPlaceOfWhateverHadTheName) {
  WriteFile("victim", "private");
  struct Case {
    const char* what;
    int (*make)();
  } cases[] = {
      {"stale file", [] { return static_cast<int>(WriteFile("ZLAT1.NEW", "stale"), 0); }},
      {"link", [] { return symlink("victim", "ZLAT1.NEW"); }},
      {"dangling link", [] { return symlink("nowhere", "ZLAT1.NEW"); }},
      {"FIFO", [] { return mkfifo("ZLAT1.NEW", 0644); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.make(), 0);
    int h = DosCreate("ZLAT1.NEW");
    ASSERT_GE(h, 0);
    EXPECT_EQ(DosWrite(h, reinterpret_cast<const uint8_t*>("new"), 3), 3);
    EXPECT_TRUE(DosClose(h));
    EXPECT_TRUE(IsRegular("ZLAT1.NEW"));
    EXPECT_EQ(ReadFile("ZLAT1.NEW"), "new");
    EXPECT_EQ(ReadFile("victim"), "private");
    EXPECT_FALSE(FileExists("nowhere"));
    unlink("ZLAT1.NEW");
  }
  ASSERT_EQ(mkdir("ZLAT1.NEW", 0755), 0);
  EXPECT_EQ(DosCreate("ZLAT1.NEW"), -1);
}

// The game with FIFOs for its help texts and a saved course: help ends the program
// as for a missing help file, and the saved course counts as missing.
TEST(FileKindsInTheGame, FifosCountAsMissingFiles) {
  ASSERT_TRUE(HaveGameData());
  const std::string dir = MakeGameDir("fifo_game");
  for (const char* f : {"PLAYER.HLP", "MAIN.HLP", "ZLAT1.SAV"}) {
    unlink((dir + "/" + f).c_str());
    ASSERT_EQ(mkfifo((dir + "/" + f).c_str(), 0644), 0) << f;
  }
  WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна", 'Y')}}));
  std::string out;
  EXPECT_EQ(Replay(dir, "{Down}{Enter}{Enter}{screen}", false, out), 3) << out;
  EXPECT_EQ(CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 1).savedFlag, 'N') << out;
  EXPECT_NE(out.find("Меню игрока"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(Replay(dir, "{F1}x", false, out), 1) << out;
  EXPECT_NE(out.find("О Ш И Б К А !!PLAYER.HLP"), std::string::npos) << out;
}

// Another user who may write to a shared game directory plants links to a file of
// the player's where the game writes its seed, its catalogue and a saved course. The
// player plays there: his file stays as it was.
TEST(FileKindsInTheGame, LinksPlantedInASharedGameDirectoryAreNeverWrittenThrough) {
  ASSERT_TRUE(HaveGameData());
  if (!OtherUserMissing().empty()) GTEST_SKIP() << OtherUserMissing();
  struct Case {
    const char* planted;
    std::string script;  // makes the game write the planted file
    bool hard;           // a hard link (where the kernel lets another user make one)
  } cases[] = {
      {"rnd.rnd", "{screen}", false},
      {"PLAYER.DAT", "{Enter}Иван{Enter}{screen}", false},
      {"ZLAT1.NEW", "{Enter}{Enter}{Esc}YYx{screen}", false},
      {"rnd.rnd", "{screen}", true},
      {"PLAYER.DAT", "{Enter}Иван{Enter}{screen}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.planted) + (c.hard ? " hard" : ""));
    const std::string root =
        MakeScratchDir(std::string("shared_links_") + c.planted + (c.hard ? "_hard" : ""));
    const std::string shared = root + "/shared", mine = root + "/mine";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);  // writable by everyone, on purpose
    CopyGameData(shared);
    SetWeeklyDisplays(shared, 0);
    if (std::string(c.planted) != "PLAYER.DAT")
      WriteFile(shared + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}}));
    ASSERT_EQ(mkdir(mine.c_str(), 0700), 0);
    WriteFile(mine + "/private", "the player's own");
    std::string out;
    if (c.hard) {
      // The kernel's protection keeps another user from linking to the player's file:
      // the link is made as the player, which is what that protection being off allows.
      ASSERT_EQ(link((mine + "/private").c_str(), (shared + "/" + c.planted).c_str()), 0);
    } else {
      ASSERT_EQ(RunCommand(AsOtherUser("ln -s " + Q(mine + "/private") + " " +
                                       Q(shared + "/" + c.planted)),
                           out),
                0);
    }

    EXPECT_EQ(Replay(shared, c.script, false, out), 3) << out;
    EXPECT_EQ(ReadFile(mine + "/private"), "the player's own") << out;
    if (c.hard) {
      struct stat st;
      EXPECT_EQ(stat((shared + "/" + c.planted).c_str(), &st), 0);
      EXPECT_EQ(st.st_nlink, 2u);
    } else if (std::string(c.planted) == "ZLAT1.NEW") {
      EXPECT_EQ(ReadFile(shared + "/ZLAT1.SAV").size(), 6995u)
          << out;  // the course was saved all the same
      EXPECT_FALSE(FileExists(shared + "/ZLAT1.NEW"));
    } else {
      EXPECT_TRUE(IsLink(shared + "/" + c.planted));
    }
  }
}

// A data directory installed read-only (files of mode 444) plays: only what the game
// writes needs a writable place. (A refused write gets the record layer's diagnostic,
// as for a link above.)
TEST(FileKindsInTheGame, ReadOnlyDataFilesPlay) {
  ASSERT_TRUE(HaveGameData());
  if (!OtherUserMissing().empty()) GTEST_SKIP() << OtherUserMissing();
  const std::string dir = MakeGameDir("read_only_data");
  SetWeeklyDisplays(dir, 0);
  for (const char* f : kDataFiles) ASSERT_EQ(chmod((dir + "/" + f).c_str(), 0444), 0) << f;
  // The player (the other user when the tests run as root, as the superuser may write
  // anything) may create his own files in the directory.
  GiveToOtherUser(dir);
  std::string out;
  // A new player starts a course, and the week menu comes up.
  EXPECT_EQ(Replay(dir, "{Enter}Иван{Enter}{Home}{Enter}{Enter}{screen}", true, out), 3) << out;
  EXPECT_NE(out.find("Главное меню"), std::string::npos) << out;
  EXPECT_EQ(out.find("повреждён"), std::string::npos) << out;
  EXPECT_EQ(out.find("RFILE"), std::string::npos) << out;
  EXPECT_EQ(ReadFile(dir + "/PLAYER.DAT").size(), 882u);
  // The parameter editor cannot rewrite the read-only SESSION.VAR; the game goes on.
  const std::string before = ReadFile(dir + "/SESSION.VAR");
  out.clear();
  EXPECT_EQ(Replay(dir, "{End}{Up}{Enter}{Enter}15{Enter}{Esc}{Enter}{screen}", true, out), 3)
      << out;
  EXPECT_NE(out.find("Меню игрока"), std::string::npos) << out;
  EXPECT_EQ(ReadFile(dir + "/SESSION.VAR"), before);
}
