// What a real terminal (tmux) shows against the replay's grid for the same keys:
// every cell's glyph and colours on several screens, the monochrome rendering and
// the screen centred in a larger terminal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/replay_util.h"
#include "tests/tmux_util.h"

namespace {

constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The UTF-8 characters of a replay row.
std::vector<std::string> Chars(const std::string& row) {
  std::vector<std::string> out;
  for (size_t i = 0; i < row.size();) {
    size_t n = 1;
    while (i + n < row.size() && (static_cast<unsigned char>(row[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(row.substr(i, n));
    i += n;
  }
  return out;
}

std::string PaneText(const std::vector<std::vector<PaneCell>>& cells, int top, int left) {
  std::string text;
  for (int r = top; r < top + 25 && r < static_cast<int>(cells.size()); ++r) {
    for (int c = left; c < left + 80 && c < static_cast<int>(cells[r].size()); ++c) text += cells[r][c].glyph;
    text += '\n';
  }
  return text;
}

std::string ReplayText(const ReplayScreen& s) {
  std::string text;
  for (const std::string& row : s.rows) text += row + '\n';
  return text;
}

// The first cell whose colours differ from the replay's attributes, or "".
// With eight colours a bright foreground is its base colour in bold.
std::string ColourMismatch(const std::vector<std::vector<PaneCell>>& cells, const ReplayScreen& want,
                           bool sixteen) {
  for (int r = 1; r <= 25; ++r) {
    std::vector<std::string> glyphs = Chars(want.rows[r - 1]);
    for (int c = 1; c <= 80; ++c) {
      const PaneCell& got = cells[r - 1][c - 1];
      if (!got.known) continue;
      int attr = want.Attr(r, c), fg = attr & 15, bg = (attr >> 4) & 7;
      int wantFg = kAnsi[fg & 7] + (sixteen && fg >= 8 ? 8 : 0), wantBg = kAnsi[bg];
      const std::string& g = glyphs[c - 1];
      bool blank = g == " " || g == "\u00A0", solid = g == "█";
      std::string at = "row " + std::to_string(r) + " col " + std::to_string(c) + " '" + g + "': ";
      if (!blank && got.fg != wantFg)
        return at + "foreground " + std::to_string(got.fg) + " instead of " + std::to_string(wantFg);
      if (!blank && !sixteen && got.bold != (fg >= 8)) return at + "bold " + std::to_string(got.bold);
      if (!solid && got.bg != wantBg)
        return at + "background " + std::to_string(got.bg) + " instead of " + std::to_string(wantBg);
      if (got.reverse) return at + "reverse video";
    }
  }
  return "";
}

// Polls the pane until its 80x25 area at (top, left) shows the replay screen's text
// and `check` finds nothing wrong with its cells (a step may change colours alone, as
// a bar moving over a menu does). "" once it does, else what was last wrong; `cells`
// holds the last capture.
using CellCheck = std::function<std::string(const std::vector<std::vector<PaneCell>>&)>;
std::string WaitForScreen(const TmuxPane& p, const ReplayScreen& want, std::vector<std::vector<PaneCell>>& cells,
                          const CellCheck& check, int top = 0, int left = 0) {
  const std::string text = ReplayText(want);
  std::string wrong;
  TmuxWaitUntil(p, [&](const std::string&) {
    cells = TmuxCaptureCells(p);
    wrong = PaneText(cells, top, left) == text ? check(cells) : "the text differs";
    return wrong.empty();
  });
  return wrong;
}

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
  for (const char* env : {"", "TERM=xterm-256color", "TERM=xterm", "TERM=linux", "-i HOME=. TERM=xterm-256color"}) {
    Game game("colours", env);
    const TmuxPane& pane = game.pane;
    ASSERT_TRUE(TmuxToMainMenu(pane)) << env << "\n" << TmuxCapture(pane);
    for (size_t i = 0; i < std::size(steps); ++i) {
      const Step& s = steps[i];
      if (*s.tmuxKeys) TmuxKeys(pane, s.tmuxKeys);
      if (*s.text) {
        ASSERT_TRUE(TmuxWaitFor(pane, s.prompt)) << env << " step " << i << ":\n" << TmuxCapture(pane);
        TmuxText(pane, s.text);
        TmuxKeys(pane, "Enter");
      }
      const bool sixteen = !*env || std::string(env).find("256") != std::string::npos;
      std::vector<std::vector<PaneCell>> cells;
      ASSERT_EQ(WaitForScreen(pane, replay.screens[i], cells,
                              [&](const auto& got) { return ColourMismatch(got, replay.screens[i], sixteen); }),
                "")
          << env << " step " << i << ":\n" << TmuxCapture(pane) << "\nexpected:\n" << replay.screens[i].Dump();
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
          if (got.reverse != (bg == 3 || bg == 7)) return at + ": reverse video " + std::to_string(got.reverse);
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
        if (cells[r][c].glyph != " ") return at + ": '" + cells[r][c].glyph + "' outside the screen";
        if (cells[r][c].bg != -1) return at + " outside the screen is coloured";
      }
    return "";
  };
  std::vector<std::vector<PaneCell>> cells;
  EXPECT_EQ(WaitForScreen(pane, replay.screens[0], cells, centred, 7, 10), "") << TmuxCapture(pane);
}
