#include "players/cheat_screen.h"

#include "core/cp866.h"
#include "core/game.h"
#include "market/valuation.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/screen.h"

namespace {

// An entry truncated toward zero when it lies in lo..hi, else 0. Esc (0.001) and an
// empty entry (0.002) truncate to 0; the range test comes first so that no entry
// reaches a conversion that could overflow.
int WholeEntry(double v, int lo, int hi) {
  if (!(v >= lo && v < hi + 1.0)) return 0;
  return static_cast<int>(v);
}

double Entry(const char* prompt, int length) {
  return innum(prompt, length, game.emphasisColour, RoleColour(kRoleFieldText),
               RoleColour(kRoleFieldBack));
}

}  // namespace

void CheatScreen() {
  if (getkey() != static_cast<unsigned char>(kCheatKey)) return;
  const int bg = RoleColour(kRoleBackground);
  clrscr(bg);
  curset(2, 1);
  if (int week = WholeEntry(Entry(" Новая неделя:  "_cp, 2), 1, kWeeks))
    game.gameState.week = static_cast<uint8_t>(week);

  for (int p = 0; p < game.playerCount && p < 2; ++p) {
    if (!game.active[p]) continue;
    PlayerRecord& player = game.players[p];
    clrscr(bg);
    prtat(1, 1, "Игрок  "_cp, game.emphasisColour);
    picfmt("#", p + 1, nullptr, game.textColour);
    curset(3, 1);
    if (int status = WholeEntry(Entry(" Номер Вашего нового статуса:  "_cp, 2), 1, 5))
      player.status = static_cast<uint8_t>(status);
    curset(5, 1);
    double cash = Entry("Количество денег:"_cp, 9);
    if (cash >= 1) player.cash = static_cast<float>(cash);
    ValuePlayer(p);
  }
}
