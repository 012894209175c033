#include "players/catalogue.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/cp866.h"
#include "core/data_files.h"
#include "core/game.h"
#include "core/tables.h"
#include "market/valuation.h"
#include "players/saved_games.h"
#include "textui/dosfile.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/rfile.h"
#include "textui/screen.h"
#include "widgets/dialogs.h"
#include "widgets/help_screens.h"

namespace {

constexpr int kSlots = 9;
constexpr int kCatalogueFile = 1;  // while the main menu runs
constexpr int kHistoryFile = 3;    // during a course, beside the message files

std::string CatalogueFileName() { return DataFileName("PLAYER.DAT"); }

CatalogueEntry FreeRecord() {
  CatalogueEntry e;
  std::memset(e.name, 0, sizeof e.name);
  e.savedFlag = ' ';
  e.pairNumber = 0;
  return e;
}

bool UsedFlag(uint8_t flag) { return flag == 'N' || flag == 'Y'; }

// One history entry on a row of the history tables.
void ShowHistoryEntry(int row, const CatalogueEntry& e, int k) {
  int emphasis = RoleColour(kRoleEmphasis);
  curset(row, 15);
  picfmt("$##,###,###", e.initial[k], nullptr, emphasis);
  curset(row, 30);
  picfmt("$##,###,###", e.final[k], nullptr, emphasis);
  curset(row, 48);
  picfmt("##", e.week[k], nullptr, emphasis);
  // A status beyond the table (a damaged file) shows no name.
  const char* status = e.status[k] <= 5 ? kStatusNames[e.status[k]] : "";
  prtctr(row, 53, 16, status, emphasis);
}

// The column lines of the history tables, from the separator row to the bottom.
void HistoryColumns(int top, int bottom) {
  static constexpr int kColumns[4] = {14, 29, 44, 53};
  for (int c : kColumns) vsep(kLineSingleOnDouble, c, top, bottom, RoleColour(kRoleFrame));
}

// Record file 3 as UpdateHistory uses it, bound to the image `image`: false when the
// record is not in the file.
bool ReadHistoryRecord(int slot, uint8_t* image, CatalogueEntry& record) {
  if (slot < 1 || slot > kSlots || rfile('g', kHistoryFile, slot) != 0) return false;
  Decode(image, record);
  return true;
}

void WriteHistoryRecord(int slot, uint8_t* image, const CatalogueEntry& record) {
  Encode(record, image);
  rfile('p', kHistoryFile, slot);
}

// The first run's PLAYER.DAT, nine free records, made whole in PLAYER.NEW and only
// then given its name: a full disk or a directory in its place leaves no file at all
// rather than a short one.
bool CreateCatalogueFile() {
  const std::string name = CatalogueFileName(), partial = DataFileName("PLAYER.NEW");
  uint8_t bytes[kSlots * kCatalogueEntryBytes];
  for (int slot = 0; slot < kSlots; ++slot)
    Encode(FreeRecord(), bytes + slot * kCatalogueEntryBytes);
  DosDelete(partial.c_str());
  int h = DosCreate(partial.c_str());
  if (h < 0) return false;
  bool ok = DosWrite(h, bytes, sizeof bytes) == static_cast<int>(sizeof bytes) && DosCommit(h);
  ok = DosClose(h) && ok && DosRename(partial.c_str(), name.c_str());
  if (!ok) DosDelete(partial.c_str());
  return ok;
}

}  // namespace

bool ReadCatalogueRecord(int slot, CatalogueEntry& e) {
  if (rfile('g', kCatalogueFile, slot) != 0) {
    // Nothing usable was read: the slot counts as free.
    e = FreeRecord();
    Encode(e, game.catalogueImage);
    return false;
  }
  DecodeCatalogueRecord(game.catalogueImage, e);
  return true;
}

void DecodeCatalogueRecord(const uint8_t* image, CatalogueEntry& e) {
  Decode(image, e);
  // A name of 16 bytes without its terminator would run on into the next field.
  e.name[sizeof e.name - 1] = 0;
}

bool WriteCatalogueRecord(int slot, const CatalogueEntry& e) {
  Encode(e, game.catalogueImage);
  return rfile('p', kCatalogueFile, slot) == 0;
}

