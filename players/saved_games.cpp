#include "players/saved_games.h"

#include <cstring>

#include "core/cp866.h"
#include "core/data_files.h"
#include "core/game.h"
#include "core/records.h"
#include "market/valuation.h"
#include "players/catalogue.h"
#include "players/course_statistics.h"
#include "textui/dosfile.h"
#include "textui/menus.h"
#include "textui/pc.h"
#include "textui/rfile.h"
#include "textui/screen.h"
#include "widgets/dialogs.h"

static_assert(kSaveFileBytes == kPlayerRecordBytes + kGameStateBytes + kSessionParamsBytes);
static_assert(kSaveSpaceNeeded == kPlayerRecordBytes + kGameStateBytes);

namespace {

int Text() { return game.textColour; }
int Emphasis() { return game.emphasisColour; }
int Window() { return RoleColour(kRoleWindow); }

// ZLATn.NEW beside ZLATn.SAV: where a saved course is written before it takes the old
// one's place.
std::string PartialName(int slot) {
  std::string partial = SaveFileName(slot);
  partial.replace(partial.rfind('.'), 4, ".NEW");
  return partial;
}

void NoRoom() { ShowMessageBox(12, 24, "   Увы! Нет места на диске    "_cp); }

enum class SaveFile { kMissing, kUnreadable, kShort, kWhole };

// A saved-course file read whole into bytes (kSaveFileBytes). Only a file that is not
// there is missing: one that is there but cannot be opened is unreadable, and may be
// readable again once its permissions are put right.
SaveFile ReadSaveFile(int slot, uint8_t* bytes) {
  const std::string name = SaveFileName(slot);
  if (!ffind(0, name.c_str(), 1)) return SaveFile::kMissing;
  int h = DosOpenRead(name.c_str());
  if (h < 0) return SaveFile::kUnreadable;
  bool whole = DosRead(h, bytes, kSaveFileBytes) == kSaveFileBytes;
  DosClose(h);
  return whole ? SaveFile::kWhole : SaveFile::kShort;
}

void ClearSavedFlag(int slot) {
  CatalogueEntry e;
  ReadCatalogueRecord(slot, e);
  e.savedFlag = 'N';
  WriteCatalogueRecord(slot, e);
  game.slotSaved[slot] = 'N';
}

// A saved course whose flag was never written (the program stopped between the file
// and the catalogue) gets its flag back, with the history entry saving gives it, if
// it is the course of the slot's own player and of a week of the course.
void GiveFlagBack(int slot, const uint8_t* bytes) {
  CatalogueEntry e;
  if (!ReadCatalogueRecord(slot, e) || e.savedFlag != 'N') return;
  PlayerRecord player;
  GameState market;
  Decode(bytes, player);
  Decode(bytes + kPlayerRecordBytes, market);
  player.name[sizeof player.name - 1] = 0;
  if (player.catalogueSlot != slot || std::strncmp(player.name, e.name, sizeof player.name) != 0)
    return;
  if (market.week < 1 || market.week > kWeeks) return;
  e.week[0] = static_cast<uint8_t>(market.week);
  e.initial[0] = CapitalDollars(player.startCapital);
  e.final[0] = CapitalDollars(player.capital);
  e.status[0] = player.status;
  e.savedFlag = 'Y';
  e.pairNumber = 0;
  if (WriteCatalogueRecord(slot, e)) {
    game.slotSaved[slot] = 'Y';
    game.slotPair[slot] = 0;
  }
}

}  // namespace

SaveWrite WriteSavedCourse(int p) {
  const PlayerRecord& player = game.players[p == 1 ? 1 : 0];
  const std::string name = SaveFileName(player.catalogueSlot);
  const std::string partial = PartialName(player.catalogueSlot);
  // A partial file an earlier run left, even one that cannot be written, gives way.
  DosDelete(partial.c_str());
  int h = DosCreate(partial.c_str());
  if (h < 0) return SaveWrite::kCannotCreate;

  uint8_t record[kPlayerRecordBytes], market[kGameStateBytes], params[kSessionParamsBytes];
  Encode(player, record);
  Encode(game.gameState, market);
  Encode(game.params, params);
  bool ok = DosWrite(h, record, sizeof record) == static_cast<int>(sizeof record) &&
            DosWrite(h, market, sizeof market) == static_cast<int>(sizeof market) &&
            DosWrite(h, params, sizeof params) == static_cast<int>(sizeof params) && DosCommit(h);
  ok = DosClose(h) && ok;
  if (!ok) {
    DosDelete(partial.c_str());
    return SaveWrite::kDiskFull;
  }
  if (!DosRename(partial.c_str(), name.c_str())) {
    DosDelete(partial.c_str());
    return SaveWrite::kCannotCreate;
  }
  return SaveWrite::kWritten;
}

