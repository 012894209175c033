#include "game/startup.h"

#include <cstddef>
#include <cstdint>

#include "core/cp866.h"
#include "core/data_files.h"
#include "core/game.h"
#include "core/records.h"
#include "game/main_menu.h"
#include "players/help_screens.h"
#include "textui/menus.h"
#include "textui/pc.h"
#include "textui/pictures.h"
#include "textui/rfile.h"
#include "textui/screen.h"
#include "textui/text_machine.h"

namespace {

// Reads record 1 of a record file into a record. A failed read (the record-file layer
// has printed its diagnostic) leaves the record as it was, rather than half read.
template <class Record, std::size_t Bytes>
bool ReadRecordFile(int slot, const char* name, Record& record) {
  uint8_t image[Bytes];
  rfile('o', slot, image, static_cast<int>(Bytes), name);
  bool read = rfile('g', slot, 1) == 0;
  rfile('c', slot);
  if (read) Decode(image, record);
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

// The display configuration with the data drive it names, the game parameters, and
// the display scheme.
void LoadConfiguration() {
  if (!ReadRecordFile<SetupRecord, kSetupRecordBytes>(1, DataFileName("SETUP.DAT"), game.setup))
    SetupFileDamaged();
  game.gameState.dataDrive = static_cast<int16_t>((game.setup.dataPathChar & 0xFF) - 64);
  ReadRecordFile<SessionParams, kSessionParamsBytes>(1, DataFileName("SESSION.VAR"), game.params);
  game.displayKind = game.setup.displayKind;
}

// A monochrome adapter cannot show the picture: it is put in text mode 2 instead.
void ShowOpeningPicture() {
  if (BiosGetVideoMode() == 7) {
    BiosSetVideoMode(2);
  } else {
    showpic(DataFileName("ZOP_DEM.PIC"), RoleColour(kRoleEmphasis));
  }
}

}  // namespace

void ResetProcessState() {
  game = World{};
  ResetTextMachine();
}

int ZlatovratMain() {
  SetHelpKeys(ShowHelp, ShowFirmLegend);
  RequireSetupFile();
  LoadConfiguration();
  ShowOpeningPicture();
  game.textColour = RoleColour(kRoleText);
  game.emphasisColour = RoleColour(kRoleEmphasis);
  MainMenu();
  clrscr(RoleColour(kRoleBackground));
  curset(17, 1);
  return 0;
}
