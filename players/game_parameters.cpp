/*
 * Loads, stores and edits the four rates and four weekly display switches in game.params. The
 * editor loops over a menu: the chosen item number selects a label, a row and, through Parameter,
 * the field itself, so an accepted entry is in force immediately and the next pass redraws it. The
 * entry functions raise one shared changed flag, which decides whether the user is asked about
 * writing the file at the end. Reading and writing both go through a 32-byte encoded image of the
 * parameters.
 */
#include "players/game_parameters.h"

#include <cmath>
#include <cstring>

#include "core/cp866.h"
#include "core/data_files.h"
#include "core/game.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/rfile.h"
#include "textui/screen.h"
#include "widgets/dialogs.h"

namespace {

constexpr int kItems = 8;
// Both the display and the choice between EnterRate and EnterSwitch rest on this split, so a new
// rate has to go before the switches.
constexpr int kRateItems = 4;  // items 0..3 are rates, 4..7 weekly display switches

struct ParameterItem {
  const char* label;
  int row;
};

// The order must match the fields array in Parameter, since one index serves both. Row 12 is left
// blank between rates and switches.
constexpr ParameterItem kParameterItems[kItems] = {
    {"Процент на маржу "_cp, 8},  {"Процент по вкладам"_cp, 9},    {"Ставка комиссионных"_cp, 10},
    {"Ставка налога"_cp, 11},     {"График рынка акций"_cp, 13},   {"График отрасли"_cp, 14},
    {"Финансовый журнал"_cp, 15}, {"Сводка изменения цен"_cp, 16},
};

std::string SessionFileName() { return DataFileName("SESSION.VAR"); }

// Returns a reference, so assigning to the result changes game.params itself. The index is not
// checked and must be 0..7.
float& Parameter(int item) {
  SessionParams& p = game.params;
  float* fields[kItems] = {&p.marginRate,  &p.depositRate,     &p.commissionRate,
                           &p.taxRate,     &p.showMarketChart, &p.showIndustryChart,
                           &p.showJournal, &p.showPriceSummary};
  return *fields[item];
}

void ShowValues() {
  const int emphasis = RoleColour(kRoleEmphasis);
  for (int i = 0; i < kItems; ++i) {
    const float v = Parameter(i);
    if (i < kRateItems) {
      curset(kParameterItems[i].row, 44);
      // A value the picture cannot hold (a damaged file) shows as an overflow.
      double percent = std::isfinite(v) && std::fabs(v) < 1.0e6f ? v * 100.0 : 1.0e6;
      picfmt("##.#%", percent, nullptr, emphasis);
    } else {
      prtat(kParameterItems[i].row, 46, SwitchOn(v) ? " Да"_cp : "Нет"_cp, emphasis);
    }
  }
}

// A new rate from the entry line; false (with the bell) when the entry is refused.
bool EnterRate(int item, bool& changed) {
  char prompt[64] = "          ";
  std::strcat(prompt, kParameterItems[item].label);
  std::strcat(prompt, ": ");
  curset(21, 25);
  const float x = static_cast<float>(innum(prompt, 4, RoleColour(kRoleEmphasis),
                                           RoleColour(kRoleFieldText), RoleColour(kRoleFieldBack)));
  // Below 1 % also covers Esc (0.001) and an empty entry (0.002).
  if (!(x >= 1.0f)) return false;
  // Whole tenths of a percent; the rest of the entry is dropped, never rounded up.
  const float tenths = x * 10.0f;
  // An entry of 7.89 gives 78.9 tenths, cut to 78, and is stored as the fraction 0.078. An entry
  // of 50 gives exactly 0.5 and still passes the upper limit; 50.1 is refused before anything is
  // stored.
  const int whole = static_cast<int>(tenths);
  const float rate = static_cast<float>(whole / 10.0 / 100.0);
  if (rate > 0.5f) return false;
  // The flag is only ever raised, so changing a value and then putting it back still counts as a
  // change.
  if (rate != Parameter(item)) changed = true;
  Parameter(item) = rate;
  return true;
}

void EnterSwitch(int item, bool& changed) {
  const int text = RoleColour(kRoleText);
  char prompt[64] = "";
  std::strcat(prompt, kParameterItems[item].label);
  std::strcat(prompt, "-еженедельный показ?"_cp);
  prtat(21, 17, prompt, text);
  putsa("    Да   Нет"_cp, text);
  // The length places the bar on the words just printed. A prompt of 34 characters from column 17
  // puts the two answers at columns 55 and 60, and the bars start at 54 and 60.
  const int len = static_cast<int>(std::strlen(prompt));
  const int r = TwoItemMenu(21, len + 20, len + 26, kYesNoKeys, BarColours());
  if (r < 0) return;  // Esc
  const float value = r == 0 ? 1.0f : 0.0f;
  if (value != Parameter(item)) changed = true;
  Parameter(item) = value;
}

}  // namespace

