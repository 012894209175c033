/*
 * Paints one of two side panels in two passes. The first lays the frame and labels, the second
 * writes the name, status and money figures of a player record in the shared game state into the
 * rows left for them. Figures blank their own field first, so the second pass can be repeated
 * without redrawing the frame.
 */
#include "screens/player_panel.h"

#include "core/cp866.h"
#include "core/game.h"
#include "core/tables.h"
#include "textui/picfmt.h"
#include "textui/screen.h"

namespace {

constexpr int kSpan = 15;  // columns inside the frame

int Offset(int player) { return player == 1 ? 63 : 0; }

// A row of the span blanked, then the text centred on it.
void CentredFigure(int row, int x, const char* text) {
  prtat(row, x + 2, "               ", game.emphasisColour);
  prtctr(row, x + 2, kSpan, text, game.emphasisColour);
}

void Money(int row, int x, double value) {
  char text[16];
  picfmt("$##,###,###", value, text, game.emphasisColour);
  CentredFigure(row, x, text);
}

}  // namespace

void DrawPlayerPanel(int player) {
  if (player < 0 || player > 1) return;
  const int x = Offset(player);
  const int frame = RoleColour(kRoleFrame), text = game.textColour;
  box(kBoxDouble, frame, 1, x + 1, 23, x + 17);
  hsep(kLineDouble, 3, x + 1, x + 17, frame);
  // The rules leave rows 5, 8, 11, 14, 18 and 22 for the figures of ShowPlayerFigures, so a rule
  // moved here means a row moved there.
  for (int row : {6, 9, 12, 15, 19}) hsep(kLineSingleOnDouble, row, x + 1, x + 17, frame);
  prtat(4, x + 6, "Статус"_cp, text);
  prtat(7, x + 5, " Капитал "_cp, text);
  prtat(10, x + 5, "Наличные"_cp, text);
  prtat(13, x + 3, "Процент уплач."_cp, text);
  prtat(16, x + 6, "Процент"_cp, text);
  prtat(17, x + 6, " получ. "_cp, text);
  prtat(20, x + 5, "Изменение"_cp, text);
  prtat(21, x + 5, "за неделю"_cp, text);
}

void ShowPlayerFigures(int player) {
  if (player < 0 || player > 1) return;
  const int x = Offset(player);
  PlayerRecord& p = game.players[player];
  p.name[sizeof p.name - 1] = 0;  // a damaged record still gives a string
  prtctr(2, x + 2, kSpan, p.name, game.textColour);
  // modscreen recolours cells already on the screen, so it has to follow the name.
  if (player == game.currentPlayer) {
    modscreen(CellPart::kForeground, 2, x + 2, 2, x + 16, RoleColour(kRoleMenuBarText));
    modscreen(CellPart::kBackground, 2, x + 2, 2, x + 16, RoleColour(kRoleMenuBarBack));
  }
  CentredFigure(5, x, StatusName(p.status));
  Money(8, x, p.capital);
  Money(11, x, p.cash);
  Money(14, x, p.weekInterestPaid);
  Money(18, x, p.weekInterestEarned);
  // Worked out here, not stored: capital 10,019 after 10,000 last week gives 19.
  Money(22, x, p.capital - p.lastWeekCapital);
}
