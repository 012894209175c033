#include "game/startup.h"

#include <cstddef>
#include <cstdint>

#include "core/cp866.h"
#include "core/data_files.h"
#include "core/game.h"
#include "core/records.h"
#include "game/main_menu.h"
#include "textui/menus.h"
#include "textui/pc.h"
#include "textui/pictures.h"
#include "textui/rfile.h"
#include "textui/screen.h"
#include "textui/text_machine.h"
#include "widgets/help_screens.h"

namespace {

// Reads record 1 of a record file into image; false when it could not be read whole
// (the record-file layer has printed its diagnostic).
bool ReadRecordFile(int slot, const char* name, uint8_t* image, int bytes) {
  rfile('o', slot, image, bytes, name);
  bool read = rfile('g', slot, 1) == 0;
  rfile('c', slot);
  return read;
}

// Without SETUP.DAT there are no colours to show anything in: the player is told, in
// plain grey, to insert the game disk, and the program ends.
void RequireSetupFile() {
  if (ffind(0, "SETUP.DAT", 1)) return;
  clrscr(-1);
  prtat(2, 1, "На диске А не найден SETUP.DAT  "_cp, 7);
  prtat(4, 1, "     Вставьте дискету с игрой      "_cp, 7);
  prtat(5, 1, "    в дисковод А:.     "_cp, 7);
  curset(7, 1);
  DosExit(1);
}

// A SETUP.DAT too short for its record would leave every colour 0, black on black:
// the player is told which file is damaged, in the same plain grey, and the program ends.
[[noreturn]] void SetupFileDamaged() {
  clrscr(-1);
  prtat(2, 1, "На диске А повреждён SETUP.DAT  "_cp, 7);
  prtat(4, 1, "     Вставьте дискету с игрой      "_cp, 7);
  prtat(5, 1, "    в дисковод А:.     "_cp, 7);
  curset(7, 1);
  DosExit(1);
}

// SESSION.VAR is opened only once SETUP.DAT has proved usable.
void LoadConfiguration() {
  uint8_t setup[kSetupRecordBytes], session[kSessionParamsBytes];
  if (!ReadRecordFile(1, DataFileName("SETUP.DAT").c_str(), setup, kSetupRecordBytes))
    TakeConfiguration(nullptr, nullptr);
  bool haveSession =
      ReadRecordFile(1, DataFileName("SESSION.VAR").c_str(), session, kSessionParamsBytes);
  TakeConfiguration(setup, haveSession ? session : nullptr);
}

// A monochrome adapter cannot show the picture: it is put in text mode 2 instead.
void ShowOpeningPicture() {
  if (BiosGetVideoMode() == 7) {
    BiosSetVideoMode(2);
  } else {
    showpic(DataFileName("ZOP_DEM.PIC").c_str(), RoleColour(kRoleEmphasis));
  }
}

}  // namespace

void TakeConfiguration(const uint8_t* setupImage, const uint8_t* sessionImage) {
  if (!setupImage) SetupFileDamaged();
  Decode(setupImage, game.setup);
  game.gameState.dataDrive = static_cast<int16_t>((game.setup.dataPathChar & 0xFF) - 64);
  // An unread SESSION.VAR leaves the parameters as they were, rather than half read.
  if (sessionImage) Decode(sessionImage, game.params);
  game.displayKind = game.setup.displayKind;
  game.textColour = RoleColour(kRoleText);
  game.emphasisColour = RoleColour(kRoleEmphasis);
}

void ResetProcessState() {
  game = World();  // not World{}: g++ 12 breaks down on that temporary of this size
  ResetTextMachine();
}

int ZlatovratMain() {
  SetHelpKeys(ShowHelp, ShowFirmLegend);
  RequireSetupFile();
  LoadConfiguration();
  ShowOpeningPicture();
  MainMenu();
  clrscr(RoleColour(kRoleBackground));
  curset(17, 1);
  return 0;
}
