#include "widgets/help_screens.h"

#include <cstdint>

#include "core/cp866.h"
#include "core/data_files.h"
#include "core/game.h"
#include "core/tables.h"
#include "textui/menus.h"
#include "textui/pc.h"
#include "textui/screen.h"
#include "textui/textfile.h"
#include "widgets/dialogs.h"

namespace {

constexpr int kHelpBytes = 1500;  // only the start of a help file is shown
// Help text starts inside the frame at row 4, column 5. A text too long for the frame
// runs over it as laid out, but nothing is drawn beyond row 24 (row 25 is the key
// line) or column 80, so an over-long file cannot push the cursor off the screen.
constexpr int kHelpTop = 4, kHelpLeft = 5, kHelpBottom = 24, kHelpRight = 80;

}  // namespace

void ShowHelp() {
  int text = RoleColour(kRoleText);
  int frame = RoleColour(kRoleFrame);
  uint8_t saved[RectBytes(1, 1, 25, 80)];
  popwin(WindowStep::kOpen, 1, 1, 25, 80, saved, RoleColour(kRoleWindow));
  clrscr(RoleColour(kRoleBackground));
  box(kBoxDouble, frame, 1, 2, 23, 79);
  hsep(kLineSingleOnDouble, 3, 2, 79, frame);

  const char* bareName;
  if (game.helpContext == 1) {
    prtctr(2, 1, 80, "Меню Игрока"_cp, text);
    bareName = "PLAYER.HLP";
  } else {
    prtctr(2, 1, 80, " Меню    "_cp, text);
    bareName = "MAIN.HLP";
  }
  const std::string file = DataFileName(bareName);
  const char* name = file.c_str();
  uint8_t buf[kHelpBytes];
  int size = DosReadFile(name, buf, kHelpBytes);
  if (size < 0) {
    // In the main menu nothing is lost by ending, as the game always has. In a course
    // (whose saved file the restore has used up) the player is told and plays on.
    if (game.helpContext == 1) {
      curset(23, 1);
      putsa("О Ш И Б К А !!"_cp, text);
      putsa(name, text);
      DosExit(1);
    }
    popwin(WindowStep::kClose, 1, 1, 25, 80, saved, RoleColour(kRoleWindow));
    ShowFileError("О Ш И Б К А !!"_cp, name);
    return;
  }

  ShowHelpText(buf, size);

  clrrows(25, 25, RoleColour(kRoleHelpBarBack));
  prtctr(25, 1, 80, "  Нажмите любую клавишу  "_cp, RoleColour(kRoleHelpBarText));
  kbflush();
  getkeyup();
  popwin(WindowStep::kClose, 1, 1, 25, 80, saved, RoleColour(kRoleWindow));
}

void ShowHelpText(const uint8_t* buf, int size) {
  const int text = RoleColour(kRoleText);
  const int emphasis = RoleColour(kRoleEmphasis);
  if (size > kHelpBytes) size = kHelpBytes;
  int row = kHelpTop, col = kHelpLeft;
  bool heading = false;
  curset(row, col);
  for (int i = 0; i < size; ++i) {
    uint8_t b = buf[i];
    if (b == 13) {  // CR and the LF after it
      ++i;
      ++row;
      col = kHelpLeft;
      if (row <= kHelpBottom) curset(row, col);
      continue;
    }
    if (b == 26) break;  // Ctrl-Z ends the text
    // A line that starts with a non-blank is a heading: text colour up to its first
    // rule character, emphasis from there on; other lines are emphasis throughout.
    if (heading && b == 0xC4) heading = false;
    if (col == kHelpLeft) heading = (b != ' ');
    if (row <= kHelpBottom && col <= kHelpRight)
      putca(static_cast<char>(b), heading ? text : emphasis);
    ++col;
  }
}

void ShowFirmLegend() {
  int text = RoleColour(kRoleText);
  int window = RoleColour(kRoleWindow);
  uint8_t saved[RectBytes(4, 53, 22, 80)];
  popwin(WindowStep::kOpen, 4, 53, 22, 80, saved, window);
  hsep(kLineDouble, 6, 53, 80, window);
  prtat(5, 59, "Обозначения фирм"_cp, text);
  for (int s = 1; s <= 15; ++s) {
    prtat(6 + s, 55, kTickers[s], text);
    prtat(6 + s, 62, kCompanyNames[s], text);
  }
  prtat(22, 59, " Выход-клавиша "_cp, RoleColour(kRoleMenuBarText));
  modscreen(CellPart::kBackground, 22, 59, 22, 73, RoleColour(kRoleMenuBarBack));
  ParkCursor();
  kbflush();
  getkeyup();
  popwin(WindowStep::kClose, 4, 53, 22, 80, saved, window);
  ParkCursor();
}

void WaitKey() {
  ParkCursor();
  for (;;) {
    int k = kbdread();
    if ((k & 0xFF) != 0) return;
    if ((k >> 8) == kScanF1) ShowHelp();
    else if ((k >> 8) == kScanF2) ShowFirmLegend();
    else return;
  }
}

void AnyKeyWait() {
  helpbar(kHelpBarAnyKey, RoleColour(kRoleHelpBarText), RoleColour(kRoleHelpBarBack));
  WaitKey();
}