bool ReadCatalogueRecordInCourse(int slot, CatalogueEntry& e) {
  rfile('o', kHistoryFile, game.catalogueImage, kCatalogueEntryBytes, CatalogueFileName().c_str());
  bool read = slot >= 1 && slot <= kSlots && rfile('g', kHistoryFile, slot) == 0;
  rfile('c', kHistoryFile);
  if (read) DecodeCatalogueRecord(game.catalogueImage, e);
  return read;
}

void ClearHistory(CatalogueEntry& e) {
  for (int k = 0; k < 8; ++k) {
    e.initial[k] = 0;
    e.final[k] = 0;
    e.week[k] = 0;
    e.status[k] = 0;
  }
}

void OpenCatalogue() {
  // A catalogue that cannot be made leaves record file 1 closed and the list empty;
  // adding a player then says so.
  if (ffind(0, CatalogueFileName().c_str(), 1) || CreateCatalogueFile()) {
    rfile('o', kCatalogueFile, game.catalogueImage, kCatalogueEntryBytes,
          CatalogueFileName().c_str());
  }
  ReadSlotTable();
}

void ReadSlotTable() {
  for (int slot = 1; slot <= kSlots; ++slot) {
    CatalogueEntry e;
    bool ok = ReadCatalogueRecord(slot, e);
    if (ok && UsedFlag(e.savedFlag)) {
      game.slotSaved[slot] = e.savedFlag;
      game.slotPair[slot] = e.pairNumber;
    } else {
      game.slotSaved[slot] = ' ';
      game.slotPair[slot] = 0;
    }
  }
}

void ShowCatalogueList() {
  char label[kSlots + 1] = {};  // pair label given to each slot, 0 for none
  char nextLabel = '1';
  int listed = 0;
  for (int i = 1; i <= kSlots; ++i) {
    if (game.slotSaved[i] == ' ') continue;
    CatalogueEntry e;
    ReadCatalogueRecord(i, e);
    int row = 9 + listed;
    prtat(row, 53, e.name, RoleColour(kRoleText));
    bool saved = e.savedFlag == 'Y';
    prtat(row, 71, saved ? "Да"_cp : "Нет"_cp, RoleColour(kRoleEmphasis));
    if (saved && e.pairNumber != 0) {
      int partner = 0;
      for (int j = 1; j <= kSlots && partner == 0; ++j) {
        if (j != i && game.slotPair[j] == e.pairNumber && game.slotSaved[j] == 'Y') partner = j;
      }
      if (partner > i) {
        label[i] = nextLabel++;
      } else if (partner != 0) {
        label[i] = label[partner];
      }
      if (label[i] != 0) {
        const char text[2] = {label[i], 0};
        prtat(row, 78, text, RoleColour(kRoleEmphasis));
      }
    }
    ++listed;
  }
}

PlayerChoice ChoosePlayer(ChooseFor purpose, Seat seat, int firstPlayerSlot) {
  const bool restore = purpose == ChooseFor::kSavedCourse;
  const bool deletion = purpose == ChooseFor::kDeletion;
  const bool secondPlayer = seat == Seat::kSecondOfTwo;
  MenuEntry entries[kSlots + 1] = {};
  int slotOf[kSlots + 1] = {};
  int count = 0, enabledCount = 0, lastEnabled = -1;
  for (int slot = 1; slot <= kSlots; ++slot) {
    if (game.slotSaved[slot] == ' ') continue;
    MenuEntry& e = entries[count];
    e.row = static_cast<int16_t>(9 + count);
    e.col = 52;
    e.enabled = !restore || game.slotSaved[slot] == 'Y';
    if (e.enabled) {
      ++enabledCount;
      lastEnabled = count;
    }
    slotOf[count++] = slot;
  }
  entries[count] = MenuEntry{};

  const int firstSlot = firstPlayerSlot;
  if (secondPlayer && firstSlot >= 1 && firstSlot <= kSlots && game.slotSaved[firstSlot] != ' ') {
    int first = 0;
    for (int slot = 1; slot < firstSlot; ++slot)
      if (game.slotSaved[slot] != ' ') ++first;
    if (first < count) {
      prtat(entries[first].row, 40, "Игрок  1 -►"_cp, RoleColour(kRoleText));
      if (entries[first].enabled) {
        entries[first].enabled = 0;
        --enabledCount;
        if (lastEnabled == first) {
          lastEnabled = -1;
          for (int k = 0; k < count; ++k)
            if (entries[k].enabled) lastEnabled = k;
        }
      }
    }
  }

  const int text = RoleColour(kRoleText);
  const MenuColours colours{text, RoleColour(kRoleMenuDisabled), RoleColour(kRoleMenuBarText),
                            RoleColour(kRoleMenuBarBack)};
  auto confirmed = [&] { return !deletion || AskYesNo(20, 49, RoleColour(kRoleWindow), colours); };
  int chosen = -1;
  if (enabledCount == 0) {
    // Nobody to choose: a menu without an enabled item would never return.
    chosen = -1;
  } else if (count == 1 || (restore && enabledCount == 1)) {
    chosen = lastEnabled;
    menuitem(entries, chosen, 16, colours.highlight, colours.highlightBack);
    if (!confirmed()) chosen = -1;
  } else {
    clrrows(23, 23, RoleColour(kRoleBackground));
    if (secondPlayer) {
      prtat(20, 53, "Выберите 2-го игрока"_cp, text);
    } else if (seat == Seat::kFirstOfTwo) {
      prtat(20, 54, "Выберите 1го игрока"_cp, text);
    } else {
      prtat(20, 57, "Выберите игрока"_cp, text);
    }
    prtat(21, 56, "  из каталога.."_cp, text);
    const MenuChoice m = DecodeMenu(menu(16, entries, 0, MenuMode::kChoose, colours, ""));
    chosen = (m.end == MenuEnd::kEnter && m.item < count) ? m.item : -1;
    if (chosen >= 0 && !confirmed()) chosen = -1;
  }
  PlayerChoice choice;
  if (chosen < 0) return choice;
  choice.slot = slotOf[chosen];
  ReadCatalogueRecord(choice.slot, choice.record);
  return choice;
}

