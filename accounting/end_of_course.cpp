/*
 * Closes the course: a framed notice waits for a key, then each of the two player slots that is
 * still active has its history updated and its statistics shown, one after the other.
 */
#include "accounting/end_of_course.h"

#include "core/cp866.h"
#include "core/game.h"
#include "players/catalogue.h"
#include "players/course_statistics.h"
#include "textui/menus.h"
#include "textui/screen.h"
#include "widgets/help_screens.h"

void EndCourse() {
  const int text = game.textColour, emphasis = game.emphasisColour;
  const int frame = RoleColour(kRoleFrame);
  clrscr(RoleColour(kRoleBackground));
  box(kBoxDouble, frame, 5, 25, 19, 57);
  hsep(kLineDouble, 9, 25, 57, frame);
  prtctr(7, 1, 80, "  Окончание курса "_cp, text);
  prtctr(11, 1, 80, "Закончился 91-недельный"_cp, emphasis);
  prtctr(12, 1, 80, "курс игры"_cp, emphasis);
  prtctr(13, 1, 80, "    Златоврат   "_cp, emphasis);
  prtctr(16, 1, 80, "   Нажмите клавишу для   "_cp, emphasis);
  prtctr(17, 1, 80, "  вызова отчета игрока "_cp, emphasis);
  helpbar(kHelpBarAnyKey, RoleColour(kRoleHelpBarText), RoleColour(kRoleHelpBarBack));
  WaitKey();

  for (int i = 0; i < 2; ++i) {
    if (!game.active[i]) continue;
    // The two calls below are given no index, so the player is made current first; currentPlayer
    // is not put back after the loop.
    game.currentPlayer = static_cast<int16_t>(i);
    UpdateHistory(false);
    ShowCourseStatistics();
  }
}
