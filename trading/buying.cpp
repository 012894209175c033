/*
 * Takes one purchase from the price board to its report. BuyAction turns away a full portfolio,
 * then alternates between ChooseSecurity, which yields a board item number, and BuyTransaction,
 * which splits that number into stock and kind, asks for a quantity and changes the player's
 * record. The arithmetic comes from trading/trade_money.h; the code here feeds it the quotes,
 * status and week held in the global game state and shows the outcome. game.boardItem carries the
 * cursor from one attempt to the next, so the board has to be drawn once with keep false before it
 * can be reused.
 */
#include "trading/buying.h"

#include <cstring>

#include "core/cp866.h"
#include "core/game.h"
#include "core/tables.h"
#include "market/valuation.h"
#include "players/bankruptcy.h"
#include "screens/player_panel.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/screen.h"
#include "trading/trade_money.h"
#include "widgets/dialogs.h"
#include "widgets/help_screens.h"
#include "widgets/quantity_window.h"

namespace {

constexpr int kItems = 60;
// Groups start 13 columns apart, so a width of 12 fills a cell up to the rule beside it: group 1
// runs from b + 24 to b + 35, and the rule stands at b + 36.
constexpr int kItemWidth = 12;
constexpr const char* kNoMoney = "  У Вас не хватает денег   "_cp;

// Board column of an item's price: 0 Long, 1 Short, 2 Call, 3 Put.
int ItemColumn(int group, int b) { return 11 + 13 * group + b; }

// Which groups of the board a status may buy: Short from 4, Put from 3, Call from 2.
bool GroupEnabled(int group, int status) {
  switch (group) {
    case 0: return true;
    case 1: return status >= 4;
    case 2: return status >= 2;
    default: return status >= 3;
  }
}

// The long rules go first and the junction characters last, because each junction replaces a cell
// that a rule has already filled.
void DrawBoardFrame(int b) {
  const int f = FrameColour();
  zclr(1, b + 1, 24, b + 62, BackColour());
  box(kBoxDouble, f, 1, b + 1, 23, b + 62);
  vsep(kLineSingleOnDouble, b + 10, 3, 23, f);
  vsep(kLineDouble, b + 36, 3, 23, f);
  vsep(kLineSingleOnDouble, b + 23, 5, 23, f);
  vsep(kLineSingleOnDouble, b + 49, 5, 23, f);
  hsep(kLineDouble, 3, b + 1, b + 62, f);
  hsep(kLineSingle, 5, b + 10, b + 62, f);
  hsep(kLineSingleOnDouble, 7, b + 1, b + 62, f);
  // Where the rules meet.
  prtat(3, b + 10, "╤"_cp, f);
  prtat(3, b + 36, "╦"_cp, f);
  prtat(5, b + 10, "├"_cp, f);
  prtat(5, b + 23, "┬"_cp, f);
  prtat(5, b + 36, "╫"_cp, f);
  prtat(5, b + 49, "┬"_cp, f);
  prtat(5, b + 62, "╢"_cp, f);
  for (int col : {b + 10, b + 23, b + 49}) prtat(7, col, "┼"_cp, f);
  prtat(7, b + 36, "╫"_cp, f);
}

void DrawBoard(int b, int status) {
  const int text = game.textColour, emphasis = game.emphasisColour;
  const int disabled = RoleColour(kRoleMenuDisabled);
  DrawBoardFrame(b);
  WeekHeading(2, b + 3, text);
  prtat(2, b + 20, "Цены акций и опционов"_cp, text);
  prtat(4, b + 21, "Акция"_cp, text);
  prtat(4, b + 46, "Опцион"_cp, text);
  prtat(5, b + 3, "Фирма "_cp, text);
  prtat(6, b + 13, kKindLabels[kLong], emphasis);
  prtat(6, b + 25, kKindLabels[kShort], emphasis);
  prtat(6, b + 41, "Колл"_cp, emphasis);
  prtat(6, b + 54, "Пут"_cp, emphasis);
  constexpr int kPriceColumns[4] = {13, 26, 39, 51};
  for (int s = 1; s <= kStocks; ++s) {
    const int row = 7 + s;
    prtat(row, b + 4, kTickers[s], emphasis);
    for (int group = 0; group < 4; ++group) {
      // Call and Put show the same premium for a stock. Only their colour can differ: at status 2
      // Call is open while Put is still greyed.
      const double figure = group < 2 ? game.gameState.quotes[s].price : game.optionPremium[s];
      curset(row, b + kPriceColumns[group]);
      picfmt("$###.##", figure, nullptr, GroupEnabled(group, status) ? text : disabled);
    }
  }
  prtat(24, b + 17, "Выберите фирму и тип бумаг..."_cp, text);
}

}  // namespace

