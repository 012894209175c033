#include "core/startup.h"

#include <cstdio>
#include <cstring>

#include "core/cp866.h"
#include "core/game.h"
#include "core/records.h"
#include "players/main_menu.h"
#include "textui/pc.h"
#include "textui/pictures.h"
#include "textui/rfile.h"
#include "textui/screen.h"

const char* DataFileName(const char* bareName) {
  static char buffer[80];
  char drive = static_cast<char>(game.setup.dataPathChar & 0xFF);
  std::snprintf(buffer, sizeof buffer, "%c%s", drive, bareName);
  return buffer + 1;  // the bare name: every file lives in the current directory
}

// Reads record 1 of a record file into a record. A failed read (the record-file layer
// has printed its diagnostic) leaves the record as it was, rather than half read.
template <class Record, std::size_t Bytes>
static void ReadRecordFile(int slot, const char* name, Record& record) {
  uint8_t image[Bytes];
  rfile('o', slot, image, static_cast<int>(Bytes), name);
  bool read = rfile('g', slot, 1) == 0;
  rfile('c', slot);
  if (read) Decode(image, record);
}

int ZlatovratMain() {
  // 1. Without SETUP.DAT nothing can be shown in the game's colours.
  if (!ffind(0, "SETUP.DAT", 1)) {
    clrscr(-1);
    prtat(2, 1, "На диске А не найден SETUP.DAT  "_cp, 7);
    prtat(4, 1, "     Вставьте дискету с игрой      "_cp, 7);
    prtat(5, 1, "    в дисковод А:.     "_cp, 7);
    curset(7, 1);
    DosExit(1);
  }
  // 2..4. Configuration and game parameters.
  ReadRecordFile<SetupRecord, kSetupRecordBytes>(1, DataFileName("SETUP.DAT"), game.setup);
  game.gameState.dataDrive = static_cast<int16_t>((game.setup.dataPathChar & 0xFF) - 64);
  ReadRecordFile<SessionParams, kSessionParamsBytes>(1, DataFileName("SESSION.VAR"), game.params);
  // 5. Display scheme.
  game.displayKind = game.setup.displayKind;
  // 6. A monochrome adapter gets text mode 2 and no picture.
  if (BiosGetVideoMode() == 7) {
    BiosSetVideoMode(2);
  } else {
    showpic(DataFileName("ZOP_DEM.PIC"));
  }
  // 7. Colours of the running scheme.
  game.textColour = RoleColour(kRoleText);
  game.emphasisColour = RoleColour(kRoleEmphasis);
  // 8. The shell.
  MainMenu();
  // 9. Normal end.
  clrscr(RoleColour(kRoleBackground));
  curset(17, 1);
  return 0;
}
