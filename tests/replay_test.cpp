/*
 * Runs replay scripts through ParseReplayScript and checks both results: the steps of a good
 * script, and the exact error text of a refused one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textui/replay.h"

TEST(ReplayScript, KeysBracesAndScreens) {
  struct Case {
    const char* script;
    std::vector<unsigned> keys;  // 0 stands for a {screen}
  } cases[] = {
      {"aЯ{Enter}", {'a', 0x9F, 0x1C0D}},
      {"{Esc}{Up}{F1}{F2}", {0x011B, 0x4800, 0x3B00, 0x3C00}},
      {"{{}x\n{screen}{Space}", {'{', 'x', 0, 0x3920}},
      {"{Bksp}{Del}{Tab}{PgDn}", {0x0E08, 0x0E7F, 0x0F09, 0x5100}},
  };
  for (const Case& c : cases) {
    std::vector<ReplayStep> steps;
    std::string error;
    ASSERT_TRUE(ParseReplayScript(c.script, steps, error)) << c.script << ": " << error;
    std::vector<unsigned> got;
    // Screen steps become 0, so one list shows their place among the keys. The newline in the
    // third script adds nothing: its steps come out as '{', 'x', 0, 0x3920.
    for (const ReplayStep& s : steps) got.push_back(s.printScreen ? 0 : s.key);
    EXPECT_EQ(got, c.keys) << c.script;
  }
}

TEST(ReplayScript, BadScriptsAreRefusedWithTheLine) {
  const char* bad[][2] = {
      {"ok\n{Nope}", "line 2: unknown key {Nope}"},
      {"{Enter", "line 1: unclosed {"},
      {"€", "line 1: character not in code page 866: €"},
  };
  for (const auto& b : bad) {
    std::vector<ReplayStep> steps;
    std::string error;
    EXPECT_FALSE(ParseReplayScript(b[0], steps, error)) << b[0];
    EXPECT_EQ(error, b[1]);
  }
}
