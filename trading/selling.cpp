/*
 * Sells part or all of one position and reports the result. SellAction loops over the list and the
 * quantity dialog until a valid quantity is given or the list is left, then hands slot and
 * quantity to SellTransaction. That one lets SettleSale change the record and the cash, prints the
 * returned figures, removes a sold-out slot and finally revalues the player. The slot is removed
 * only after the report is printed, because removal shifts the later positions down by one index.
 */
#include "trading/selling.h"

#include <cmath>
#include <cstring>

#include "core/cp866.h"
#include "core/game.h"
#include "core/tables.h"
#include "market/valuation.h"
#include "screens/player_panel.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/screen.h"
#include "trading/portfolio.h"
#include "trading/trade_money.h"
#include "widgets/dialogs.h"
#include "widgets/help_screens.h"
#include "widgets/quantity_window.h"

namespace {

constexpr const char* kMoney = "$#,###,###.##";
constexpr const char* kRule38 = "──────────────────────────────────────"_cp;

// An amount that lines up at the right of a 14-column field: a blank before it, or
// for a negative one parentheses around it, the ")" one column further right.
void PutSigned(double magnitude, bool negative, int colour) {
  char figure[16], text[24];
  picfmt(kMoney, std::fabs(magnitude), figure, colour);
  text[0] = negative ? '(' : ' ';
  std::strcpy(text + 1, figure);
  for (int pad = 14 - static_cast<int>(std::strlen(text)); pad > 0; --pad) putca(' ', colour);
  putsa(text, colour);
  if (negative) putca(')', colour);
}

void Label(int row, int col, const char* text) { prtat(row, col, text, game.textColour); }
void Money(double value) { picfmt(kMoney, value, nullptr, game.emphasisColour); }

}  // namespace

void SellTransaction(int slot, int q) {
  if (slot < 0 || slot >= kPositions) return;
  const int player = CurrentSlot();
  const int d = player == 0 ? 17 : 0;
  PlayerRecord& p = game.players[player];
  Position& pos = p.positions[slot];
  // Kind and stock are copied before the sale and limited to valid table indexes; a stock number
  // out of range becomes 0 and sells at price 0.
  const int kind = pos.kind <= kPut ? pos.kind : 0;
  const int s = pos.stock >= 1 && pos.stock <= kStocks ? pos.stock : 0;
  const int emphasis = game.emphasisColour;

  clrscr(RoleColour(kRoleBackground));
  box(kBoxDouble, RoleColour(kRoleFrame), 1, d + 9, 23, d + 58);
  hsep(kLineSingleOnDouble, 4, d + 9, d + 58, RoleColour(kRoleFrame));

  const double price = s != 0 ? game.gameState.quotes[s].price : 0.0;
  const double value = IsOption(kind) ? OptionValue(player, slot) : 0.0;
  // Changes the position and the cash at once; everything below only shows it. A long of 100
  // bought at 20 and sold at 25, with commission 0.01, loan 1000 and tax 0.3, gives V 2500, K 25,
  // R 1475, G 455, T 136.50 and A 1338.50.
  const SaleFigures f =
      SettleSale(p, slot, q, price, value, game.params.commissionRate, game.params.taxRate);

  prtat(2, d + 28, "Отчет о продаже"_cp, game.textColour);
  WeekHeading(3, d + 31, emphasis);
  Label(6, d + 27, "Фирма: "_cp);
  putsa(kCompanyNames[s], emphasis);
  Label(7, d + 22, " Тип бумаг: "_cp);
  putsa(kKindNames[kind], emphasis);
  Label(9, d + 22, "Количество:    "_cp);
  picfmt("#,###,###", q, nullptr, emphasis);
  if (IsOption(kind)) putsa(" лотов"_cp, emphasis);
  Label(10, d + 28, "Цена: "_cp);
  Money(IsOption(kind) ? f.u * 100 : f.u);
  if (IsOption(kind)) putsa(" за лот"_cp, emphasis);
  Label(11, d + 23, "Стоимость: "_cp);
  Money(f.V);
  Label(14, d + 20, "Комиссионные: "_cp);
  Money(f.K);
  Label(13, d + 25, " Кредит: "_cp);
  Money(f.L);
  Label(15, d + 25, "Выручка: "_cp);
  Money(f.R);
  Label(17, d + 27, "Налог: "_cp);
  // A loss makes the tax negative, shown in parentheses; since the tax is subtracted from the
  // amount received, it then adds to the cash.
  PutSigned(f.T, f.T < 0, emphasis);
  prtat(18, d + 14, kRule38, emphasis);
  // Closing a short is a purchase: what it cost replaces what it brought.
  if (kind == kShort) Label(15, d + 23, "Затрачено: "_cp);
  Label(19, d + 24, "Получено: "_cp);
  Money(f.A);
  prtat(20, d + 14, kRule38, emphasis);
  Label(21, d + 18, "Чистая прибыль: "_cp);
  // With a tax rate below 1 the net figure has the sign of the gain: a loss of 200 at rate 0.3
  // shows as (140.00).
  PutSigned(f.G - f.T, f.G < 0, emphasis);

  // After the removal pos refers to whatever moved into the slot, so it must not be used below.
  if (pos.quantity <= 0) RemoveSlot(slot, player);
  ValuePlayer(player);
  // The report began by clearing the whole screen, so the panel has to be drawn again.
  DrawPlayerPanel(player);
  ShowPlayerFigures(player);
  AnyKeyWait();
}

int AskSaleQuantity(int slot) {
  // A bad slot gives 0, which SellAction treats like an abandoned entry.
  if (slot < 0 || slot >= kPositions) return 0;
  const int d = CurrentSlot() == 0 ? 17 : 0;
  const int r = slot <= 7 ? 14 : 8;
  return AskQuantity({r, d + 13, d + 46, r + 2, d + 15, d + 13, 34, "  Введите количество:   "_cp},
                     CurrentPlayer().positions[slot].quantity);
}

SellOutcome SellAction() {
  if (UsedSlots(CurrentPlayer()) == 0) {
    ShowMessageBox(10, 24, "  Увы! Вам нечего продавать   "_cp);
    return SellOutcome::kNothingToSell;
  }
  bool keep = false;
  for (;;) {
    const ListChoice choice = PortfolioList(ListPurpose::kSell, keep);
    // From the second round on the list continues where it stood.
    keep = true;
    if (choice.end != ListEnd::kChosen) return SellOutcome::kLeft;
    const int slot = choice.slot;
    const int q = AskSaleQuantity(slot);
    if (q < 1) continue;
    // SettleSale subtracts the quantity unchecked, so a larger entry would leave the position
    // negative.
    if (q > CurrentPlayer().positions[slot].quantity) {
      ShowMessageBox(11, 34, "Такого кол-ва у Вас нет "_cp);
      continue;
    }
    SellTransaction(slot, q);
    return SellOutcome::kSold;
  }
}
