/*
 * Asks for a quantity in a pop-up window that shows the maximum for guidance, then restores the
 * screen and returns a whole number.
 */
#include "widgets/quantity_window.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/cp866.h"
#include "core/game.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/screen.h"

int AskQuantity(const QuantityWindow& w, int most) {
  const int bottom = w.top + 5;
  std::vector<uint8_t> saved(static_cast<size_t>(RectBytes(w.top, w.left, bottom, w.right)));
  const int window = RoleColour(kRoleWindow);
  popwin(WindowStep::kOpen, w.top, w.left, bottom, w.right, saved.data(), window);
  char figure[16], line[40];
  // In code page 866 this prefix takes 16 bytes; a six-character figure, the bracket and the
  // closing zero make 24 of the 40.
  std::strcpy(line, "(Максимальное:  "_cp);
  picfmt("##,###", most, figure, game.textColour);
  std::strcat(line, figure);
  std::strcat(line, ")");
  prtctr(w.top + 4, w.mostLeft, w.mostWidth, line, game.textColour);
  curset(w.fieldRow, w.fieldCol);
  const double entry = innum(w.prompt, 6, game.emphasisColour, RoleColour(kRoleFieldText),
                             RoleColour(kRoleFieldBack));
  popwin(WindowStep::kClose, w.top, w.left, bottom, w.right, saved.data(), window);
  // An entry of 2.9 gives 2; 0.9 gives 0.
  return entry >= 1 ? static_cast<int>(entry) : 0;
}
