/*
 * Takes lapsed options out of the players' portfolios. ExpireOptions scans each active player's
 * slots, opens the list screen at the first option whose week has come, prints a row for it,
 * credits the relief and removes the slot. The row moves on with each option listed, the slot
 * index only past positions that stay.
 */
#include "accounting/option_expiry.h"

#include <cstring>

#include "core/cp866.h"
#include "core/game.h"
#include "core/tables.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/screen.h"
#include "trading/portfolio.h"
#include "trading/trade_money.h"
#include "widgets/help_screens.h"

namespace {

// Rows 11 to 19 hold nine options; a tenth starts a new page at row 11.
constexpr int kFirstRow = 11, kLastRow = 19;  // the table's rows on one page

void DrawExpiryScreen(int player) {
  const int frame = RoleColour(kRoleFrame), text = game.textColour;
  clrscr(RoleColour(kRoleBackground));
  box(kBoxDouble, frame, 3, 12, 20, 68);
  for (int row : {6, 8, 10}) hsep(kLineSingleOnDouble, row, 12, 68, frame);
  for (int col : {22, 37, 54}) {
    vsep(kLineSingleOnDouble, col, 8, 20, frame);
    prtat(10, col, "┼"_cp, frame);
  }
  prtctr(4, 1, 80, "Окончание опциона"_cp, text);
  prtctr(5, 1, 80, PlayerName(player), text);
  prtctr(7, 1, 80, "  Истек срок действия опционов:  "_cp, text);
  prtat(9, 15, "Фирма"_cp, text);
  prtat(9, 25, "Количество"_cp, text);
  prtat(9, 40, " Порог. цена"_cp, text);
  prtat(9, 59, " Тип"_cp, text);
}

// The table is full: after a key the next page takes its place.
void NextPage() {
  AnyKeyWait();
  zclr(7, 14, 7, 66, -1);
  zclr(kFirstRow, 13, kLastRow, 26, -1);
  zclr(kFirstRow, 28, kLastRow, 48, -1);
  zclr(kFirstRow, 50, kLastRow, 67, -1);
  prtctr(7, 1, 80, "Это - окончившиеся опционы.."_cp, game.textColour);
}

void ShowExpired(const Position& pos, int row) {
  const int text = game.textColour;
  const int s = pos.stock >= 1 && pos.stock <= kStocks ? pos.stock : 0;
  prtat(row, 16, kTickers[s], text);
  char figure[16], lots[32];
  picfmt("#,###,###", pos.quantity, figure, text);
  std::strcpy(lots, figure);
  std::strcat(lots, " ");
  std::strcat(lots, "лотов"_cp);
  prtctr(row, 23, 14, lots, text);
  curset(row, 42);
  picfmt("$###.##", pos.strike, nullptr, text);
  prtat(row, 55, kKindNames[pos.kind], text);
}

}  // namespace

double ExpiryRelief(const Position& pos, float commission, float tax) {
  // Two lots at 3.00 give X = 2 * 3 * 100 = 600; with commission 0.02 and tax 0.3 the relief is
  // 0.3 * (12 + 600) = 183.60.
  const double X = pos.quantity * static_cast<double>(pos.unitCost) * 100;
  return tax * (commission * X + X);
}

void ExpireOptions() {
  const int16_t remembered = game.currentPlayer;
  for (int i = 0; i < 2; ++i) {
    if (!game.active[i]) continue;
    game.currentPlayer = static_cast<int16_t>(i);
    PlayerRecord& p = game.players[i];
    bool first = true;
    int row = kFirstRow;
    for (int j = 0; j < kPositions;) {
      // Read through the array, where the sanitizer build checks the index.
      if (!IsOption(p.positions[j].kind) || p.positions[j].expiryWeek != game.gameState.week) {
        ++j;
        continue;
      }
      const Position& pos = p.positions[j];
      if (first) {
        first = false;
        game.reportShown = 1;
        DrawExpiryScreen(i);
      } else if (row > kLastRow) {
        NextPage();
        row = kFirstRow;
      }
      ShowExpired(pos, row);
      // pos refers to slot j itself, so the row and the relief must be taken from it before
      // RemoveSlot changes that slot.
      p.cash = p.cash + ExpiryRelief(pos, game.params.commissionRate, game.params.taxRate);
      // The next position moves into slot j and is looked at next.
      RemoveSlot(j, i);
      ++row;
    }
    // first is still true when nothing lapsed; then no screen was drawn and there is nothing to
    // wait for.
    if (!first) AnyKeyWait();
  }
  game.currentPlayer = remembered;
}
