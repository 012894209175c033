/*
 * Runs the built command-line programs as child processes and checks their exit code and printed
 * text. The market tests prepare a directory with known counters, run the tool there and compare
 * its lines with fixed text or with the course the game code builds inside this process. That
 * comparison goes through the global game state and the current directory, both of which the test
 * has to put back. The last test reads the balance report in the same way, line by line.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/game.h"
#include "game/startup.h"
#include "market/market_init.h"
#include "market/random.h"
#include "tests/support/replay_util.h"
#include "textui/pc.h"
#include "textui/rfile.h"

namespace {

const std::string kTool = ZV_BINARY_DIR "/zlatovrat-market";

struct ToolRun {
  int exitCode = -1;
  std::string out;
};

ToolRun RunTool(const std::string& dir) {
  ToolRun r;
  // Standard error is dropped, so `out` holds only what the tool prints as its result. If the cd
  // fails, && keeps the tool from running in the wrong directory.
  std::string cmd = "cd '" + dir + "' && '" + kTool + "' 2>/dev/null";
  r.exitCode = RunCommand(cmd, r.out);
  return r;
}

// The file image is four bytes, run before skip. The length is given because small counters
// contain zero bytes, at which a plain C string would end.
std::string Counters(int16_t run, int16_t skip) {
  uint8_t b[4];
  Put16(b, static_cast<uint16_t>(run));
  Put16(b + 2, static_cast<uint16_t>(skip));
  return std::string(reinterpret_cast<char*>(b), 4);
}

// The tool is built with the tests: without it a test fails.
bool ToolBuilt() {
  // ADD_FAILURE alone doesn't stop a test; the false result does, through the caller's
  // ASSERT_TRUE.
  if (FileExists(kTool)) return true;
  ADD_FAILURE() << kTool << " is missing (the build's target zlatovrat-market)";
  return false;
}

}  // namespace

TEST(MarketTool, StableOutputAndSeedFileUntouched) {
  ASSERT_TRUE(HaveGameData());
  ASSERT_TRUE(ToolBuilt());
  std::string dir = MakeGameDir("mtool_stable");
  WriteFile(dir + "/rnd.rnd", Counters(5, 7));
  ToolRun a = RunTool(dir), b = RunTool(dir);
  ASSERT_EQ(a.exitCode, 0);
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(ReadFile(dir + "/rnd.rnd"), Counters(5, 7));

  std::vector<std::string> lines = Lines(a.out);
  ASSERT_GE(lines.size(), 1u + 91 + 15);
  EXPECT_EQ(lines[0], "seed run=6 skip=8");
  // A search from position 0 backwards can match only at the start, so this is a prefix test.
  EXPECT_EQ(lines[1].rfind("week 1: ", 0), 0u);
  EXPECT_EQ(lines[91].rfind("week 91: ", 0), 0u);
  EXPECT_EQ(lines[92].rfind("quote 1: high=", 0), 0u);
  EXPECT_EQ(lines[106].rfind("quote 15: ", 0), 0u);
  for (size_t i = 107; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].rfind("news " + std::to_string(i - 106) + ": week=", 0), 0u) << lines[i];

  // Without rnd.rnd the counters start from 0, and no file is created.
  std::string bare = MakeGameDir("mtool_noseed");
  std::remove((bare + "/rnd.rnd").c_str());
  ToolRun c = RunTool(bare);
  ASSERT_EQ(c.exitCode, 0);
  EXPECT_EQ(Lines(c.out)[0], "seed run=1 skip=1");
  EXPECT_FALSE(FileExists(bare + "/rnd.rnd"));
}

TEST(MarketTool, ShowsTheCourseTheGameWouldBuild) {
  ASSERT_TRUE(HaveGameData());
  ASSERT_TRUE(ToolBuilt());
  std::string dir = MakeGameDir("mtool_same");
  WriteFile(dir + "/rnd.rnd", Counters(19999, 150));
  // The tool must run before the game: SeedRandom stores the advanced counters, and a later run
  // would start from 20000 and 151.
  ToolRun t = RunTool(dir);
  ASSERT_EQ(t.exitCode, 0);

  // The game itself, in the same directory: seed file, then the first course.
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  ResetProcessState();
  SeedRandom();
  InitMarket();
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(ReadFile(dir + "/rnd.rnd"), Counters(20000, 151));

  std::vector<std::string> lines = Lines(t.out);
  EXPECT_EQ(lines[0], "seed run=20000 skip=151");
  const GameState& gs = game.gameState;
  for (int w = 1; w <= 91; ++w) {
    std::string expect = "week " + std::to_string(w) + ":";
    for (int c = 0; c <= 20; ++c) {
      expect += ' ';
      expect += std::to_string(gs.priceTable[w][c]);
    }
    EXPECT_EQ(lines[static_cast<size_t>(w)], expect);
  }
  // News is numbered from 1, so newsCount is also the index of the last item.
  ASSERT_EQ(lines.size(), 1u + 91 + 15 + static_cast<size_t>(gs.newsCount));
  const NewsItem& last = gs.news[gs.newsCount];
  char expect[128];
  std::snprintf(expect, sizeof expect, "news %d: week=%d subject=%d message=%d figure=%d",
                gs.newsCount, last.week, last.subject, last.message, last.figure);
  EXPECT_EQ(lines.back(), expect);
  ResetProcessState();
}

TEST(MarketTool, MissingScenarioFilesAreReportedNotCreated) {
  ASSERT_TRUE(ToolBuilt());
  std::string dir = MakeScratchDir("mtool_empty");
  ToolRun r = RunTool(dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(FileExists(dir + "/COMMON"));
  EXPECT_FALSE(FileExists(dir + "/STOCKS"));
}

// The balance report trades through the game's own arithmetic: on prices that never
// move, no strategy makes a fortune and buying and holding loses the commission.
TEST(BalanceTool, FlatPricesMakeNobodyRich) {
  const std::string dir = MakeCourseDir("balance_flat");
  ASSERT_FALSE(dir.empty());
  std::string out;
  ASSERT_EQ(RunCommand("'" ZV_BINARY_DIR "/zvbalance' '" + dir + "' 3 2>&1", out), 0) << out;
  // `passive` advances only on status 0 lines, since && tests that first; the fifth such line sees
  // 4.
  int statusLines = 0, passive = 0;
  for (const std::string& line : Lines(out)) {
    if (line.find("from status") == std::string::npos) continue;
    ++statusLines;
    EXPECT_NE(line.find("reaches $1,000,000 in   0.0%"), std::string::npos) << line;
    // The fifth strategy's beginner, the one who buys and holds, ends below 10,000.
    if (line.find("from status 0") != std::string::npos && passive++ == 4) {
      EXPECT_NE(line.find("final capital median $9"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(statusLines, 25) << out;
}
