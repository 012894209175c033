/*
 * Fills the screen with a table of the week's stock prices and waits for a key. SummariseWeek
 * reduces the quotes to highs, lows and flags for each stock plus the totals; the table takes the
 * current and previous price straight from the quotes and the rest from that summary. Below it
 * come the counts, a legend and the sum and average change.
 */
#include "screens/price_summary.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/cp866.h"
#include "core/game.h"
#include "core/tables.h"
#include "screens/figures.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/screen.h"
#include "widgets/help_screens.h"

namespace {

void Figure(int row, int col, const char* picture, double value) {
  curset(row, col);
  picfmt(picture, value, nullptr, game.emphasisColour);
}

void DrawFrame() {
  const int frame = RoleColour(kRoleFrame);
  box(kBoxDouble, frame, 1, 11, 23, 67);
  hsep(kLineSingleOnDouble, 3, 11, 67, frame);
  hsep(kLineSingleOnDouble, 19, 11, 67, frame);
  for (int col : {20, 29, 37, 47, 57}) {
    vsep(kLineSingle, col, 1, 19, frame);
    prtat(1, col, "\xD1", frame);
    prtat(3, col, "\xC5", frame);
  }
}

}  // namespace

void ShowPriceSummary() {
  const int text = game.textColour, emphasis = game.emphasisColour;
  clrscr(RoleColour(kRoleBackground));
  DrawFrame();
  prtat(2, 13, "Высшая"_cp, text);
  prtat(2, 22, "Низшая"_cp, text);
  prtat(2, 31, "Акции"_cp, text);
  prtat(2, 40, "Цена"_cp, text);
  prtat(2, 49, "Прирост"_cp, text);
  prtat(2, 62, "%", text);

  const PriceSummary sum = SummariseWeek(game.gameState.quotes);
  // Quotes and summary rows are counted from 1. Stock 1 lands on row 4, and the rule at row 19
  // leaves room for 15.
  for (int s = 1; s <= kStocks; ++s) {
    const int row = s + 3;
    const Quote& q = game.gameState.quotes[s];
    const SummaryRow& r = sum.rows[s];
    Figure(row, 12, "$###.##", r.high);
    Figure(row, 21, "$###.##", r.low);
    prtat(row, 32, kTickers[s], emphasis);
    Figure(row, 38, "$###.##", q.price);
    if (r.newHigh) prtat(row, 46, "\x18", text);
    else if (r.newLow) prtat(row, 46, "\x19", text);
    // With a previous price of 40 and a price of 38 this is -2.00, and the next column is 100 * -2
    // / 38, about -5.3%, not -5%.
    Figure(row, 49, "-$##.##", q.price - q.previous);
    // Relative to this week's price, as the game has always shown it.
    Figure(row, 59, "-##.#%", 100 * (q.price - q.previous) / q.price);
  }

  Figure(20, 13, "##", sum.down);
  putsa(" Вниз "_cp, emphasis);
  Figure(20, 54, "##", sum.up);
  putsa(" Вверх "_cp, emphasis);
  if (sum.anyLow || sum.anyHigh) {
    std::string legend;
    if (sum.anyLow) legend += "\x19 Минимум"_cp;
    if (sum.anyLow && sum.anyHigh) legend += "   ";
    if (sum.anyHigh) legend += "\x18 Максимум"_cp;
    prtctr(20, 25, 24, legend.c_str(), text);
  }

  const double change = sum.sumPrice - sum.sumPrevious;
  // An unchanged sum counts as a gain. The word carries the sign, so the sum is formatted from its
  // absolute value: 500 falling to 497.5 reads as minus $2.5.
  const bool gain = sum.sumPrice >= sum.sumPrevious;
  char figure[16];
  picfmt("##.#", std::fabs(change), figure, emphasis);
  std::string line = "Сумма цен: "_cp;
  line += gain ? "плюс $"_cp : "минус $"_cp;
  line += figure;
  prtctr(21, 14, 55, line.c_str(), emphasis);

  picfmt("$###.##", change / kStocks, figure, emphasis);
  // The change still has its sign here, so the text is taken from the dollar on, which drops
  // anything picfmt put in front of it.
  const char* dollar = std::strchr(figure, '$');
  line = "    Средняя цена:"_cp;
  line += gain ? " плюс "_cp : " минус "_cp;
  line += dollar ? dollar : figure;
  prtctr(22, 11, 55, line.c_str(), emphasis);

  helpbar(kHelpBarAnyKey, RoleColour(kRoleHelpBarText), RoleColour(kRoleHelpBarBack));
  WaitKey();
}
