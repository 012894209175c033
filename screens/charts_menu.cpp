/*
 * Offers the price series in three columns and charts the two that the player picks. The item
 * index is also the series number: BuildItems lays the items out, DrawChooser prints the names
 * beside them, and ChartsMenu passes the indexes to ShowChart unchanged. Its outer loop redraws
 * the screen after a chart, while the inner one repeats the choice on the screen already there.
 */
#include "screens/charts_menu.h"

#include "core/cp866.h"
#include "core/game.h"
#include "core/tables.h"
#include "screens/graph.h"
#include "textui/menus.h"
#include "textui/screen.h"
#include "widgets/dialogs.h"

namespace {

constexpr int kItems = 1 + kIndustries + kStocks;
constexpr int kWidth = 21;

// Items in series order: the market, the industries three rows apart, the companies.
void BuildItems(MenuEntry* items) {
  items[0] = MenuEntry{6, 7, 1};
  for (int k = 1; k <= kIndustries; ++k)
    items[k] = MenuEntry{static_cast<int16_t>(3 + 3 * k), 31, 1};
  // The index doubles as the row: with five industries the first company is item 6 on row 6.
  for (int i = kIndustries + 1; i < kItems; ++i)
    items[i] = MenuEntry{static_cast<int16_t>(i), 55, 1};
  items[kItems] = MenuEntry{};
}

void DrawChooser(const MenuEntry* items) {
  const int text = game.textColour;
  clrscr(BackColour());
  const int columns[] = {29, 53};
  box(kBoxDouble, RoleColour(kRoleFrame), 1, 5, 21, 77, 2, columns);
  prtat(2, 36, "  Графики "_cp, text);
  prtat(4, 10, "Рынок в целом "_cp, text);
  prtat(4, 36, " Отрасли  "_cp, text);
  prtat(4, 61, "Компании "_cp, text);
  prtat(items[0].row, items[0].col + 1, "Рынок акций "_cp, text);
  for (int k = 1; k <= kIndustries; ++k)
    prtat(items[k].row, items[k].col + 1, kIndustryNames[k], text);
  for (int i = kIndustries + 1; i < kItems; ++i)
    prtat(items[i].row, items[i].col + 1, kCompanyNames[i - kIndustries], text);
  helpbar(kHelpBarChoose, RoleColour(kRoleHelpBarText), RoleColour(kRoleHelpBarBack));
}

MenuChoice Choose(MenuEntry* items, int start) {
  const MenuColours c = BarColours();
  if (start < 0 || start >= kItems) start = 0;
  return DecodeMenu(menu(kWidth, items, start, MenuMode::kChoose, c, ""));
}

}  // namespace

void ChartsMenu() {
  MenuEntry items[kItems + 1];
  BuildItems(items);
  for (;;) {
    DrawChooser(items);
    for (;;) {
      const int bg = BackColour(), text = game.textColour;
      zclr(23, 1, 23, 80, bg);
      // Removes the mark that a cancelled second choice has left beside the first series.
      for (int col : {6, 30, 54}) zclr(6, col, 20, col, bg);
      prtat(23, 25, "  Выберите первый график ...  "_cp, text);
      const MenuChoice first = Choose(items, game.chartItem);
      game.chartItem = static_cast<int16_t>(first.item);
      if (first.end != MenuEnd::kEnter) return;

      prtat(items[first.item].row, items[first.item].col - 1, "\x10", game.emphasisColour);
      zclr(23, 1, 23, 80, bg);
      prtat(23, 24, "  Выберите второй график ...   "_cp, text);
      // The bar starts on the first series, so a plain Enter picks it twice and gives one tall
      // chart.
      const MenuChoice second = Choose(items, first.item);
      if (second.end != MenuEnd::kEnter) {
        // The next first choice starts where the bar was left.
        game.chartItem = static_cast<int16_t>(second.item);
        continue;
      }
      ShowChart(first.item, second.item);
      break;
    }
  }
}