bool AddPlayer() {
  int used = 0, freeSlot = 0;
  for (int slot = kSlots; slot >= 1; --slot) {
    if (game.slotSaved[slot] == ' ') freeSlot = slot;
    else ++used;
  }
  if (freeSlot == 0) return false;  // a full catalogue takes nobody

  int text = RoleColour(kRoleText);
  clrrows(23, 23, RoleColour(kRoleBackground));
  prtat(20, 54, "Введите Ваше имя и "_cp, text);
  prtat(21, 54, "  нажмите  <Enter>..."_cp, text);
  curset(9 + used, 53);
  CatalogueEntry added;
  infield("", 14, added.name, 0, text, RoleColour(kRoleFieldText), RoleColour(kRoleFieldBack));
  if (added.name[0] == kDebugKey) return true;
  // A name of blanks alone is no name: it would list an invisible player.
  if (added.name[std::strspn(added.name, " ")] == 0) return false;
  added.savedFlag = 'N';
  added.pairNumber = 0;
  // A player the catalogue could not take (no PLAYER.DAT could be made, or the disk had
  // no room for his record) is not listed as if he were in it, and the player is told.
  if (!ffind(0, CatalogueFileName().c_str(), 1) || !WriteCatalogueRecord(freeSlot, added)) {
    ShowFileError("   ОШИБКА !   "_cp, CatalogueFileName().c_str());
    return false;
  }
  game.slotSaved[freeSlot] = 'N';
  return false;
}

void DeletePlayer(const PlayerChoice& chosen) {
  const int slot = chosen.slot;
  if (slot < 1 || slot > kSlots) return;
  CatalogueEntry freed = chosen.record;
  freed.savedFlag = ' ';
  game.slotSaved[slot] = ' ';
  ClearHistory(freed);
  DosDelete(SaveFileName(slot).c_str());
  WriteCatalogueRecord(slot, freed);
}

