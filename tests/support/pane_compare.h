// What a real terminal (a tmux pane) shows against the replay runner's grid for the
// same keys: the text of the 80x25 area and every cell's colours.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tests/support/replay_util.h"
#include "tests/support/tmux_util.h"

// The 80x25 area of the pane's cells at (top, left), rows of glyphs.
std::string PaneText(const std::vector<std::vector<PaneCell>>& cells, int top, int left);
// The replay screen's rows the same way.
std::string ReplayText(const ReplayScreen& s);

// The first cell whose colours differ from the replay's attributes, or "".
// With eight colours a bright foreground is its base colour in bold.
std::string ColourMismatch(const std::vector<std::vector<PaneCell>>& cells,
                           const ReplayScreen& want, bool sixteen);

// Polls the pane until its 80x25 area at (top, left) shows the replay screen's text
// and `check` finds nothing wrong with its cells (a step may change colours alone, as
// a bar moving over a menu does). "" once it does, else what was last wrong; `cells`
// holds the last capture.
using CellCheck = std::function<std::string(const std::vector<std::vector<PaneCell>>&)>;
std::string WaitForScreen(const TmuxPane& p, const ReplayScreen& want,
                          std::vector<std::vector<PaneCell>>& cells, const CellCheck& check,
                          int top = 0, int left = 0);
