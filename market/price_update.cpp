#include "market/price_update.h"

#include "core/cp866.h"
#include "core/game.h"
#include "market/market_init.h"
#include "market/valuation.h"
#include "textui/menus.h"
#include "textui/screen.h"

namespace {

constexpr int kWarningWeek = 87;

// Four weeks (88..91) are left: a window with an empty highlighted bar, a bell and one
// key.
void ShowLastWeeksWarning() {
  constexpr int kTop = 8, kLeft = 25, kBottom = 15, kRight = 55;
  uint8_t saved[RectBytes(kTop, kLeft, kBottom, kRight)];
  popwin(WindowStep::kOpen, kTop, kLeft, kBottom, kRight, saved, RoleColour(kRoleWindow));
  prtctr(9, 1, 80, "Внимание !"_cp, game.textColour);
  prtat(11, 27, "  Осталось только 4 недели "_cp, game.textColour);
  prtat(12, 31, " до окончания курса"_cp, game.textColour);
  prtat(14, 36, "          ", RoleColour(kRoleMenuBarText));
  modscreen(CellPart::kBackground, 14, 36, 14, 45, RoleColour(kRoleMenuBarBack));
  bell();
  kbflush();
  ParkCursor();
  getkey();
  popwin(WindowStep::kClose, kTop, kLeft, kBottom, kRight, saved, RoleColour(kRoleWindow));
}

}  // namespace

void UpdatePrices() {
  GameState& gs = game.gameState;
  game.actedThisWeek[0] = game.actedThisWeek[1] = 0;

  // The price of the week that ends enters the course's extremes.
  WidenPriceRanges();

  for (int i = 0; i < game.playerCount && i < 2; ++i) {
    if (!game.active[i]) continue;
    PlayerRecord& p = game.players[i];
    if (gs.week <= kWeeks) p.capitalHistory[gs.week] = CapitalDollars(p.capital);
    p.lastWeekCapital = p.capital;
  }

  // A week beyond the course (a damaged saved game, or one saved in its last week)
  // moves to the last week, which ends the course; one before it (a damaged game
  // only) to the first.
  gs.week = gs.week < 1 ? 1 : gs.week < kWeeks ? gs.week + 1 : kWeeks;
  SetWeekPrices(gs.week);
  for (int s = 1; s <= kStocks; ++s) game.optionPremium[s] = gs.quotes[s].price * kPremiumRate;

  if (gs.week == kWarningWeek) ShowLastWeeksWarning();
}