// Record file 1 is also the catalogue's and is closed here, so this must not run while the
// catalogue is in use through it.
void ReadGameParameters() {
  uint8_t image[kSessionParamsBytes];
  Encode(game.params, image);
  // The image is handed over at opening and used by the later get, so it must stay alive until the
  // close.
  rfile('o', 1, image, kSessionParamsBytes, SessionFileName().c_str());
  int failed = rfile('g', 1, 1);
  rfile('c', 1);
  // A short or missing file would leave a partial record in the image.
  if (failed == 0) Decode(image, game.params);
}

void WriteGameParameters() {
  uint8_t image[kSessionParamsBytes];
  Encode(game.params, image);
  rfile('o', 2, image, kSessionParamsBytes, SessionFileName().c_str());
  rfile('p', 2, 1);
  rfile('c', 2);
}

void EditGameParameters() {
  const int text = RoleColour(kRoleText);
  const int emphasis = RoleColour(kRoleEmphasis);
  const int background = RoleColour(kRoleBackground);

  clrscr(background);
  static constexpr int kColumns[2] = {38, 54};
  box(kBoxDouble, RoleColour(kRoleFrame), 2, 12, 18, 69, 2, kColumns);
  prtctr(3, 1, 80, "Модификация игры"_cp, text);
  prtctr(5, 12, 27, "Параметры"_cp, text);
  prtctr(5, 38, 17, "Текущее знач."_cp, text);
  prtctr(5, 54, 16, "Диапазон"_cp, text);
  // menu() is passed no item count; the extra entry stays zeroed behind the eight real ones.
  MenuEntry items[kItems + 1] = {};
  for (int i = 0; i < kItems; ++i) {
    const ParameterItem& it = kParameterItems[i];
    items[i] = MenuEntry{static_cast<int16_t>(it.row), 13, 1};
    prtat(it.row, 14, it.label, text);
    prtat(it.row, 58, i < kRateItems ? "1% - 50%" : "Да   Нет"_cp, emphasis);
  }
  helpbar(kHelpBarChoose, RoleColour(kRoleHelpBarText), RoleColour(kRoleHelpBarBack));

  bool changed = false;
  int current = 0;
  for (;;) {
    ShowValues();
    clrrows(21, 21, background);
    prtctr(21, 1, 80, "Выберите пункт..."_cp, text);
    const MenuChoice m =
        DecodeMenu(menu(25, items, current, MenuMode::kChoose,
                        {text, RoleColour(kRoleMenuDisabled), RoleColour(kRoleMenuBarText),
                         RoleColour(kRoleMenuBarBack)},
                        ""));
    if (m.end != MenuEnd::kEnter || m.item >= kItems) break;
    // Remembered so that the bar comes back to the item just edited.
    current = m.item;
    clrrows(21, 21, background);
    if (current < kRateItems) {
      if (!EnterRate(current, changed)) bell();
    } else {
      EnterSwitch(current, changed);
    }
  }

  if (!changed) return;
  clrrows(21, 21, background);
  prtat(21, 19, " Вы хотите сохранить изменения ?       Да   Нет"_cp, text);
  // Answering no, or leaving with Esc, only skips the file: the edits stay in game.params for this
  // run.
  if (TwoItemMenu(21, 57, 63, kYesNoKeys, BarColours()) == 0) WriteGameParameters();
}