bool ShowHistory(const CatalogueEntry& e) {
  int text = RoleColour(kRoleText);
  int frame = RoleColour(kRoleFrame);
  if (e.week[1] == 0 && e.week[0] == 0) {
    uint8_t saved[RectBytes(16, 32, 22, 50)];
    popwin(WindowStep::kOpen, 16, 32, 22, 50, saved, RoleColour(kRoleWindow));
    prtat(17, 35, "Этот игрок еще "_cp, text);
    prtat(18, 35, "не участвовал "_cp, text);
    prtat(19, 38, "в игре "_cp, text);
    prtat(21, 37, "          ", RoleColour(kRoleMenuBarText));
    modscreen(CellPart::kBackground, 21, 37, 21, 46, RoleColour(kRoleMenuBarBack));
    curset(25, 80);
    bell();
    kbflush();
    getkey();
    popwin(WindowStep::kClose, 16, 32, 22, 50, saved, RoleColour(kRoleWindow));
    return true;
  }

  clrscr(RoleColour(kRoleBackground));
  box(kBoxDouble, frame, 1, 10, 15, 68);
  hsep(kLineDouble, 4, 10, 68, frame);
  hsep(kLineSingleOnDouble, 7, 10, 68, frame);
  HistoryColumns(4, 15);
  for (int c : {14, 29, 44, 53}) prtat(7, c, "┼"_cp, frame);

  prtctr(2, 8, 66, "История игрока"_cp, text);
  prtctr(3, 8, 66, e.name, RoleColour(kRoleEmphasis));
  prtat(5, 16, " Начальный  "_cp, text);
  prtat(6, 17, " капитал "_cp, text);
  prtat(5, 31, "  Конечный "_cp, text);
  prtat(6, 32, " капитал "_cp, text);
  prtat(5, 46, "Послед."_cp, text);
  prtat(6, 46, "неделя"_cp, text);
  prtat(5, 57, "Конечный"_cp, text);
  prtat(6, 58, "статус"_cp, text);

  if (e.week[1] != 0) {
    int arrow = RoleColour(kRoleChartBar);
    prtat(8, 12, "-►"_cp, arrow);
    prtat(16, 12, "-► Последний сыгранный курс"_cp, arrow);
  }
  for (int k = 1; k <= 7 && e.week[k] != 0; ++k) ShowHistoryEntry(7 + k, e, k);

  if (e.week[0] != 0) {
    box(kBoxDouble, frame, 19, 10, 23, 68);
    hsep(kLineDouble, 21, 10, 68, frame);
    HistoryColumns(21, 23);
    prtctr(20, 1, 80, "Сохраненный курс"_cp, text);
    ShowHistoryEntry(22, e, 0);
  }

  helpbar(kHelpBarAnyKey, RoleColour(kRoleHelpBarText), RoleColour(kRoleHelpBarBack));
  WaitKey();
  return false;
}

void UpdateHistory(bool saving) {
  clrscr(RoleColour(kRoleBackground));
  box(kBoxDouble, RoleColour(kRoleFrame), 9, 22, 13, 58);
  prtat(11, 24, "  Обновление истории игрока ...."_cp, RoleColour(kRoleText));

  CatalogueEntry record;
  uint8_t image[kCatalogueEntryBytes];
  const PlayerRecord& player = CurrentPlayer();
  const PlayerRecord& other = game.players[game.currentPlayer == 1 ? 0 : 1];
  const int slot = player.catalogueSlot;
  const uint8_t week = game.gameState.week;
  game.historyWritten[game.currentPlayer == 1 ? 1 : 0] = true;  // a hang-up does not save it again
  rfile('o', kHistoryFile, image, kCatalogueEntryBytes, CatalogueFileName().c_str());
  // A player whose record cannot be read has no history to update; writing would put
  // a stale record in its place.
  if (ReadHistoryRecord(slot, image, record)) {
    if (saving) {
      uint8_t pair = 0;
      if (game.playerCount == 2) {
        ++game.saveCounter;
        if (game.saveCounter == 2) {
          // The second save of a two-player course: a pair when both saved this week.
          // The partner's record has its own copy, so that his data can never end up
          // in this player's slot.
          CatalogueEntry partner;
          if (ReadHistoryRecord(other.catalogueSlot, image, partner)) {
            if (partner.week[0] == week) pair = other.catalogueSlot;
            partner.pairNumber = pair;
            WriteHistoryRecord(other.catalogueSlot, image, partner);
          }
          ReadHistoryRecord(slot, image, record);
        }
      }
      record.week[0] = week;
      record.initial[0] = CapitalDollars(player.startCapital);
      record.final[0] = CapitalDollars(player.capital);
      record.status[0] = player.status;
      record.savedFlag = 'Y';
      record.pairNumber = pair;
    } else {
      for (int k = 7; k >= 2; --k) {
        record.initial[k] = record.initial[k - 1];
        record.final[k] = record.final[k - 1];
        record.week[k] = record.week[k - 1];
        record.status[k] = record.status[k - 1];
      }
      record.week[1] = week;
      record.initial[1] = CapitalDollars(player.startCapital);
      record.final[1] = CapitalDollars(player.capital);
      record.status[1] = player.status;
      record.savedFlag = 'N';
      record.week[0] = 0;
    }
    WriteHistoryRecord(slot, image, record);
  }
  rfile('c', kHistoryFile);
}
