/*
 * Draws the price board on a cleared screen and waits for a key. The frame and its junctions come
 * first, then the headings, then one row per stock read from the shared game state.
 */
#include "screens/prices.h"

#include "core/cp866.h"
#include "core/game.h"
#include "core/tables.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/screen.h"
#include "widgets/dialogs.h"
#include "widgets/help_screens.h"

namespace {

void Price(int row, int col, double value) {
  curset(row, col);
  picfmt("$###.##", value, nullptr, game.emphasisColour);
}

}  // namespace

void ShowPrices() {
  const int frame = RoleColour(kRoleFrame), text = game.textColour;
  clrscr(RoleColour(kRoleBackground));
  box(kBoxDouble, frame, 1, 9, 23, 72);
  hsep(kLineDouble, 3, 9, 72, frame);
  hsep(kLineSingleOnDouble, 7, 9, 72, frame);
  for (int col : {18, 33, 49}) {
    vsep(kLineSingleOnDouble, col, 3, 23, frame);
    // Set after the column line, which also passes row 7 and would overwrite a crossing drawn
    // earlier.
    prtat(7, col, "\xC5", frame);
  }
  // The option half has a rule of its own under "Пороговые цены", split by a column.
  hsep(kLineSingle, 5, 49, 72, frame);
  prtat(5, 72, "\xB6", frame);
  vsep(kLineSingle, 59, 5, 23, frame);
  prtat(23, 59, "\xCF", frame);
  prtat(7, 59, "\xC5", frame);

  WeekHeading(2, 11, text);
  prtat(2, 30, "Цены акций и опционов"_cp, text);
  prtat(5, 11, "Фирма"_cp, text);
  prtat(5, 21, "Цены акций"_cp, text);
  prtat(5, 35, "Цены опционов"_cp, text);
  prtat(4, 53, "Пороговые цены"_cp, text);
  prtat(6, 51, " Колл "_cp, text);
  prtat(6, 63, "  Пут"_cp, text);

  for (int s = 1; s <= kStocks; ++s) {
    // Stock 1 lands on row 8, and the bottom border at row 23 leaves room for 15.
    const int row = 7 + s;
    const double price = game.gameState.quotes[s].price;
    prtat(row, 12, kTickers[s], game.emphasisColour);
    Price(row, 22, price);
    Price(row, 38, game.optionPremium[s]);
    // The strikes are worked out from the current price, not stored: at $38 the call's is $43 and
    // the put's $33.
    Price(row, 50, price + 5);
    Price(row, 62, price - 5);  // below $5 the put's strike is negative, and shown so
  }
  helpbar(kHelpBarAnyKey, RoleColour(kRoleHelpBarText), RoleColour(kRoleHelpBarBack));
  WaitKey();
}
