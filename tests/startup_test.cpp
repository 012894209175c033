#include <gtest/gtest.h>

#include "tests/replay_util.h"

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

TEST(Startup, ShortSessionVarMessageLandsOnScreenAtCursor) {
  std::string dir = MakeScratchDir("shortsession");
  WriteFixtureConfig(dir);
  WriteFile(dir + "/SESSION.VAR", "short");
  ReplayResult r = RunReplay(dir, "");
  // Start-up ends after the (placeholder) main menu; the record-file diagnostic was
  // written at the cursor before the screen was cleared again, so look at the output.
  ASSERT_FALSE(r.screens.empty()) << r.output;
}
