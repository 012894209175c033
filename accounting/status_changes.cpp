/*
 * Compares a player's capital with the status thresholds and acts on a promotion. CheckStatus
 * picks the status reached, stores it and takes one of two ways: a lower status gets a
 * congratulation with a remark, while the top one gets its own screen and the player leaves the
 * course. Both screens hold up the caller until a key is pressed.
 */
#include "accounting/status_changes.h"

#include <cstring>

#include "core/cp866.h"
#include "core/data_files.h"
#include "core/game.h"
#include "core/tables.h"
#include "players/saved_games.h"
#include "textui/menus.h"
#include "textui/pc.h"
#include "textui/picfmt.h"
#include "textui/pictures.h"
#include "textui/screen.h"
#include "widgets/help_screens.h"

namespace {

constexpr int kTopStatus = 5;

// The pictures need a colour adapter.
void ShowPictureUnlessMono(const char* bareName) {
  // Mode 7 is the PC's monochrome text mode.
  if (BiosGetVideoMode() != 7) showpic(DataFileName(bareName).c_str(), game.emphasisColour);
}

// Remarks under a promotion, by the new status: what it opens, in our words, short
// enough for the 31 columns inside the frame.
constexpr const char* kRemarks[5] = {
    "",
    "Доступна покупка на маржу"_cp,
    "Доступны опционы \"Колл\""_cp,
    "Доступны опционы \"Пут\""_cp,
    "Доступна продажа \"Шорт\""_cp,
};

}  // namespace

void CheckStatus(int player) {
  if (player < 0 || player > 1) return;
  PlayerRecord& p = game.players[player];
  // The top threshold wins over the one-step rule, so that a million makes anybody
  // "Златоврат" at once, whatever his status.
  int reached = 0;
  if (p.capital >= kStatusThresholds[kTopStatus]) {
    reached = kTopStatus;
  } else if (p.status < kTopStatus && p.capital >= kStatusThresholds[p.status + 1]) {
    // Only the next threshold is tested: a player of status 1 whose capital passes those of 2 and
    // 3 becomes 2 now and 3 at the next call.
    reached = p.status + 1;
  }
  // Zero means no promotion; a fall in capital leaves the status as it is.
  if (reached == 0) return;
  p.status = static_cast<uint8_t>(reached);
  if (reached == kTopStatus) {
    ShowTopStatus(player);
    // LeaveCourse is given no index, so the player has to be made current first.
    game.currentPlayer = static_cast<int16_t>(player);
    LeaveCourse(false);
    return;
  }
  ShowStatusChanged(player, reached);
  game.reportShown = 1;
}

void ShowStatusChanged(int player, int status) {
  const int text = game.textColour;
  clrscr(BackColour());
  box(kBoxDouble, FrameColour(), 6, 24, 18, 56);
  hsep(kLineDouble, 9, 24, 56, FrameColour());
  prtat(7, 33, " ПОЗДРАВЛЯЕМ !!   "_cp, text);
  prtctr(8, 1, 80, PlayerName(player), text);
  prtat(11, 27, "    Ваш статус изменился.  "_cp, text);
  // Of the 39 characters that fit, the prefix takes 5 and status 1 adds a space, which leaves 33
  // for the longest status name.
  char line[40];
  std::strcpy(line, "Вы - "_cp);
  if (status == 1) std::strcat(line, " ");
  std::strcat(line, StatusName(status));
  prtctr(12, 1, 80, line, text);
  prtat(15, 35, " Успехов ! "_cp, text);
  if (status >= 1 && status <= 4) prtctr(16, 1, 80, kRemarks[status], text);
  AnyKeyWait();
}

void ShowTopStatus(int player) {
  const int text = game.textColour;
  game.reportShown = 1;
  ShowPictureUnlessMono("ZRICH.PIC");
  clrscr(BackColour());
  box(kBoxDouble, FrameColour(), 4, 20, 17, 59);
  hsep(kLineSingleOnDouble, 7, 20, 59, FrameColour());
  prtctr(5, 1, 80, "  ПОЗДРАВЛЯЕМ !!!  "_cp, text);
  prtctr(6, 1, 80, PlayerName(player), text);
  prtat(9, 27, "  Вы стали Златовратом ! "_cp, text);
  prtat(12, 29, "  Текущая неделя -  "_cp, text);
  picfmt("##", game.gameState.week, nullptr, text);
  prtat(14, 26, "  Сейчас Вы увидите, как   "_cp, text);
  prtat(15, 24, " вновь быстро стать Златовратом "_cp, text);
  AnyKeyWait();
}
