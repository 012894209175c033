/*
 * Draws a one-screen summary of the current player's course and returns after a key. The upper box
 * sets starting, final and best capital side by side with the change between the first two; the
 * lower one names the status reached and the capital still needed for the next. Capital and status
 * are taken from the player's record as they stand, so they must be up to date before the call.
 */
#include "players/course_statistics.h"

#include <cstring>
#include <string>

#include "core/cp866.h"
#include "core/game.h"
#include "core/tables.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/screen.h"
#include "widgets/help_screens.h"

namespace {

constexpr const char* kMoney = "$##,###,###";

void Amount(int row, double value, int colour) {
  curset(row, 49);
  picfmt(kMoney, value, nullptr, colour);
}

}  // namespace

void ShowCourseStatistics() {
  PlayerRecord& p = CurrentPlayer();
  // The name is copied with strcpy below, so it has to end within its own field.
  p.name[sizeof p.name - 1] = 0;
  const int text = game.textColour, emphasis = game.emphasisColour;
  const int frame = RoleColour(kRoleFrame);

  clrscr(RoleColour(kRoleBackground));
  box(kBoxDouble, frame, 1, 17, 12, 64);
  hsep(kLineSingleOnDouble, 3, 17, 64, frame);
  box(kBoxDouble, frame, 14, 17, 23, 64);

  char line[80];
  std::strcpy(line, p.name);
  std::strcat(line, " Статистика курса"_cp);
  prtctr(2, 1, 80, line, text);
  prtat(5, 21, "Наивысший показатель в курсе"_cp, text);
  Amount(5, p.bestCapital, text);
  prtat(7, 29, "  Начальный капитал"_cp, text);
  Amount(7, p.startCapital, text);
  prtat(8, 30, "  Конечный капитал"_cp, text);
  Amount(8, p.capital, text);
  prtat(9, 22, std::string(39, '\xC4').c_str(), emphasis);

  double change = p.capital - p.startCapital;
  prtat(10, 29, " Капитал у"_cp, text);
  // The label has already printed the first letter both verbs share, and each branch adds the
  // rest. The sign moves into the verb: 40,000 falling to 25,000 shows as a decrease of 15,000.
  if (change >= 0) {
    putsa("величился"_cp, text);
  } else {
    putsa("меньшился"_cp, text);
    change = -change;
  }
  Amount(10, change, text);

  std::strcpy(line, " Ваш статус:  "_cp);
  std::strcat(line, StatusName(p.status));
  prtctr(16, 1, 80, line, text);
  prtat(18, 34, std::string(12, '\xC4').c_str(), emphasis);

  if (p.status == 5) {
    prtctr(20, 1, 80, "Вы завершили этот игровой курс Златовратом!"_cp, text);
  } else if (p.status < 5) {
    const int next = p.status + 1;
    std::strcpy(line, "Чтобы стать "_cp);
    std::strcat(line, next == 1 ? "  " : " ");
    std::strcat(line, kStatusNames[next]);
    std::strcat(line, "ом, Вам "_cp);
    prtctr(20, 1, 80, line, text);
    char amount[16];
    // The picture goes into a buffer here so that the sum can be joined to the sentence and
    // centred with it.
    picfmt(kMoney, kStatusThresholds[next] - p.capital, amount, text);
    std::strcpy(line, "нужно увеличить капитал на "_cp);
    std::strcat(line, amount);
    prtctr(21, 1, 80, line, text);
  }
  helpbar(kHelpBarAnyKey, RoleColour(kRoleHelpBarText), RoleColour(kRoleHelpBarBack));
  WaitKey();
}
