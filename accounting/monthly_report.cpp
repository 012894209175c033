#include "accounting/monthly_report.h"

#include <cstdio>
#include <cstring>

#include "core/cp866.h"
#include "core/game.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/screen.h"
#include "widgets/help_screens.h"

namespace {

constexpr const char* kMoney = "$#,###,###.##";
constexpr int kValueColumn = 46;

void MoneyLine(int row, const char* label, double value) {
  prtat(row, 23, label, game.textColour);
  curset(row, kValueColumn);
  picfmt(kMoney, value, nullptr, game.textColour);
}

// An interest line: its label ending in "(", the annual rate as a percentage with one
// decimal and ")", and the month's interest.
void RateLine(int row, const char* label, float rate, double value) {
  MoneyLine(row, label, value);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%)", rate * 100.0);
  prtat(row, 23 + static_cast<int>(std::strlen(label)), text, game.textColour);
}

}  // namespace

void ShowMonthlyReport(int player) {
  if (player < 0 || player > 1) return;
  PlayerRecord& p = game.players[player];
  const int text = game.textColour, frame = RoleColour(kRoleFrame);
  game.reportShown = 1;
  clrscr(RoleColour(kRoleBackground));
  box(kBoxDouble, frame, 5, 20, 19, 61);
  hsep(kLineSingleOnDouble, 9, 20, 61, frame);
  prtctr(6, 1, 79, "Краткий отчет"_cp, text);
  prtctr(7, 1, 80, PlayerName(player), text);
  char month[24];
  std::snprintf(month, sizeof month, "%s%d", "Месяц "_cp, game.gameState.week / 4 + 1);
  prtat(8, 37, month, text);
  MoneyLine(11, "Начальный баланс"_cp, p.monthStartCash);
  RateLine(13, "Процент получ.  ("_cp, game.params.depositRate, p.monthInterestEarned);
  RateLine(14, "Процент уплач. ("_cp, game.params.marginRate, p.monthInterestPaid);
  // What is left of the month's change in cash once the interest is set apart.
  MoneyLine(15, "Сделки"_cp,
            p.cash - p.monthStartCash - p.monthInterestEarned + p.monthInterestPaid);
  MoneyLine(17, "Конечный баланс"_cp, p.cash);
  AnyKeyWait();
}
