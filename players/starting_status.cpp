/*
 * Shows the table of statuses with their capital and kinds of investment, lets the current player
 * pick a row, and fills his record for a new course from it. ChooseStartingStatus runs the whole
 * screen; StatusRow places the text and the menu items alike, so the bar stays on its line. The
 * player's record is written only after the menu has ended with Enter, and ClearPortfolio then
 * empties his positions.
 */
#include "players/starting_status.h"

#include <cstring>

#include "core/cp866.h"
#include "core/game.h"
#include "core/tables.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/screen.h"

namespace {

constexpr int kStartingStatuses = 5;  // the top status is not offered

// Endings of "Покупка акций" by status: what each status may buy.
constexpr const char* kInvestmentKinds[kStartingStatuses] = {
    "ий с полной оплатой "_cp,
    "ий на маржу "_cp,
    "ий на маржу, опционов \"Колл\" "_cp,
    "ий на маржу, опционов \"Колл\" и \"Пут\""_cp,
    "ий на маржу, опционов \"Колл\" и \"Пут\", продажа акций \"Шорт\""_cp,
};

// Status 0 stands on row 7 and status 4 on row 19; the step of three leaves the row below free for
// a wrapped investment line.
int StatusRow(int status) { return 7 + 3 * status; }

}  // namespace

void ShowInvestmentKinds(int status, int colour) {
  if (status < 0 || status >= kStartingStatuses) return;
  int row = StatusRow(status);
  curset(row, 37);
  putsa("Покупка акций  "_cp, colour);
  // The text begins with the ending of "акций", over the heading's last four cells.
  int col = 48;
  // The text is cut by characters, not words: 28 of them fill columns 48 to 75, and the 29th goes
  // to column 40 of the next row.
  for (const char* p = kInvestmentKinds[status]; *p; ++p) {
    if (col > 75) {
      ++row;
      col = 40;
    }
    curset(row, col);
    putca(*p, colour);
    ++col;
  }
}

void ClearPortfolio(int player) {
  if (player < 0 || player > 1) return;
  for (Position& p : game.players[player].positions) {
    p.kind = kEmpty;
    p.stock = 0;
    p.expiryWeek = 0;
    p.strike = 0.0f;
    p.unitCost = 0.0f;
    p.marginLoan = 0.0f;
    p.quantity = 0;
  }
}

bool ChooseStartingStatus() {
  const int text = RoleColour(kRoleText);
  const int emphasis = RoleColour(kRoleEmphasis);
  const int current = CurrentSlot();
  PlayerRecord& player = game.players[current];

  // The menu gets no item count, so the zeroed entry after the last status has to end the list.
  MenuEntry items[kStartingStatuses + 1] = {};
  for (int i = 0; i < kStartingStatuses; ++i)
    items[i] = MenuEntry{static_cast<int16_t>(StatusRow(i)), 5, 1};

  clrscr(RoleColour(kRoleBackground));
  static constexpr int kColumns[2] = {20, 32};
  box(kBoxDouble, RoleColour(kRoleFrame), 1, 3, 22, 78, 2, kColumns);
  prtctr(2, 3, 75, "Статус игроков"_cp, text);
  prtat(4, 8, "Статус"_cp, text);
  prtat(4, 22, " Капитал "_cp, text);
  prtat(4, 44, "    Виды инвестиций     "_cp, text);
  for (int i = 0; i < kStartingStatuses; ++i) {
    prtat(StatusRow(i), 6, kStatusNames[i], text);
    curset(StatusRow(i), 22);
    picfmt("$###,###", kStatusThresholds[i], nullptr, emphasis);
    ShowInvestmentKinds(i, emphasis);
  }
  helpbar(kHelpBarChoose, RoleColour(kRoleHelpBarText), RoleColour(kRoleHelpBarBack));

  char prompt[80];
  // The zeroed buffer supplies the NUL that strncpy leaves out when the name fills its field;
  // strcat needs it to find the end.
  std::memset(prompt, 0, sizeof prompt);
  std::strncpy(prompt, player.name, sizeof player.name - 1);  // the name may lack its NUL
  std::strcat(prompt, ", выберите начальный статус "_cp);
  prtctr(23, 1, 80, prompt, text);

  int start = game.rememberedItem[0];
  if (start < 0 || start >= kStartingStatuses) start = 0;
  const MenuChoice m = DecodeMenu(menu(14, items, start, MenuMode::kChoose,
                                       {text, RoleColour(kRoleMenuDisabled),
                                        RoleColour(kRoleMenuBarText), RoleColour(kRoleMenuBarBack)},
                                       ""));
  const bool ended = m.end == MenuEnd::kEnter || m.end == MenuEnd::kEsc;
  // Esc remembers the bar position too, though it leaves the player's record alone.
  if (ended && m.item < kStartingStatuses) game.rememberedItem[0] = static_cast<int16_t>(m.item);
  if (m.end != MenuEnd::kEnter || m.item >= kStartingStatuses) return true;

  const int status = m.item;
  const double capital = kStatusThresholds[status];
  player.status = static_cast<uint8_t>(status);
  player.lastWeekCapital = capital;
  player.startCapital = capital;
  player.bestCapital = capital;
  // A fresh course holds no positions, so cash and capital start equal.
  player.cash = capital;
  player.monthStartCash = capital;
  player.monthInterestEarned = 0.0;
  player.monthInterestPaid = 0.0;
  player.weekInterestEarned = 0.0;
  player.weekInterestPaid = 0.0;
  // The loop wipes week 14 as well, so the first week's capital must be set after it.
  for (int w = 1; w <= kWeeks; ++w) player.capitalHistory[w] = 0;
  player.capitalHistory[14] = static_cast<int32_t>(capital);  // the first week of play
  player.capital = capital;
  ClearPortfolio(current);
  return false;
}
