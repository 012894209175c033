/*
 * Paints the title screen and waits; the platform line comes from a variable, which a caller must
 * set before ShowTitle draws.
 */
#include "players/title_screen.h"

#include "core/cp866.h"
#include "core/game.h"
#include "textui/menus.h"
#include "textui/screen.h"

namespace {
const char* platformLine = "Версия для терминалов UTF-8"_cp;
}  // namespace

// Keeps the pointer, not a copy, so the text must live as long as the title may be shown.
void SetTitlePlatformLine(const char* cp866) { platformLine = cp866; }

void ShowTitle() {
  int text = RoleColour(kRoleText);
  int frame = RoleColour(kRoleFrame);
  clrscr(RoleColour(kRoleBackground));
  // The frames nest, leaving columns 19 to 62, the 44 in which the lines are centred.
  box(kBoxDouble, frame, 3, 14, 24, 67);
  box(kBoxSingle, frame, 4, 16, 23, 65);
  box(kBoxSingle, frame, 5, 18, 22, 63);
  prtctr(7, 19, 44, "ЗЛАТОВРАТ"_cp, text);
  prtctr(9, 19, 44, "Модель рынка ценных бумаг"_cp, text);
  prtctr(11, 19, 44, "Игра-модель биржевой торговли"_cp, text);
  prtctr(13, 19, 44, "Для одного или двух игроков:"_cp, text);
  prtctr(14, 19, 44, "пятнадцать акций пяти отраслей"_cp, text);
  prtctr(15, 19, 44, "и девяносто одна игровая неделя"_cp, text);
  prtctr(17, 19, 44, platformLine, text);
  prtctr(18, 19, 44, "Написана заново на C++20"_cp, text);
  prtctr(19, 19, 44, "2026 год"_cp, text);
  prtctr(20, 19, 44, "    ", text);
  ParkCursor();
  waitsecs(5);
}
