/*
 * Message windows save the screen beneath them, wait for one key and put it back. ShowFileError
 * joins its strings and finds the column, then leaves the rest to ShowMessageBox. Colours are
 * looked up at each call, so nothing is kept here.
 */
#include "widgets/dialogs.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/cp866.h"
#include "core/game.h"
#include "textui/keys.h"
#include "textui/menus.h"
#include "textui/pc.h"
#include "textui/picfmt.h"
#include "textui/screen.h"

MenuColours BarColours() {
  return {RoleColour(kRoleText), RoleColour(kRoleMenuDisabled), RoleColour(kRoleMenuBarText),
          RoleColour(kRoleMenuBarBack)};
}

void ShowMessageBox(int row, int col, const char* text) {
  const int n = static_cast<int>(std::strlen(text));
  const int bottom = row + 4, right = col + n + 4;
  std::vector<uint8_t> saved(static_cast<size_t>(RectBytes(row, col, bottom, right)));
  const int window = RoleColour(kRoleWindow);
  popwin(WindowStep::kOpen, row, col, bottom, right, saved.data(), window);
  prtctr(row + 1, col + 2, n + 2, text, game.emphasisColour);
  prtctr(row + 3, col + 2, n + 2, "          ", RoleColour(kRoleMenuBarText));
  modscreen(CellPart::kBackground, row + 3, col + 2, row + 3, col + n + 2,
            RoleColour(kRoleMenuBarBack));
  ParkCursor();
  DosPutChar(kCharBell);
  // Keys typed ahead are dropped first, or one could close the window before it is read.
  kbflush();
  getkey();
  popwin(WindowStep::kClose, row, col, bottom, right, saved.data(), window);
}

void WeekHeading(int row, int col, int colour, int blanks) {
  std::string label = "Неделя"_cp;
  // A negative gap counts as none; cast to size_t it would become a huge length.
  label.append(static_cast<size_t>(blanks > 0 ? blanks : 0), ' ');
  prtat(row, col, label.c_str(), colour);
  picfmt("##", game.gameState.week, nullptr, colour);
}

void ShowFileError(const char* label, const char* name) {
  std::string text = std::string(label) + name;
  const int width = static_cast<int>(text.size()) + 5;
  // On 80 columns a 25-character text gives width 30 and spans columns 26 to 55.
  ShowMessageBox(12, width < kScreenCols ? (kScreenCols - width) / 2 + 1 : 1, text.c_str());
}