void ForgetSavedCourse(int slot) {
  ClearSavedFlag(slot);
  DosDelete(SaveFileName(slot).c_str());
}

void ReconcileSavedCourses() {
  for (int slot = 1; slot <= 9; ++slot) {
    DosDelete(PartialName(slot).c_str());
    if (game.slotSaved[slot] != 'N' && game.slotSaved[slot] != 'Y') continue;
    uint8_t bytes[kSaveFileBytes];
    const SaveFile file = ReadSaveFile(slot, bytes);
    if (game.slotSaved[slot] == 'Y' && file == SaveFile::kMissing) ClearSavedFlag(slot);
    if (game.slotSaved[slot] == 'N' && file == SaveFile::kWhole) GiveFlagBack(slot, bytes);
  }
}

void DecodeSavedCourse(const uint8_t* bytes, int p) {
  Decode(bytes, game.players[p]);
  Decode(bytes + kPlayerRecordBytes, game.gameState);
  Decode(bytes + kPlayerRecordBytes + kGameStateBytes, game.params);
  game.players[p].name[sizeof game.players[p].name - 1] = 0;  // a name must end
}

std::string SaveFileName(int slot) {
  char bare[] = "ZLAT0.SAV";
  bare[4] = static_cast<char>('0' + ((slot >= 1 && slot <= 9) ? slot : 0));
  return DataFileName(bare);
}

bool AskEndCourse() {
  uint8_t saved[RectBytes(9, 18, 14, 63)];
  popwin(WindowStep::kOpen, 9, 18, 14, 63, saved, Window());
  PlayerRecord& p = CurrentPlayer();
  p.name[sizeof p.name - 1] = 0;
  prtctr(10, 1, 80, p.name, Text());
  prtat(11, 20, "Вы хотите закончить данный игровой курс ? "_cp, Emphasis());
  prtat(13, 37, "Да   Нет"_cp, Emphasis());
  int answer = TwoItemMenu(13, 36, 42, kYesNoKeys, BarColours());
  popwin(WindowStep::kClose, 9, 18, 14, 63, saved, Window());
  return answer == 0;
}

bool AskSaveGame() {
  uint8_t saved[RectBytes(19, 18, 23, 63)];
  popwin(WindowStep::kOpen, 19, 18, 23, 63, saved, Window());
  prtat(21, 21, "Вы хотите сохранить эту игру ?   Да   Нет"_cp, Emphasis());
  int answer = TwoItemMenu(21, 53, 59, kYesNoKeys, BarColours());
  popwin(WindowStep::kClose, 19, 18, 23, 63, saved, Window());
  return answer == 0;
}

bool SaveGame() {
  if (dfree() < kSaveSpaceNeeded) {
    NoRoom();
    return false;
  }
  clrscr(RoleColour(kRoleBackground));
  box(kBoxDouble, RoleColour(kRoleFrame), 9, 28, 13, 54);
  prtat(11, 31, "Сохранение курса игры "_cp, Text());
  switch (WriteSavedCourse(CurrentSlot())) {
    case SaveWrite::kWritten: return true;
    case SaveWrite::kDiskFull:
      // The disk filled up while writing: the same answer as when it was full before.
      NoRoom();
      return false;
    case SaveWrite::kCannotCreate:
      // The game would end here, and with it the course the restore used up: the
      // player is told instead and may leave without saving or try again.
      ShowFileError("   ОШИБКА !   "_cp, SaveFileName(CurrentPlayer().catalogueSlot).c_str());
      return false;
  }
  return false;
}

