/*
 * Lets the player pick a firm from a list and shows its description until a key is pressed.
 * DescriptionMenu draws the list anew on each round because ShowDescription clears the screen. The
 * text comes from a record file, so OpenCourseFiles must have run before.
 */
#include "screens/descriptions.h"

#include <cstring>

#include "core/cp866.h"
#include "core/game.h"
#include "core/tables.h"
#include "screens/course_files.h"
#include "textui/menus.h"
#include "textui/rfile.h"
#include "textui/screen.h"
#include "widgets/dialogs.h"
#include "widgets/help_screens.h"

namespace {

constexpr int kLines = 15, kLineWidth = 50;

}  // namespace

void DescriptionMenu() {
  MenuEntry items[kStocks + 1] = {};
  for (int i = 0; i < kStocks; ++i) items[i] = MenuEntry{static_cast<int16_t>(5 + i), 31, 1};
  const int frame = RoleColour(kRoleFrame), text = game.textColour;
  const MenuColours c = BarColours();
  for (;;) {
    clrscr(BackColour());
    box(kBoxDouble, frame, 2, 24, 20, 56);
    hsep(kLineSingleOnDouble, 4, 24, 56, frame);
    prtctr(3, 1, 80, " Меню описаний  "_cp, text);
    for (int i = 0; i < kStocks; ++i) prtat(5 + i, 32, kCompanyNames[i + 1], text);
    prtat(23, 26, "Выберите нужное описание ... "_cp, text);
    helpbar(kHelpBarChoose, RoleColour(kRoleHelpBarText), RoleColour(kRoleHelpBarBack));

    int start = game.descriptionItem;
    if (start < 0 || start >= kStocks) start = 0;
    const MenuChoice m = DecodeMenu(menu(19, items, start, MenuMode::kChoose, c, ""));
    // Stored before the end is tested, so that leaving with Esc keeps the position too.
    game.descriptionItem = static_cast<int16_t>(m.item);
    if (m.end != MenuEnd::kEnter) return;
    // Items count from 0, stocks and their records from 1.
    ShowDescription(m.item + 1);
  }
}

void ShowDescription(int s) {
  clrscr(BackColour());
  uint8_t* rec = game.descriptionRecord;
  // A record that cannot be read shows blank rather than the previous firm's text.
  if (rfile('g', kDescriptionFile, s) != 0) std::memset(rec, ' ', sizeof game.descriptionRecord);
  const int frame = RoleColour(kRoleFrame);
  box(kBoxDouble, frame, 2, 12, 22, 69);
  hsep(kLineSingleOnDouble, 4, 12, 69, frame);
  if (s >= 1 && s <= kStocks) prtctr(3, 1, 80, kCompanyNames[s], game.textColour);
  for (int i = 0; i < kLines; ++i) {
    const char* from = reinterpret_cast<const char*>(rec + kLineWidth * i);
    // The record holds lines of 50 bytes with no separators, the third starting at byte 100; the
    // extra zeroed byte ends a line that fills its whole width.
    char line[kLineWidth + 1] = {};
    std::memcpy(line, from, kLineWidth);  // a NUL inside ends the line's text
    prtat(6 + i, 16, line, game.emphasisColour);
  }
  helpbar(kHelpBarAnyKey, RoleColour(kRoleHelpBarText), RoleColour(kRoleHelpBarBack));
  WaitKey();
}
