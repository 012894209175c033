#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/game.h"
#include "game/startup.h"
#include "tests/support/replay_util.h"
#include "textui/pc.h"
#include "textui/rfile.h"

TEST(Startup, MissingSetupShowsThreeLinesAndExitsWithOne) {
  std::string dir = MakeScratchDir("nosetup");
  ReplayResult r = RunReplay(dir, "{Enter}");
  ASSERT_EQ(r.exitCode, 1) << r.output;
  const ReplayScreen& s = r.Final();
  EXPECT_EQ(s.Text(2, 1, 32), "На диске А не найден SETUP.DAT  ");
  EXPECT_EQ(s.Text(4, 1, 35), "     Вставьте дискету с игрой      ");
  EXPECT_EQ(s.Text(5, 1, 23), "    в дисковод А:.     ");
  EXPECT_EQ(s.Attr(2, 1), 0x07);
  EXPECT_FALSE(FileExists(dir + "/SESSION.VAR"));
}

// A SETUP.DAT shorter than its record has no colours to show anything in: it is named
// as damaged in plain grey, before anything else is read or shown.
TEST(Startup, ShortSetupIsNamedAsDamagedAndExitsWithOne) {
  for (size_t length : {size_t{0}, size_t{kSetupRecordBytes - 1}}) {
    std::string dir = MakeScratchDir("shortsetup" + std::to_string(length));
    WriteFixtureConfig(dir);
    WriteFile(dir + "/SETUP.DAT", ReadFile(dir + "/SETUP.DAT").substr(0, length));
    ReplayResult r = RunReplay(dir, "{Enter}");
    ASSERT_EQ(r.exitCode, 1) << length << r.output;
    const ReplayScreen& s = r.Final();
    EXPECT_EQ(s.Text(2, 1, 32), "На диске А повреждён SETUP.DAT  ") << length;
    EXPECT_EQ(s.Text(4, 1, 35), "     Вставьте дискету с игрой      ");
    EXPECT_EQ(s.Attr(2, 1), 0x07);
    EXPECT_FALSE(s.RowHas(1, "RFILE")) << s.Dump();
    EXPECT_FALSE(FileExists(dir + "/rnd.rnd"));  // the run went no further
  }
}

// Start-up runs in a child process; the hooks report what the program had done at a
// given moment on stderr and end the child there.
namespace {

void RunStartupIn(const std::string& dir, const Backend& b) {
  if (chdir(dir.c_str()) != 0) _exit(9);
  ResetProcessState();
  PcInstall(b);
  ZlatovratMain();
  if (b.wait) b.wait(false);  // report also when the program ended without waiting
  _exit(0);
}

void ReportRows(int mode) {
  if (mode == 4) return;
  for (int r = 0; r < 4; ++r) std::fprintf(stderr, "row%d=[%s]\n", r + 1, ScreenRowUtf8(r).c_str());
  std::fprintf(stderr, "margin=%g\n", game.params.marginRate);
  _exit(0);
}

void ReportColours(bool) {
  std::fprintf(stderr, "drive=%d kind=%d text=%d emphasis=%d\n", game.gameState.dataDrive,
               game.displayKind, game.textColour, game.emphasisColour);
  _exit(0);
}

}  // namespace

// The half-read record is not taken: the parameters keep their values (zero).
TEST(StartupDeathTest, ShortSessionVarMessageLandsOnTheScreenAtTheCursor) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string dir = MakeScratchDir("shortsession");
  WriteFixtureConfig(dir);
  WriteFile(dir + "/SESSION.VAR", "short");
  Backend b;
  b.monochrome = true;  // its switch to text mode reports the screen as start-up left it
  b.videoMode = ReportRows;
  EXPECT_EXIT(RunStartupIn(dir, b), testing::ExitedWithCode(0),
              "row1=\\[ +\\]\nrow2=\\[RFILE: get error #1 +\\]\nrow3=\\[ +\\].*margin=0\n");
}

TEST(StartupDeathTest, SchemeAndDriveComeFromSetup) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string dir = MakeScratchDir("scheme");
  WriteFixtureConfig(dir);
  SetupRecord s = FixtureSetup();
  s.displayKind = 1;
  s.dataPathChar = 'A';
  uint8_t img[kSetupRecordBytes];
  Encode(s, img);
  WriteFile(dir + "/SETUP.DAT", std::string(reinterpret_cast<char*>(img), sizeof img));
  Backend b;
  b.monochrome = true;
  b.wait = ReportColours;  // the first wait comes after the colours are set
  EXPECT_EXIT(RunStartupIn(dir, b), testing::ExitedWithCode(0),
              "drive=1 kind=1 text=" + std::to_string(s.roles[kRoleText][1]) +
                  " emphasis=" + std::to_string(s.roles[kRoleEmphasis][1]));
}

TEST(Startup, MonochromeShowsNoPictureAndColourOpensIt) {
  std::string mono = MakeScratchDir("mono");
  WriteFixtureConfig(mono);
  RunReplay(mono, "", false, true);
  EXPECT_FALSE(FileExists(mono + "/ZOP_DEM.PIC"));  // never opened, so not created

  std::string colour = MakeScratchDir("colour");
  WriteFixtureConfig(colour);
  RunReplay(colour, "", false, false);
  EXPECT_TRUE(FileExists(colour + "/ZOP_DEM.PIC"));  // the open creates a missing file
}