void LeaveCourse(bool saved) {
  UpdateHistory(saved);
  if (saved) {
    CatalogueEntry e;
    ReadCatalogueRecordInCourse(CurrentPlayer().catalogueSlot, e);
    ShowHistory(e);
  } else {
    ShowCourseStatistics();
  }
  if (game.bothPlaying == 0) {
    game.courseOver = 1;
    return;
  }
  const int leaving = CurrentSlot();
  game.actedThisWeek[leaving] = 0;
  game.active[leaving] = 0;
  game.currentPlayer = static_cast<int16_t>(1 - leaving);
  game.bothPlaying = 0;
}

QuitOutcome QuitCourse() {
  if (!AskEndCourse()) return QuitOutcome::kDeclined;
  bool saved = AskSaveGame();
  if (saved && !SaveGame()) return QuitOutcome::kSaveFailed;
  LeaveCourse(saved);
  return QuitOutcome::kLeft;
}

PartnerAnswer AskPlayAgainst(int slot) {
  CatalogueEntry partner;
  ReadCatalogueRecord(slot, partner);
  uint8_t saved[RectBytes(16, 31, 23, 50)];
  popwin(WindowStep::kOpen, 16, 31, 23, 50, saved, Window());
  prtat(17, 34, "  Вы хотите  "_cp, Emphasis());
  prtat(18, 34, "играть против"_cp, Emphasis());
  prtctr(19, 1, 80, partner.name, Text());
  prtat(20, 38, "снова?"_cp, Emphasis());
  prtat(22, 38, "Да  Нет"_cp, Text());
  int answer = TwoItemMenu(22, 37, 42, kYesNoKeys, BarColours());
  popwin(WindowStep::kClose, 16, 31, 23, 50, saved, Window());
  if (answer < 0) return PartnerAnswer::kCancelled;
  return answer == 0 ? PartnerAnswer::kYes : PartnerAnswer::kNo;
}

RestoreOutcome ReadBackSavedCourse() {
  int slots[2] = {ChoosePlayer(ChooseFor::kSavedCourse, Seat::kOnly).slot, 0};
  if (slots[0] == 0) return RestoreOutcome::kNothing;
  game.bothPlaying = 0;
  const uint8_t pair = game.slotPair[slots[0]];
  if (pair != 0) {
    for (int j = 1; j <= 9; ++j) {
      if (j == slots[0] || game.slotPair[j] != pair || game.slotSaved[j] != 'Y') continue;
      PartnerAnswer answer = AskPlayAgainst(j);
      if (answer == PartnerAnswer::kCancelled) return RestoreOutcome::kCancelled;
      if (answer == PartnerAnswer::kYes) {
        game.bothPlaying = 1;
        slots[1] = j;
      }
      break;
    }
  }

  clrscr(RoleColour(kRoleBackground));
  box(kBoxDouble, RoleColour(kRoleFrame), 11, 23, 13, 57);
  prtat(12, 26, "Вызов сохраненной игры.."_cp, Text());
  // Every file is read before anything is taken from it or given up.
  uint8_t bytes[2][kSaveFileBytes];
  for (int p = 0; p <= game.bothPlaying; ++p) {
    switch (ReadSaveFile(slots[p], bytes[p])) {
      case SaveFile::kWhole: break;
      case SaveFile::kUnreadable:
        // There, but not to be read (its permissions, say): it keeps its flag, so that
        // the course comes back once the file can be read.
        ShowFileError(" О Ш И Б К А! "_cp, SaveFileName(slots[p]).c_str());
        return RestoreOutcome::kNothing;
      case SaveFile::kMissing:
      case SaveFile::kShort: ClearSavedFlag(slots[p]); return RestoreOutcome::kNothing;
    }
  }
  for (int p = 0; p <= game.bothPlaying; ++p) {
    game.currentPlayer = static_cast<int16_t>(p);
    DecodeSavedCourse(bytes[p], p);
    if (!game.debugMode) ForgetSavedCourse(slots[p]);
  }
  // The drive this run was configured with, not the one stored at saving.
  game.gameState.dataDrive = game.savedDrive;
  rfile('c', 1);
  return RestoreOutcome::kLoaded;
}
