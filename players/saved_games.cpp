#include "players/saved_games.h"

#include <cstring>

#include "core/cp866.h"
#include "core/game.h"
#include "core/records.h"
#include "core/data_files.h"
#include "players/catalogue.h"
#include "players/course_statistics.h"
#include "widgets/dialogs.h"
#include "textui/dosfile.h"
#include "textui/menus.h"
#include "textui/pc.h"
#include "textui/rfile.h"
#include "textui/screen.h"

static_assert(kSaveFileBytes == kPlayerRecordBytes + kGameStateBytes + kSessionParamsBytes);
static_assert(kSaveSpaceNeeded == kPlayerRecordBytes + kGameStateBytes);

namespace {

int Text() { return game.textColour; }
int Emphasis() { return game.emphasisColour; }
int Window() { return RoleColour(kRoleWindow); }


// The file name outlives the next DataFileName call.
struct FileName {
  char text[16];
  explicit FileName(const char* name) {
    std::strncpy(text, name, sizeof text - 1);
    text[sizeof text - 1] = 0;
  }
};

[[noreturn]] void FileError(const char* label, const char* name) {
  curset(23, 1);
  putsa(label, Text());
  putsa(name, Text());
  DosExit(1);
}

// The saved course goes to a file of its own first and replaces the old one only
// once it is complete, so a failure midway never costs the previous saved course.
bool WriteSaveFile(const char* name) {
  char partial[16];
  std::strcpy(partial, name);
  std::memcpy(std::strrchr(partial, '.'), ".NEW", 4);
  int h = DosCreate(partial);
  if (h < 0) FileError("   ОШИБКА !   "_cp, name);

  uint8_t player[kPlayerRecordBytes], market[kGameStateBytes], params[kSessionParamsBytes];
  Encode(CurrentPlayer(), player);
  Encode(game.gameState, market);
  Encode(game.params, params);
  bool ok = DosWrite(h, player, sizeof player) == static_cast<int>(sizeof player) &&
            DosWrite(h, market, sizeof market) == static_cast<int>(sizeof market) &&
            DosWrite(h, params, sizeof params) == static_cast<int>(sizeof params) &&
            DosCommit(h);
  ok = DosClose(h) && ok;
  ok = ok && DosRename(partial, name);
  if (!ok) DosDelete(partial);
  return ok;
}

// A saved course counts only when it can be opened and is whole: a file that cannot
// be read, or a shorter one, is as good as none.
bool SaveFileUsable(int slot) {
  FileName name(SaveFileName(slot));
  int h = DosOpenRead(name.text);
  if (h < 0) return false;
  DosClose(h);
  return DosFileSize(name.text) >= kSaveFileBytes;
}

void ForgetSavedCourse(int slot) {
  CatalogueEntry e;
  ReadCatalogueRecord(slot, e);
  e.savedFlag = 'N';
  WriteCatalogueRecord(slot, e);
  game.slotSaved[slot] = 'N';
}

// Reads the three blocks of a saved course into player slot p; a file that cannot be
// read whole now, after it passed the test, ends the program.
void LoadSaveFile(int slot, int p) {
  FileName name(SaveFileName(slot));
  int h = DosOpenRead(name.text);
  if (h < 0) FileError(" О Ш И Б К А! "_cp, name.text);
  uint8_t bytes[kSaveFileBytes];
  bool ok = DosRead(h, bytes, kSaveFileBytes) == kSaveFileBytes;
  DosClose(h);
  if (!ok) FileError(" О Ш И Б К А! "_cp, name.text);
  DecodeSavedCourse(bytes, p);
}

}  // namespace

void DecodeSavedCourse(const uint8_t* bytes, int p) {
  Decode(bytes, game.players[p]);
  Decode(bytes + kPlayerRecordBytes, game.gameState);
  Decode(bytes + kPlayerRecordBytes + kGameStateBytes, game.params);
  game.players[p].name[sizeof game.players[p].name - 1] = 0;  // a name must end
}

const char* SaveFileName(int slot) {
  char bare[] = "ZLAT0.SAV";
  bare[4] = static_cast<char>('0' + ((slot >= 1 && slot <= 9) ? slot : 0));
  return DataFileName(bare);
}

bool AskEndCourse() {
  uint8_t saved[RectBytes(9, 18, 14, 63)];
  popwin(0, 9, 18, 14, 63, saved, Window());
  PlayerRecord& p = CurrentPlayer();
  p.name[sizeof p.name - 1] = 0;
  prtctr(10, 1, 80, p.name, Text());
  prtat(11, 20, "Вы хотите закончить данный игровой курс ? "_cp, Emphasis());
  prtat(13, 37, "Да   Нет"_cp, Emphasis());
  int answer = TwoItemMenu(13, 36, 42, kYesNoKeys, BarColours());
  popwin(1, 9, 18, 14, 63, saved, Window());
  return answer == 0;
}

bool AskSaveGame() {
  uint8_t saved[RectBytes(19, 18, 23, 63)];
  popwin(0, 19, 18, 23, 63, saved, Window());
  prtat(21, 21, "Вы хотите сохранить эту игру ?   Да   Нет"_cp, Emphasis());
  int answer = TwoItemMenu(21, 53, 59, kYesNoKeys, BarColours());
  popwin(1, 19, 18, 23, 63, saved, Window());
  return answer == 0;
}

bool SaveGame() {
  if (dfree() < kSaveSpaceNeeded) {
    ShowMessageBox(12, 24, "   Увы! Нет места на диске    "_cp);
    return false;
  }
  clrscr(RoleColour(kRoleBackground));
  box(kBoxDouble, RoleColour(kRoleFrame), 9, 28, 13, 54);
  prtat(11, 31, "Сохранение курса игры "_cp, Text());
  FileName name(SaveFileName(CurrentPlayer().catalogueSlot));
  if (!WriteSaveFile(name.text)) {
    // The disk filled up while writing: the same answer as when it was full before.
    ShowMessageBox(12, 24, "   Увы! Нет места на диске    "_cp);
    return false;
  }
  return true;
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
  popwin(0, 16, 31, 23, 50, saved, Window());
  prtat(17, 34, "  Вы хотите  "_cp, Emphasis());
  prtat(18, 34, "играть против"_cp, Emphasis());
  prtctr(19, 1, 80, partner.name, Text());
  prtat(20, 38, "снова?"_cp, Emphasis());
  prtat(22, 38, "Да  Нет"_cp, Text());
  int answer = TwoItemMenu(22, 37, 42, kYesNoKeys, BarColours());
  popwin(1, 16, 31, 23, 50, saved, Window());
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
  for (int p = 0; p <= game.bothPlaying; ++p) {
    if (!SaveFileUsable(slots[p])) {
      ForgetSavedCourse(slots[p]);
      return RestoreOutcome::kNothing;
    }
  }
  for (int p = 0; p <= game.bothPlaying; ++p) {
    CatalogueEntry e;
    ReadCatalogueRecord(slots[p], e);
    game.currentPlayer = static_cast<int16_t>(p);
    LoadSaveFile(slots[p], p);
    if (!game.debugMode) {
      DosDelete(SaveFileName(slots[p]));
      e.savedFlag = 'N';
      WriteCatalogueRecord(slots[p], e);
    }
  }
  // The drive this run was configured with, not the one stored at saving.
  game.gameState.dataDrive = game.savedDrive;
  rfile('c', 1);
  return RestoreOutcome::kLoaded;
}

