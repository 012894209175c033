/*
 * Shows the bankruptcy notice, waits for a key, then restarts the player in the same slot with new
 * cash and no holdings.
 */
#include "players/bankruptcy.h"

#include "core/cp866.h"
#include "core/data_files.h"
#include "core/game.h"
#include "players/starting_status.h"
#include "textui/menus.h"
#include "textui/pc.h"
#include "textui/pictures.h"
#include "textui/screen.h"
#include "widgets/help_screens.h"

void DeclareBankruptcy(int player) {
  if (player < 0 || player > 1) return;
  const int text = game.textColour;
  // The picture is skipped in mode 7, the BIOS monochrome text mode.
  if (BiosGetVideoMode() != 7) showpic(DataFileName("ZPOOR.PIC").c_str(), game.emphasisColour);
  clrscr(RoleColour(kRoleBackground));
  box(kBoxDouble, RoleColour(kRoleFrame), 6, 21, 18, 59);
  hsep(kLineSingleOnDouble, 11, 21, 59, RoleColour(kRoleFrame));
  prtctr(8, 1, 80, PlayerName(player), text);
  prtat(9, 24, "      ВЫ -- Б А Н К Р О Т  !!!   "_cp, text);
  prtat(13, 26, "  Для расчетов с кредиторами "_cp, text);
  prtat(14, 24, "  проданы все Ваши активы. Вам   "_cp, text);
  prtat(15, 24, "  присваивается статус Новичка и "_cp, text);
  prtat(16, 24, "выдаются $7,500. Играйте СНОВА !! "_cp, text);
  AnyKeyWait();

  PlayerRecord& p = game.players[player];
  p.status = 0;
  // Capital equals cash because the portfolio is emptied below; the month's opening cash moves
  // too, so the old losses do not count against the new start.
  p.capital = p.cash = p.monthStartCash = kRestartCapital;
  p.weekInterestEarned = p.weekInterestPaid = 0.0;
  p.monthInterestEarned = p.monthInterestPaid = 0.0;
  game.marginCall[player] = 0;
  ClearPortfolio(player);
  game.reportShown = 1;
}
