#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/replay/replay.h"
#include "tests/support/replay_util.h"
#include "textui/pc.h"

TEST(ReplayScript, KeysBracesAndScreens) {
  struct Case {
    const char* script;
    std::vector<unsigned> keys;  // 0 stands for a {screen}
  } cases[] = {
      {"aЯ{Enter}", {'a', 0x9F, 0x1C0D}},
      {"{Esc}{Up}{F1}{F2}", {0x011B, 0x4800, 0x3B00, 0x3C00}},
      {"{{}x\n{screen}{Space}", {'{', 'x', 0, 0x3920}},
      {"{Bksp}{Del}{Tab}{PgDn}", {0x0E08, 0x0E7F, 0x0F09, 0x5100}},
      {"{#3D00}{#1e61}{#7}", {0x3D00, 0x1E61, 7}},
  };
  for (const Case& c : cases) {
    std::vector<ReplayStep> steps;
    std::string error;
    ASSERT_TRUE(ParseReplayScript(c.script, steps, error)) << c.script << ": " << error;
    std::vector<unsigned> got;
    for (const ReplayStep& s : steps) got.push_back(s.printScreen ? 0 : s.key);
    EXPECT_EQ(got, c.keys) << c.script;
  }
}

TEST(ReplayScript, BadScriptsAreRefusedWithTheLine) {
  const char* bad[][2] = {
      {"ok\n{Nope}", "line 2: unknown key {Nope}"},
      {"{Enter", "line 1: unclosed {"},
      {"€", "line 1: character not in code page 866: €"},
      {"{timed}", "line 1: {timed} at the end, without its key"},
      {"{timed}{screen}x", "line 1: {timed} stands before {screen}, not a key"},
      {"{timed}{timed}x", "line 1: {timed} stands before {timed}, not a key"},
      {"{#}", "line 1: unknown key {#}"},
      {"{#12345}", "line 1: unknown key {#12345}"},
      {"{#12g4}", "line 1: unknown key {#12g4}"},
  };
  for (const auto& b : bad) {
    std::vector<ReplayStep> steps;
    std::string error;
    EXPECT_FALSE(ParseReplayScript(b[0], steps, error)) << b[0];
    EXPECT_EQ(error, b[1]);
  }
}

TEST(ReplayScript, TimedMarksTheKeyAfterIt) {
  std::vector<ReplayStep> steps;
  std::string error;
  ASSERT_TRUE(ParseReplayScript("{timed}{Enter}{screen}a{timed}b", steps, error)) << error;
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_TRUE(steps[0].timed);
  EXPECT_EQ(steps[0].key, 0x1C0Du);
  EXPECT_FALSE(steps[1].timed);
  EXPECT_FALSE(steps[2].timed);
  EXPECT_TRUE(steps[3].timed);
  EXPECT_EQ(steps[3].key, unsigned('b'));
}

// Whatever a recording writes for a key reads back as that key: names, characters
// (Cyrillic, '{', the PC glyphs of control codes) and codes for the rest.
TEST(ReplayScript, NotationReadsBackAsTheSameKey) {
  const unsigned keys[] = {0x1C0D, 0x011B, 0x4800, 0x3B00, 0x3920, '{', '}',
                           'a',    'Z',    '5',    0x9F,   0xE0,   1,   10,
                           13,     0x1E61, 0x3D00, 0x5200, 0xFFFF, 0};
  for (unsigned k : keys) {
    for (bool timed : {false, true}) {
      std::string text = ReplayNotation(k, timed);
      std::vector<ReplayStep> steps;
      std::string error;
      ASSERT_TRUE(ParseReplayScript(text, steps, error)) << text << ": " << error;
      ASSERT_EQ(steps.size(), 1u) << text;
      EXPECT_EQ(steps[0].key, k) << text;
      EXPECT_EQ(steps[0].timed, timed) << text;
    }
  }
  EXPECT_EQ(ReplayNotation(0x1C0D), "{Enter}");
  EXPECT_EQ(ReplayNotation(0x9F, true), "{timed}Я");
  EXPECT_EQ(ReplayNotation(0x1E61), "{#1E61}");
}

// However a replay run ends (out of keys, or the game's exit), the process ends the
// ordinary way: exit handlers, the leak check among them, see every run.
TEST(ReplayEndDeathTest, RunsOutOfKeysThroughTheExitHandlers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [](bool gameExit) {
    std::freopen("/dev/null", "w", stdout);
    std::atexit([] { std::fputs("exit handlers ran\n", stderr); });
    static const std::vector<ReplayStep> steps;
    ReplayInstall(steps, false, true);
    if (gameExit) DosExit(1);
    BiosReadKey();
    std::_Exit(9);
  };
  EXPECT_EXIT(run(false), testing::ExitedWithCode(3), "exit handlers ran");
  EXPECT_EXIT(run(true), testing::ExitedWithCode(1), "exit handlers ran");
}

// The command line from outside: every refusal with its message on standard error,
// nothing on standard output, and exit status 2; a script that runs out of keys ends
// with 3, naming each diagnostic when asked to.
TEST(ReplayCommandLine, RefusalsAndDiagnosticsByteForByte) {
  ASSERT_TRUE(HaveGameData());
  const std::string usage = "usage: zlatovrat-replay SCRIPT [--attrs] [--mono] [--diagnostics]\n";
  struct Case {
    std::string args;
    int code;
    std::string err;
  } cases[] = {
      {"", 2, usage},
      {"--attrs --mono", 2, usage},
      {"--bogus", 2, usage},
      {"keys.txt other.txt", 2, usage},
      {"--bogus keys.txt", 2, usage},
      {"keys.txt --bogus", 2, usage},
      {"-x keys.txt", 2, usage},
      {"--diagnostics none.txt", 2, "zlatovrat-replay: cannot read none.txt\n"},
      {"bad.txt --attrs", 2, "zlatovrat-replay: bad.txt: line 2: unknown key {Nope}\n"},
      // A fresh directory's seed file is read before it was ever written.
      {"keys.txt --diagnostics", 3, "zlatovrat-replay: diagnostic: RFILE: get bad record num #1\n"},
      {"keys.txt", 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string dir = MakeGameDir("replay_command_line");
    WriteFile(dir + "/keys.txt", "{Esc}");
    WriteFile(dir + "/bad.txt", "x\n{Nope}");
    std::string out;
    const int code =
        RunCommand("cd '" + dir + "' && '" + ZV_REPLAY_BIN + "' " + c.args + " 2>err.txt", out);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(ReadFile(dir + "/err.txt"), c.err);
    EXPECT_EQ(out.empty(), c.code == 2) << out;
  }
}