int BoardOffset() { return CurrentSlot() == 0 ? 18 : 0; }
int ReportOffset() { return CurrentSlot() == 0 ? 17 : 0; }

void BuyAction() {
  // This test also guarantees that PurchaseSlot finds a slot later on, since at least one is empty
  // for as long as the loop runs.
  if (UsedSlots(CurrentPlayer()) >= kPositions) {
    ShowMessageBox(11, 29, "Нет места в Портфеле"_cp);
    return;
  }
  bool keep = false;
  for (;;) {
    const int item = ChooseSecurity(keep);
    if (item < 0) return;
    if (BuyTransaction(item)) return;
    keep = true;  // the board stays, the cursor on the item just tried
  }
}

int ChooseSecurity(bool keep) {
  const int b = BoardOffset();
  const int status = CurrentPlayer().status;
  if (!keep) {
    DrawBoard(b, status);
    game.boardItem = 0;
  }
  // The extra last entry stays zeroed; a row of 0 ends the list.
  MenuEntry items[kItems + 1] = {};
  for (int i = 0; i < kItems; ++i) {
    const int group = i / 15;
    items[i] = MenuEntry{static_cast<int16_t>(7 + ItemStock(i)),
                         static_cast<int16_t>(ItemColumn(group, b)),
                         static_cast<int16_t>(GroupEnabled(group, status) ? 1 : 0)};
  }
  // Groups a status can never reach are left out of the list altogether; Short stays
  // in it, skipped, from "Спекулянт" on.
  if (status < 3) items[45].row = 0;
  // Ending the list at entry 15 leaves Long alone for status 0 and 1. Status 2 ends at 45 and has
  // Long, a skipped Short and Call; status 3 adds Put, and from 4 on Short opens as well.
  if (status < 2) items[15].row = 0;
  int start = game.boardItem;
  // Item 0 can always serve as the fallback, since Long is enabled for every status.
  if (start < 0 || start >= kItems || !items[start].enabled) start = 0;
  const MenuChoice m = DecodeMenu(menu(kItemWidth, items, start, MenuMode::kChoose,
                                       {game.textColour, RoleColour(kRoleMenuDisabled),
                                        RoleColour(kRoleMenuBarText), RoleColour(kRoleMenuBarBack)},
                                       ""));
  game.boardItem = static_cast<int16_t>(m.item);
  return m.end == MenuEnd::kEnter ? m.item : -1;
}

bool BuyTransaction(int item) {
  if (item < 0 || item >= kItems) return false;
  // Item 47, for example, is stock 47 % 15 + 1 = 3 of kind 47 / 15 + 1 = 4, the Put on board row
  // 10.
  const int s = ItemStock(item), kind = ItemKind(item);
  const int b = BoardOffset();
  const int player = CurrentSlot();
  PlayerRecord& p = CurrentPlayer();

  // The dialog stands diagonally opposite the price chosen.
  const bool lower = (item % 15) >= 7;
  // Stocks 8 to 15 stand on rows 15 to 22 and get the dialog at row 9; stocks 1 to 7 end at row 14
  // and get it at row 16.
  const int r = lower ? 9 : 16;
  const int k = (IsOption(kind) ? 7 : 29) + b;
  const int right = (IsOption(kind) ? 39 : 61) + b;
  zclr(24, 2, 24, 78, BackColour());

  const double P = game.gameState.quotes[s].price, premium = game.optionPremium[s];
  const float c = game.params.commissionRate;
  // With cash 1000, price 10 and commission 0.02, status 0 can pay for 1000 / 10.2, so 98 shares.
  // From status 1 on half the price is lent, and 1000 / 5.2 gives 192.
  const int most = MaxPurchase(kind, p.status, p.cash, P, premium, c);
  if (most < 1) {
    ShowMessageBox(r, k, kNoMoney);
    return false;
  }

  // Esc and an empty entry come back below 1.
  const int q =
      AskQuantity({r, k, right, r + 2, k + 2, k + 1, 31, "   Введите количество: "_cp}, most);
  if (q < 1) return false;
  // The maximum is an offer and not a limit, so the cost is worked out again from the quantity
  // actually typed and then held against the cash.
  const PurchaseCost cost = CostOfPurchase(kind, p.status, q, P, premium, c);
  const int slot = PurchaseSlot(p, kind, s, game.gameState.week);
  // The cash test comes first, so ApplyPurchase touches the record only when the money suffices.
  // When it returns false itself it has changed nothing, and both failures can share one message
  // and return to the board.
  if (!CashCovers(p.cash, cost.need) ||
      !ApplyPurchase(p, slot, kind, s, q, P, premium, game.gameState.week, cost.loan, c)) {
    ShowMessageBox(r, k, kNoMoney);
    return false;
  }

  ValuePlayer(player);
  // Tested after ValuePlayer has run on the changed portfolio. A bankrupt player gets no purchase
  // report.
  if (p.capital < 0) {
    DeclareBankruptcy(player);
    // The bankruptcy screen covered the panel, which the week menu will not redraw.
    DrawPlayerPanel(player);
    ShowPlayerFigures(player);
    return true;
  }
  ShowPlayerFigures(player);
  ShowBuyReport(slot, s, q, cost);
  return true;
}

