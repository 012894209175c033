/*
 * Shows the current player's positions as a scrolling list and returns the slot picked with Enter.
 * PortfolioList owns the key loop: each key moves the cursor, then either two rows or the whole
 * window are redrawn, followed by the scroll mark and the info line. The window lives in
 * game.listTop, game.listCurrent and game.listBottom, which the drawing helpers read directly, so
 * these must be up to date before any helper is called. Because they outlast the call, a later
 * call can go on with the list still on screen.
 */
#include "trading/portfolio.h"

#include <algorithm>
#include <cstring>

#include "core/cp866.h"
#include "core/game.h"
#include "core/tables.h"
#include "market/valuation.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/screen.h"
#include "trading/trade_money.h"
#include "widgets/dialogs.h"

namespace {

constexpr int kVisible = 13;  // list rows 7..19
constexpr int kFirstRow = 7;
constexpr int kRules[5] = {7, 18, 29, 38, 47};
constexpr int kScrollHeight = 16;  // rows 4..19

// An out-of-range stock number gives a price of zero here and an empty ticker below, so the quote
// and name tables are not indexed outside 1..kStocks.
double StockPrice(int s) { return (s >= 1 && s <= kStocks) ? game.gameState.quotes[s].price : 0.0; }
const char* Ticker(int s) { return (s >= 1 && s <= kStocks) ? kTickers[s] : ""; }

// What the position would gain if closed at this week's price, before commission,
// loans and tax.
double PaperProfit(int slot) {
  // A long of 100 bought at 20 and now at 25 shows 500, and a short with the same figures shows
  // -500. Three option lots bought at 2.00 and now worth 2.50 show 0.50 * 3 * 100 = 150, as a lot
  // covers 100 shares.
  const Position& pos = CurrentPlayer().positions[slot];
  const double P = StockPrice(pos.stock), U = pos.unitCost;
  const float Q = static_cast<float>(pos.quantity);
  switch (pos.kind) {
    case kLong: return (P - U) * Q;
    case kShort: return (U - P) * Q;
    default: return (OptionValue(CurrentSlot(), slot) - U) * Q * 100;
  }
}

// Column b + 61, between the double rule and the right border, is kept for the scroll mark. Rows
// 23 and 24 are cleared too, though the box ends at row 22, since the sale prompt goes on row 23.
void DrawListFrame(int b) {
  const int f = FrameColour();
  zclr(1, b + 1, 24, b + 62, BackColour());
  box(kBoxDouble, f, 1, b + 1, 22, b + 62);
  vsep(kLineDouble, b + 60, 3, 20, f);
  for (int col : kRules) vsep(kLineSingleOnDouble, b + col, 3, 20, f);
  hsep(kLineDouble, 3, b + 1, b + 62, f);
  hsep(kLineSingleOnDouble, 20, b + 1, b + 62, f);
  hsep(kLineSingleOnDouble, 6, b + 1, b + 60, f);
  // Where the rules meet.
  for (int col : kRules) {
    prtat(3, b + col, "╤"_cp, f);
    prtat(6, b + col, "┼"_cp, f);
    prtat(20, b + col, "┴"_cp, f);
  }
  prtat(3, b + 60, "╦"_cp, f);
  prtat(20, b + 60, "╨"_cp, f);
}

void DrawHeadings(int b, ListPurpose purpose) {
  const int text = game.textColour;
  WeekHeading(2, b + 3, text);
  prtat(2, b + 27, "Портфель"_cp, text);
  prtat(4, b + 2, "Фирма"_cp, text);
  prtat(4, b + 11, "Тип"_cp, text);
  prtat(4, b + 19, "Количество"_cp, text);
  prtat(4, b + 30, "Текущая"_cp, text);
  prtat(5, b + 32, "Цена"_cp, text);
  prtat(4, b + 40, " Порог."_cp, text);
  prtat(5, b + 41, "Цена"_cp, text);
  prtat(4, b + 50, " Прибыль"_cp, text);
  prtat(5, b + 50, "       ", text);
  if (purpose == ListPurpose::kSell) prtat(23, b + 21, "Выберите вид продаж "_cp, text);
}

// One slot's row, highlighted when it is the current one.
void DrawSlotRow(int slot, int b) {
  // Holds only for slots from listTop to listBottom: with listTop 13, slot 15 lands on row 9.
  const int row = kFirstRow + slot - game.listTop;
  const int emphasis = game.emphasisColour;
  const Position& pos = CurrentPlayer().positions[slot];
  prtat(row, b + 3, Ticker(pos.stock), emphasis);
  prtctr(row, b + 8, 10, kKindLabels[pos.kind <= kPut ? pos.kind : 0], emphasis);
  curset(row, b + 19);
  picfmt("#,###,###", pos.quantity, nullptr, emphasis);
  curset(row, b + 30);
  picfmt("$###.##", StockPrice(pos.stock), nullptr, emphasis);
  if (IsOption(pos.kind)) {
    curset(row, b + 39);
    picfmt("$###.##", pos.strike, nullptr, emphasis);
  }
  curset(row, b + 48);
  picfmt("$##,###,###", PaperProfit(slot), nullptr, emphasis);
  // The colours are applied to cells already written, rules included, so this has to follow all
  // the printing of the row.
  if (slot == game.listCurrent) {
    modscreen(CellPart::kForeground, row, b + 2, row, b + 59, RoleColour(kRoleMenuBarText));
    modscreen(CellPart::kBackground, row, b + 2, row, b + 59, RoleColour(kRoleMenuBarBack));
  } else {
    modscreen(CellPart::kForeground, row, b + 2, row, b + 59, RoleColour(kRoleMenuDisabled));
    modscreen(CellPart::kBackground, row, b + 2, row, b + 59, -1);
  }
}

void DrawVisibleRows(int b) {
  // Clearing the whole window removes rows left over from a fuller page, but it also wipes the
  // vertical rules, which are therefore put back before the slots are drawn.
  zclr(kFirstRow, b + 2, kFirstRow + kVisible - 1, b + 59, BackColour());
  for (int col : kRules)
    for (int row = kFirstRow; row < kFirstRow + kVisible; ++row)
      prtat(row, b + col, "│"_cp, FrameColour());
  for (int slot = game.listTop; slot <= game.listBottom; ++slot) DrawSlotRow(slot, b);
}

// The mark beside the list that tells how far down position p of n lies.
void DrawScrollMark(int b, int p, int n) {
  zclr(4, b + 61, 19, b + 61, BackColour());
  const int h = kScrollHeight;
  int y;
  // The ends are pinned so that the first and last positions reach the ends of the track. Scaling
  // alone would put position 1 of 2 at step 8. In between, position 10 of 20 gives 16 / 20 * 10 +
  // 0.5, cut to step 8, which is row 11.
  if (n == 1 || p == 1) {
    y = 1;
  } else if (p == n) {
    y = h;
  } else {
    y = static_cast<int>((static_cast<double>(h) / n) * p + 0.5);
    if (y == 0) y = 1;
    if (y >= h) y = h;
  }
  prtat(y + 3, b + 61, "■"_cp, game.textColour);
}

// Both branches leave their last figure unappended; the shared strcat after them adds it. For a
// stock the purchase price is the slot's unit cost, an average if several purchases were merged.
void DrawInfoLine(int b) {
  const int slot = game.listCurrent;
  const Position& pos = CurrentPlayer().positions[slot];
  char line[96], figure[16];
  if (IsOption(pos.kind)) {
    std::strcpy(line, "Текущая цена опциона: "_cp);
    picfmt("$###.##", OptionValue(CurrentSlot(), slot), figure, 0);
    std::strcat(line, figure);
    std::strcat(line, "  Последняя неделя: "_cp);
    // An option bought in week 80 runs to week 106, which needs the three-digit picture.
    picfmt(pos.expiryWeek > 99 ? "###" : "##", pos.expiryWeek, figure, 0);
  } else {
    std::strcpy(line, " Цена покупки : "_cp);
    picfmt("$###.##", pos.unitCost, figure, 0);
    std::strcat(line, figure);
    std::strcat(line, "      Активы: "_cp);
    picfmt("###%", MarginEquity(slot, pos.stock), figure, 0);
  }
  std::strcat(line, figure);
  zclr(21, b + 2, 21, b + 60, BackColour());
  prtctr(21, b + 2, 58, line, game.textColour);
}

}  // namespace

