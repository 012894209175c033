#include "accounting/margin_calls.h"

#include "core/cp866.h"
#include "core/game.h"
#include "core/tables.h"
#include "market/valuation.h"
#include "screens/player_panel.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/screen.h"
#include "trading/portfolio.h"
#include "trading/selling.h"
#include "trading/trade_money.h"
#include "widgets/help_screens.h"

namespace {

void Centred(int row, const char* text) { prtctr(row, 1, 80, text, game.textColour); }

void DrawNotice(int bottom, const char* title, int player) {
  const int frame = RoleColour(kRoleFrame);
  clrscr(BackColour());
  box(kBoxDouble, frame, 7, 22, bottom, 58);
  hsep(kLineSingleOnDouble, 10, 22, 58, frame);
  Centred(8, title);
  Centred(9, PlayerName(player));
}

double PriceOf(int s) { return (s >= 1 && s <= kStocks) ? game.gameState.quotes[s].price : 0.0; }
const char* CompanyOf(int s) { return (s >= 1 && s <= kStocks) ? kCompanyNames[s] : ""; }

// The margin calls of one player, who is the current one.
void CallPositions(int player) {
  PlayerRecord& p = game.players[player];
  for (int j = 0; j < kPositions;) {
    // The kind is read through the array, where the sanitizer build checks the index.
    if (!IsStockKind(p.positions[j].kind)) {
      ++j;
      continue;
    }
    Position& pos = p.positions[j];
    const float e = MarginEquity(j, pos.stock);
    if (e >= kCallLevel) {
      ++j;
      continue;
    }
    bell();
    game.reportShown = 1;
    const double need = MarginCallNeed(e, MarginValue(pos, PriceOf(pos.stock)));
    DrawNotice(20, "Отзыв кредита"_cp, player);
    if (p.cash >= need) {
      // Paying off part of the loan brings the equity back to half.
      p.cash = p.cash - need;
      pos.marginLoan = static_cast<float>(pos.marginLoan - need);
      char amount[16];
      picfmt("$##,###,###", need, amount, game.textColour);
      Centred(12, amount);
      Centred(14, "затрачены, чтобы по акциям "_cp);
      Centred(16, CompanyOf(pos.stock));
      Centred(18, "Ваши активы составили 50%"_cp);
      AnyKeyWait();
      ++j;
    } else {
      Centred(12, " Вам надо продать акции  "_cp);
      Centred(14, CompanyOf(pos.stock));
      Centred(16, "для восстановления "_cp);
      Centred(18, " 50%-ой доли в акциях  "_cp);
      AnyKeyWait();
      // The sale removes the slot; the next position moves into j and is looked at next.
      SellTransaction(j, pos.quantity);
      if (!(p.weekInterestPaid > p.cash)) game.marginCall[player] = 0;
    }
    clrscr(BackColour());
  }
}

}  // namespace

double MarginValue(const Position& pos, double price) {
  // A short of 100 shares opened at 40 with the price now 50 is worth (2 * 40 - 50) * 100 = 3,000.
  const double v = pos.kind == kLong ? price : 2 * static_cast<double>(pos.unitCost) - price;
  return v * pos.quantity;
}

// With equity at 25 percent and a value of 8,000 the need is (50 - 25) / 100 * 8,000 = 2,000.
double MarginCallNeed(float e, double W) { return (kRestoredLevel - e) / 100.0 * W; }

void MarginCalls() {
  const int16_t remembered = game.currentPlayer;
  for (int i = 0; i < 2; ++i) {
    if (!game.active[i]) continue;
    game.currentPlayer = static_cast<int16_t>(i);
    CallPositions(i);
  }
  game.currentPlayer = remembered;
}

void ForcedSales() {
  const int16_t remembered = game.currentPlayer;
  for (int i = 0; i < 2; ++i) {
    if (!game.active[i] || !game.marginCall[i]) continue;
    game.currentPlayer = static_cast<int16_t>(i);
    for (;;) {
      game.reportShown = 1;
      DrawNotice(18, "Вынужденная продажа"_cp, i);
      Centred(12, "Продайте акции "_cp);
      Centred(14, "или опционы для оплаты"_cp);
      Centred(16, "процентов "_cp);
      AnyKeyWait();
      DrawPlayerPanel(i);
      ShowPlayerFigures(i);
      // With nothing left to sell the request could never be met; the week's
      // bankruptcy check decides about the player next week.
      if (SellAction() == SellOutcome::kNothingToSell) break;
      if (game.players[i].cash >= 0) break;
    }
    clrscr(BackColour());
    game.marginCall[i] = 0;
  }
  game.currentPlayer = remembered;
}