// Must run after ApplyPurchase, because kind and unit cost are read back from the slot. The
// quantity and cost are those of this purchase alone, even when the slot already held more.
void ShowBuyReport(int slot, int s, int q, const PurchaseCost& cost) {
  if (slot < 0 || slot >= kPositions || s < 1 || s > kStocks) return;
  const int d = ReportOffset();
  const int text = game.textColour, emphasis = game.emphasisColour;
  const Position& pos = CurrentPlayer().positions[slot];
  const bool option = IsOption(pos.kind);
  constexpr const char* kMoney = "$#,###,###.##";

  // The cleared strip is 63 columns wide and covers the 62-column board at either offset: columns
  // 18 to 80 over a board at 19 to 80, or 1 to 63 over one at 1 to 62.
  zclr(1, d + 1, 24, d + 63, BackColour());
  box(kBoxDouble, FrameColour(), 4, d + 10, 21, d + 55);
  hsep(kLineSingleOnDouble, 7, d + 10, d + 55, FrameColour());
  prtat(5, d + 25, "Отчет о покупке"_cp, text);
  WeekHeading(6, d + 29, emphasis);
  prtat(9, d + 24, "Фирма: "_cp, text);
  putsa(kCompanyNames[s], emphasis);
  prtat(10, d + 19, " Тип бумаг: "_cp, text);
  putsa(kKindNames[pos.kind <= kPut ? pos.kind : 0], emphasis);
  prtat(12, d + 19, "Количество:    "_cp, text);
  picfmt("#,###,###", q, nullptr, emphasis);
  if (option) putsa(" лотов"_cp, emphasis);
  prtat(13, d + 25, "Цена:"_cp, text);
  // A stock's unit cost may be an average over several purchases, so the current quote is shown
  // instead. An option's unit cost is the premium just paid per share; 2.50 appears as 250.00 per
  // lot.
  picfmt(kMoney, option ? static_cast<double>(pos.unitCost) * 100 : game.gameState.quotes[s].price,
         nullptr, emphasis);
  if (option) putsa(" за лот"_cp, emphasis);
  prtat(14, d + 20, "Стоимость:"_cp, text);
  picfmt(kMoney, cost.value, nullptr, emphasis);
  prtat(16, d + 23, "Кредит:"_cp, text);
  picfmt(kMoney, cost.loan, nullptr, emphasis);
  prtat(17, d + 17, "Комиссионные:"_cp, text);
  picfmt(kMoney, cost.commission, nullptr, emphasis);
  prtat(18, d + 19, "─────────────────────────"_cp, emphasis);
  prtat(19, d + 20, "Затрачено: "_cp, text);
  // For 100 shares at 10 with commission 0.02 and half the price lent, this is 1000 + 20 - 500 =
  // 520.
  picfmt(kMoney, cost.value + cost.commission - cost.loan, nullptr, emphasis);
  AnyKeyWait();
}
