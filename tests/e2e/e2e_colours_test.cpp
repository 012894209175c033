// What a real terminal (tmux) shows against the replay's grid for the same keys:
// every cell's glyph and colours on several screens, the monochrome rendering and
// the screen centred in a larger terminal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/pane_compare.h"
#include "tests/support/replay_util.h"
#include "tests/support/tmux_util.h"

namespace {

// The main menu as the replay shows it: its timed waits run out, and the first key
// rings in the menu, which looks the same after it.
constexpr const char* kMenuAfterAKey = "x{screen}";

// The game in a pane of its own, on a fresh game directory, ended with the scope.
struct Game {
  TmuxPane pane;
  Game(const std::string& name, const std::string& env)
      : pane(TmuxStartGame(name, MakeGameDir("e2e_" + name), env)) {}
  ~Game() { TmuxKill(pane); }
};

struct Step {
  const char* replayKeys;  // in the replay notation
  const char* tmuxKeys;    // tmux key names
  const char* text;        // typed literally, with Enter, after the keys once the pane
  const char* prompt;      // shows this: an entry field drops the keys typed before it
};

class E2eColours : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(HaveGameData());
  }
};

}  // namespace

TEST_F(E2eColours, TerminalShowsTheReplayGridCellForCell) {
  // The main menu, F1, the catalogue with a player, the status table and the editor
  // with the bar on a switch.
  const Step steps[] = {
      {"x", "", "", ""},  // see kMenuAfterAKey: the terminal is in the main menu already
      {"{F1}", "F1", "", ""},
      {"x{Enter}Анна{Enter}", "x Enter", "Анна", "Введите Ваше имя"},
      {"{Home}{Enter}", "Home Enter", "", ""},
      {"{Esc}{End}{Up}{Enter}", "Escape End Up Enter", "", ""},
      {"{Down}{Down}{Down}{Down}", "Down Down Down Down", "", ""},
      {"{Right}", "Right", "", ""},
  };
  std::string script;
  for (const Step& s : steps) script += std::string(s.replayKeys) + "{screen}";
  ReplayResult replay = RunReplay(MakeGameDir("e2e_colours_replay"), script, true, false);
  ASSERT_GE(replay.screens.size(), std::size(steps)) << replay.output;  // and the final screen

  // tmux's own description, and descriptions that erase in colour
  // (xterm-256color) or have only eight colours (xterm, linux); the last with nothing
  // else in the environment, as after su -l or through ssh: a description that offers
  // the repeat code, which tmux honours only after an ASCII character.
  for (const char* env :
       {"", "TERM=xterm-256color", "TERM=xterm", "TERM=linux", "-i HOME=. TERM=xterm-256color"}) {
    Game game("colours", env);
    const TmuxPane& pane = game.pane;
    ASSERT_TRUE(TmuxToMainMenu(pane)) << env << "\n" << TmuxCapture(pane);
    for (size_t i = 0; i < std::size(steps); ++i) {
      const Step& s = steps[i];
      if (*s.tmuxKeys) TmuxKeys(pane, s.tmuxKeys);
      if (*s.text) {
        ASSERT_TRUE(TmuxWaitFor(pane, s.prompt)) << env << " step " << i << ":\n"
                                                 << TmuxCapture(pane);
        TmuxText(pane, s.text);
        TmuxKeys(pane, "Enter");
      }
      const bool sixteen = !*env || std::string(env).find("256") != std::string::npos;
      std::vector<std::vector<PaneCell>> cells;
      ASSERT_EQ(WaitForScreen(pane, replay.screens[i], cells,
                              [&](const auto& got) {
                                return ColourMismatch(got, replay.screens[i], sixteen);
                              }),
                "")
          << env << " step " << i << ":\n"
          << TmuxCapture(pane) << "\nexpected:\n"
          << replay.screens[i].Dump();
    }
  }
}

TEST_F(E2eColours, WithoutColoursOnlyTheBarsAreReverseVideo) {
  ReplayResult replay = RunReplay(MakeGameDir("e2e_mono_replay"), kMenuAfterAKey, true, true);
  ASSERT_GE(replay.screens.size(), 1u) << replay.output;
  const ReplayScreen& want = replay.screens[0];
  for (const char* env : {"TERM=vt100", "NO_COLOR=1"}) {
    Game game("mono", env);
    const TmuxPane& pane = game.pane;
    ASSERT_TRUE(TmuxToMainMenu(pane)) << env << "\n" << TmuxCapture(pane);
    // The menu bar (black on cyan) and the help bar (black on grey) are the only
    // dark-on-light cells of the main menu. With an empty catalogue "Модификация игры"
    // can be chosen (white), "Начало новой игры" cannot (grey): bold against plain.
    auto monochrome = [&](const std::vector<std::vector<PaneCell>>& cells) -> std::string {
      for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
          const PaneCell& got = cells[r - 1][c - 1];
          if (!got.known) continue;
          const std::string at = "row " + std::to_string(r) + " col " + std::to_string(c);
          int bg = (want.Attr(r, c) >> 4) & 7;
          if (got.reverse != (bg == 3 || bg == 7))
            return at + ": reverse video " + std::to_string(got.reverse);
          if (got.fg != -1 || got.bg != -1) return at + ": a colour";
        }
      if (!cells[14][10].bold) return "'" + cells[14][10].glyph + "' of row 15 is not bold";
      if (cells[4][10].bold) return "'" + cells[4][10].glyph + "' of row 5 is bold";
      return "";
    };
    std::vector<std::vector<PaneCell>> cells;
    EXPECT_EQ(WaitForScreen(pane, want, cells, monochrome), "") << env << "\n" << TmuxCapture(pane);
  }
}

TEST_F(E2eColours, LargerTerminalShowsTheScreenCentred) {
  ReplayResult replay = RunReplay(MakeGameDir("e2e_centred_replay"), kMenuAfterAKey, true, false);
  ASSERT_GE(replay.screens.size(), 1u) << replay.output;
  Game game("centred", "");
  const TmuxPane& pane = game.pane;
  ASSERT_TRUE(TmuxToMainMenu(pane)) << TmuxCapture(pane);
  TmuxResize(pane, 100, 40);
  // Everything around the screen is blank in the terminal's own colours.
  auto centred = [](const std::vector<std::vector<PaneCell>>& cells) -> std::string {
    if (cells.size() < 40) return std::to_string(cells.size()) + " rows";
    for (int r = 0; r < 40; ++r)
      for (int c = 0; c < 100 && c < static_cast<int>(cells[r].size()); ++c) {
        bool inside = r >= 7 && r < 32 && c >= 10 && c < 90;
        if (inside) continue;
        const std::string at = "row " + std::to_string(r) + " col " + std::to_string(c);
        if (cells[r][c].glyph != " ")
          return at + ": '" + cells[r][c].glyph + "' outside the screen";
        if (cells[r][c].bg != -1) return at + " outside the screen is coloured";
      }
    return "";
  };
  std::vector<std::vector<PaneCell>> cells;
  EXPECT_EQ(WaitForScreen(pane, replay.screens[0], cells, centred, 7, 10), "") << TmuxCapture(pane);
}