// The list window in game is not adjusted here; PortfolioList checks it against the portfolio
// before going on with an old list.
void RemoveSlot(int slot, int player) {
  if (player < 0 || player > 1) return;
  RemoveSlotOf(game.players[player], slot);
}

ListChoice PortfolioList(ListPurpose purpose, bool keep) {
  const int n = UsedSlots(CurrentPlayer());
  if (n == 0) {
    ShowMessageBox(15, 27, " Ваш портфель пуст !  "_cp);
    return {ListEnd::kEmpty};
  }
  const int b = CurrentSlot() == 0 ? 18 : 0;
  // These are references into the game state, so every assignment below is at once visible to the
  // drawing helpers and survives the return.
  int& top = game.listTop;
  int& current = game.listCurrent;
  int& bottom = game.listBottom;
  // A list left by an earlier call goes on only while it still fits the portfolio.
  if (keep &&
      (current < top || current > bottom || bottom > n - 1 || top < 0 || game.listOffset != b))
    keep = false;
  game.listOffset = b;
  if (!keep) {
    top = 0;
    current = 0;
    bottom = std::min(kVisible - 1, n - 1);
    DrawListFrame(b);
    DrawHeadings(b, purpose);
    DrawVisibleRows(b);
    helpbar(kHelpBarChoose, RoleColour(kRoleHelpBarText), RoleColour(kRoleHelpBarBack));
    DrawInfoLine(b);
  }
  DrawScrollMark(b, current + 1, n);

  for (;;) {
    const int previous = current;
    bool paged = false;
    switch (menukey()) {
      // The window is left as it stands on return, which is what lets a caller come back with keep
      // true.
      case kMenuEnter: return {ListEnd::kChosen, current};
      case kMenuEsc: return {ListEnd::kEsc};
      case kMenuUp: --current; break;
      case kMenuDown: ++current; break;
      case kMenuHome: current = 0; break;
      case kMenuEnd: current = n - 1; break;
      case kMenuPgUp:
        // From top 13 and cursor 15 a page up gives 0 and 2. A window less than a page from the
        // start, say top 5, would go negative and snaps to slot 0 instead.
        if (top != 0) {
          top -= kVisible;
          current -= kVisible;
          if (top < 0) top = current = 0;
          paged = true;
        } else {
          current = 0;
        }
        break;
      case kMenuPgDn:
        // While bottom is short of the last slot the window is full, so top + 13 is still a used
        // slot. With 20 slots, top 0 and cursor 10, the page starts at 13 and the cursor stops at
        // 19.
        if (bottom != n - 1) {
          top += kVisible;
          current = std::min(current + kVisible, n - 1);
          paged = true;
        } else {
          current = n - 1;
        }
        break;
      default: break;
    }
    // Up and Down may have stepped one past either end; this must come before the cursor is used
    // as a slot index.
    current = std::clamp(current, 0, n - 1);
    if (paged) {
      bottom = std::min(top + kVisible - 1, n - 1);
      DrawVisibleRows(b);
    } else if (current == previous) {
      // A key that moves nothing, such as Up on the first slot, goes straight back to waiting
      // without a redraw.
      continue;
    } else if (current >= top && current <= bottom) {
      // The cursor has already moved, so redrawing the previous slot takes the bar off it and
      // redrawing the current one puts it on.
      DrawSlotRow(previous, b);
      DrawSlotRow(current, b);
    } else {
      // Scroll by the least amount that brings the current slot into view.
      top = current < top ? current : current - (kVisible - 1);
      // Stepping down from slot 12 to 13 with top 0 gives top 1 and bottom 13, provided slot 13
      // exists; bottom has to be recomputed before the rows are drawn.
      bottom = std::min(top + kVisible - 1, n - 1);
      DrawVisibleRows(b);
    }
    DrawScrollMark(b, current + 1, n);
    DrawInfoLine(b);
  }
}
