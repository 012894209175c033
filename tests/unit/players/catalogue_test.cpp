/*
 * Exercises the player catalogue: creating and reading PLAYER.DAT, adding, choosing and deleting
 * players, listing them, and keeping their course history. A typical test writes nine records with
 * WriteCatalogue, lets OpenCatalogue load the slot flags into game.slotSaved, and then drives a
 * dialog through Run with scripted keys. Results are checked in three places: the returned values,
 * the text and colours on the screen, and the bytes on disk read back through Record. Slots are
 * numbered from 1 and keep their place in the file, while the list packs the occupied ones
 * together from row 9, so row and slot often differ.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

#include "core/cp866.h"
#include "core/game.h"
#include "core/records.h"
#include "players/catalogue.h"
#include "tests/support/diagnostics.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/replay_util.h"
#include "textui/pc.h"
#include "textui/rfile.h"
#include "textui/screen.h"

namespace {

class CatalogueTest : public DialogTest {
 protected:
  // A catalogue file written byte by byte: one record per slot 1..9.
  void WriteCatalogue(const CatalogueEntry (&records)[9]) {
    // Each entry passes through Encode into its 98-byte image, so nine records give the 882 bytes
    // a full catalogue has, and the struct's padding in memory never reaches the file.
    std::string bytes;
    for (const CatalogueEntry& e : records) {
      uint8_t image[kCatalogueEntryBytes];
      Encode(e, image);
      bytes.append(reinterpret_cast<char*>(image), sizeof image);
    }
    WriteFile("PLAYER.DAT", bytes);
  }
  // The default flag 'N' means a registered player without a saved course; 'Y' means one is saved
  // and a blank marks a free slot. At most 15 characters are copied, so the last of the 16 name
  // bytes keeps its initial value.
  static CatalogueEntry Player(const char* name, char flag = 'N', int pair = 0) {
    CatalogueEntry e;
    std::strncpy(e.name, name, 15);
    e.savedFlag = static_cast<uint8_t>(flag);
    e.pairNumber = static_cast<uint8_t>(pair);
    return e;
  }
  // Reads from the disk rather than from memory, so it proves what was really written. Slot 2
  // starts at byte 98.
  static CatalogueEntry Record(int slot) {
    std::string bytes = ReadFile("PLAYER.DAT");
    CatalogueEntry e;
    EXPECT_GE(bytes.size(), static_cast<size_t>(slot) * kCatalogueEntryBytes);
    Decode(reinterpret_cast<const uint8_t*>(bytes.data()) + (slot - 1) * kCatalogueEntryBytes, e);
    return e;
  }
  // Names listed on rows 9..17, as the main screen shows them.
  static std::string ListedName(int row) {
    std::string s = ScreenText(row, 53, 14);
    // On a blank row find_last_not_of returns npos, and adding 1 wraps it to 0, which gives an
    // empty string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

TEST_F(CatalogueTest, FirstRunCreatesNineFreeRecordsAndAnEmptyList) {
  OpenCatalogue();
  std::string bytes = ReadFile("PLAYER.DAT");
  ASSERT_EQ(bytes.size(), 882u);
  for (int slot = 1; slot <= 9; ++slot) {
    // A record starts with 16 name bytes, followed by the flag at offset 16. In a free record the
    // flag is a blank, not a zero, while everything around it is zero.
    const std::string rec = bytes.substr((slot - 1) * 98, 98);
    EXPECT_EQ(rec[16], ' ') << slot;
    EXPECT_EQ(rec.find_first_not_of('\0', 17), std::string::npos) << slot;
    EXPECT_EQ(rec.substr(0, 16), std::string(16, '\0')) << slot;
    EXPECT_EQ(game.slotSaved[slot], ' ');
  }
  ShowCatalogueList();
  for (int row = 9; row <= 17; ++row)
    EXPECT_EQ(ScreenText(row, 40, 40), std::string(40, ' ')) << row;
}

TEST_F(CatalogueTest, AddPlayerTakesFourteenCharactersAndNoMore) {
  OpenCatalogue();
  // Starts as true so that the false checked below must have come from AddPlayer.
  bool debug = true;
  ASSERT_TRUE(Run("Александр Перв1X{Enter}", [&] { debug = AddPlayer(); }));
  EXPECT_FALSE(debug);
  EXPECT_EQ(bells, 2);  // the 15th and 16th characters
  EXPECT_EQ(ScreenText(20, 54, 19), "Введите Ваше имя и ");
  EXPECT_EQ(ScreenText(21, 54, 21), "  нажмите  <Enter>...");
  EXPECT_EQ(ScreenText(9, 53, 15), "Александр Перв ");
  CatalogueEntry e = Record(1);
  // The file holds code page 866, one byte per letter, so the expected name is converted with _cp
  // before the comparison.
  EXPECT_STREQ(e.name, "Александр Перв"_cp);
  EXPECT_EQ(e.savedFlag, 'N');
  EXPECT_EQ(game.slotSaved[1], 'N');
  EXPECT_EQ(Record(2).savedFlag, ' ');
}

TEST_F(CatalogueTest, EscapeEmptyNameBlankNameAndDebugKeyAddNobody) {
  struct Case {
    const char* keys;
    bool debug;
  };
  const Case cases[] = {{"Иван{Esc}", false},
                        {"{Enter}", false},
                        {"   {Enter}", false},  // blanks alone are no name
                        {"{Space}{Tab}{Space}{Enter}", false},
                        {"`abc{Enter}", true}};
  OpenCatalogue();
  const std::string before = ReadFile("PLAYER.DAT");
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a call that returned nothing useful could
    // not pass by luck.
    bool debug = !c.debug;
    ASSERT_TRUE(Run(c.keys, [&] { debug = AddPlayer(); })) << c.keys;
    EXPECT_EQ(debug, c.debug) << c.keys;
    EXPECT_EQ(ReadFile("PLAYER.DAT"), before) << c.keys;
    EXPECT_EQ(game.slotSaved[1], ' ') << c.keys;
  }
  // Anywhere but first, the debug key is part of an ordinary name.
  bool debug = true;
  ASSERT_TRUE(Run("a`b{Enter}", [&] { debug = AddPlayer(); }));
  EXPECT_FALSE(debug);
  EXPECT_STREQ(Record(1).name, "a`b");
}

// ChoosePlayer only asks and reports the slot; DeletePlayer does the removal. Slot 2 is chosen
// because it lies between two occupied ones: Dora must land there and be listed between Anna and
// Clara, not after them.
TEST_F(CatalogueTest, DeleteAsksAndReusesTheLowestFreeSlot) {
  CatalogueEntry recs[9];
  recs[0] = Player("Anna");
  recs[1] = Player("Boris", 'Y');
  recs[1].week[0] = 20;
  recs[2] = Player("Clara");
  WriteCatalogue(recs);
  WriteFile("ZLAT2.SAV", "saved");
  OpenCatalogue();

  // "Нет" keeps everything.
  const std::string before = ReadFile("PLAYER.DAT");
  PlayerChoice chosen;
  // A value no outcome produces, so the 0 expected below is known to be the answer for a refusal.
  chosen.slot = -1;
  ASSERT_TRUE(
      Run("{Down}{Enter}N", [&] { chosen = ChoosePlayer(ChooseFor::kDeletion, Seat::kOnly); }));
  EXPECT_EQ(chosen.slot, 0);
  EXPECT_EQ(ReadFile("PLAYER.DAT"), before);

  // "Да" gives the slot; deleting it frees the record and removes the saved course.
  ASSERT_TRUE(Run("{Down}{Enter}{Enter}",
                  [&] { chosen = ChoosePlayer(ChooseFor::kDeletion, Seat::kOnly); }));
  ASSERT_EQ(chosen.slot, 2);
  EXPECT_STREQ(chosen.record.name, "Boris");
  DeletePlayer(chosen);
  EXPECT_FALSE(FileExists(dir + "/ZLAT2.SAV"));
  CatalogueEntry freed = Record(2);
  EXPECT_EQ(freed.savedFlag, ' ');
  EXPECT_EQ(freed.week[0], 0);
  EXPECT_EQ(game.slotSaved[2], ' ');
  DeletePlayer(chosen);  // no saved course left: silent

  ASSERT_TRUE(Run("Dora{Enter}", [] { AddPlayer(); }));
  EXPECT_STREQ(Record(2).name, "Dora");
  // Clears what the earlier dialogs drew, so the names checked below can only come from the new
  // list.
  clrscr(RoleColour(kRoleBackground));
  ShowCatalogueList();
  EXPECT_EQ(ListedName(9), "Anna");
  EXPECT_EQ(ListedName(10), "Dora");
  EXPECT_EQ(ListedName(11), "Clara");
}

// Labels number the pairs in the order they first appear, whatever the stored pair number: pair 4
// is met first in slot 1 and gets 1, pair 3 in slot 3 gets 2. Pair 0 means no partner and shows a
// blank. Slots 6, 8 and 9 are free, so Seven from slot 7 moves up to row 14.
TEST_F(CatalogueTest, ListShowsSavedFlagsAndPairLabels) {
  CatalogueEntry recs[9];
  recs[0] = Player("One", 'Y', 4);
  recs[1] = Player("Two", 'N');
  recs[2] = Player("Three", 'Y', 3);
  recs[3] = Player("Four", 'Y', 4);
  recs[4] = Player("Five", 'Y', 0);
  recs[6] = Player("Seven", 'Y', 3);
  WriteCatalogue(recs);
  OpenCatalogue();
  ShowCatalogueList();
  const char* names[] = {"One", "Two", "Three", "Four", "Five", "Seven"};
  const char* saved[] = {"Да ", "Нет", "Да ", "Да ", "Да ", "Да "};
  const char* label[] = {"1", " ", "2", "1", " ", "2"};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(ListedName(9 + k), names[k]);
    EXPECT_EQ(ScreenText(9 + k, 71, 3), saved[k]) << k;
    EXPECT_EQ(ScreenText(9 + k, 78, 1), label[k]) << k;
  }
  // The low four bits of a text-mode attribute are the foreground colour; the mask leaves the
  // background out of the check.
  EXPECT_EQ(ScreenAttr(9, 53) & 0x0F, RoleColour(kRoleText));
  EXPECT_EQ(ScreenAttr(9, 71) & 0x0F, RoleColour(kRoleEmphasis));
  EXPECT_EQ(ScreenAttr(9, 78) & 0x0F, RoleColour(kRoleEmphasis));
}

TEST_F(CatalogueTest, SecondPlayerSeesTheFirstMarkedAndSkipped) {
  CatalogueEntry recs[9];
  recs[0] = Player("Anna");
  recs[2] = Player("Boris");
  recs[5] = Player("Clara");
  WriteCatalogue(recs);
  OpenCatalogue();

  // The players sit in slots 1, 3 and 6 but on rows 9, 10 and 11. The choice must report the slot:
  // one Down from Anna reaches row 10, which is slot 3.
  PlayerChoice chosen;
  ASSERT_TRUE(
      Run("{Down}{Enter}", [&] { chosen = ChoosePlayer(ChooseFor::kAny, Seat::kFirstOfTwo); }));
  EXPECT_EQ(chosen.slot, 3);
  EXPECT_EQ(ScreenText(20, 54, 19), "Выберите 1го игрока");
  EXPECT_EQ(ScreenText(21, 56, 15), "  из каталога..");

  ASSERT_TRUE(
      Run("{Down}{Enter}", [&] { chosen = ChoosePlayer(ChooseFor::kAny, Seat::kSecondOfTwo, 3); }));
  EXPECT_EQ(chosen.slot, 6);  // Down from Anna skips Boris
  EXPECT_EQ(ScreenText(10, 40, 11), "Игрок  1 -►");
  EXPECT_EQ(ScreenAttr(10, 40) & 0x0F, RoleColour(kRoleText));
  EXPECT_EQ(ScreenText(20, 53, 20), "Выберите 2-го игрока");
  EXPECT_EQ(ScreenAttr(10, 53) & 0x0F, RoleColour(kRoleMenuDisabled));
  EXPECT_STREQ(chosen.record.name, "Clara");

  // Esc chooses nobody.
  ASSERT_TRUE(Run("{Esc}", [&] { chosen = ChoosePlayer(ChooseFor::kAny, Seat::kSecondOfTwo, 3); }));
  EXPECT_EQ(chosen.slot, 0);
}

TEST_F(CatalogueTest, RestoreModeTakesTheOnlySavedPlayerAtOnce) {
  CatalogueEntry recs[9];
  recs[0] = Player("Anna");
  recs[3] = Player("Boris", 'Y');
  recs[4] = Player("Clara");
  WriteCatalogue(recs);
  OpenCatalogue();
  PlayerChoice chosen;
  // The empty key script makes this pass only if ChoosePlayer returns without waiting for a key.
  // Boris alone has a saved course, so there is nothing to choose, yet his row is still
  // highlighted.
  ASSERT_TRUE(Run("", [&] { chosen = ChoosePlayer(ChooseFor::kSavedCourse, Seat::kOnly); }));
  EXPECT_EQ(chosen.slot, 4);
  EXPECT_STREQ(chosen.record.name, "Boris");
  EXPECT_EQ(ScreenAttr(10, 52), RoleColour(kRoleMenuBarBack) * 16 + RoleColour(kRoleMenuBarText));
  EXPECT_EQ(ScreenAttr(10, 67), RoleColour(kRoleMenuBarBack) * 16 + RoleColour(kRoleMenuBarText));
  EXPECT_EQ(ScreenText(20, 57, 15), std::string(15, ' '));  // no menu prompt
}

TEST_F(CatalogueTest, NeverPlayedPlayerGetsThePopUp) {
  CatalogueEntry recs[9];
  recs[0] = Player("Anna");
  WriteCatalogue(recs);
  OpenCatalogue();
  CatalogueEntry e;
  ReadCatalogueRecord(1, e);
  // Fills the area with recognisable text first, because a window over an empty screen could fail
  // to restore it unnoticed.
  for (int r = 16; r <= 22; ++r) prtat(r, 30, "under the window......", 7);
  const TextScreen before = Screen();
  bool never = false;
  ASSERT_TRUE(Run("x", [&] { never = ShowHistory(e); }));
  EXPECT_TRUE(never);
  EXPECT_EQ(bells, 1);
  // The window is gone once ShowHistory returns, so its contents are checked in atWait, the screen
  // as it stood while waiting for the key.
  EXPECT_EQ(ScreenText(16, 32, 19, atWait), "╔═════════════════╗");
  EXPECT_EQ(ScreenText(17, 35, 15, atWait), "Этот игрок еще ");
  EXPECT_EQ(ScreenText(18, 35, 14, atWait), "не участвовал ");
  EXPECT_EQ(ScreenText(19, 38, 7, atWait), "в игре ");
  const int bar = RoleColour(kRoleMenuBarBack) * 16 + RoleColour(kRoleMenuBarText);
  // cells counts from 0 while ScreenText and prtat count from 1, so row 20 here is screen row 21,
  // and the bar covers columns 37 to 46.
  EXPECT_EQ(atWait.cells[20][36].attr, bar);
  EXPECT_EQ(atWait.cells[20][45].attr, bar);
  EXPECT_NE(atWait.cells[20][46].attr, bar);
  // Closing restores what the window covered.
  for (int r = 15; r < 22; ++r)
    for (int c = 31; c < 50; ++c) {
      EXPECT_EQ(Screen().cells[r][c].ch, before.cells[r][c].ch);
      EXPECT_EQ(Screen().cells[r][c].attr, before.cells[r][c].attr);
    }
}

// Entry 0 of a record holds the saved course and entries 1 to 7 the completed ones, latest first.
// Nine courses are finished here, in weeks 81 to 89, so the two oldest must fall off the end.
// UpdateHistory(false) records a finished course and UpdateHistory(true) a saved one.
TEST_F(CatalogueTest, HistoryKeepsSevenCoursesAndTheSavedOne) {
  CatalogueEntry recs[9];
  recs[1] = Player("Anna");
  WriteCatalogue(recs);
  game.playerCount = 1;
  game.players[0].catalogueSlot = 2;
  for (int k = 1; k <= 9; ++k) {
    game.gameState.week = static_cast<uint8_t>(80 + k);
    game.players[0].startCapital = 1000.0 * k;
    game.players[0].capital = 2000.0 * k + 0.99;
    game.players[0].status = static_cast<uint8_t>(k % 6);
    UpdateHistory(false);
  }
  EXPECT_EQ(ScreenText(11, 24, 32), "  Обновление истории игрока ....");
  CatalogueEntry e = Record(2);
  EXPECT_EQ(e.savedFlag, 'N');
  EXPECT_EQ(e.week[0], 0);
  for (int i = 1; i <= 7; ++i) {
    // Entry 1 belongs to the ninth course, week 89, and entry 7 to the third, week 83. The 0.99
    // added to each capital must be cut off, not rounded up.
    const int k = 10 - i;  // most recent first
    EXPECT_EQ(e.week[i], 80 + k) << i;
    EXPECT_EQ(e.initial[i], 1000 * k) << i;
    EXPECT_EQ(e.final[i], 2000 * k) << i;
    EXPECT_EQ(e.status[i], k % 6) << i;
  }

  game.gameState.week = 40;
  game.players[0].startCapital = 18000;
  game.players[0].capital = 25432.7;
  game.players[0].status = 3;
  UpdateHistory(true);
  e = Record(2);
  EXPECT_EQ(e.savedFlag, 'Y');
  EXPECT_EQ(e.pairNumber, 0);
  EXPECT_EQ(e.week[0], 40);
  EXPECT_EQ(e.final[0], 25432);
  EXPECT_EQ(e.week[1], 89);  // the completed courses stay

  OpenCatalogue();
  ReadCatalogueRecord(2, e);
  // Starts as true, so the false expected below has to come from ShowHistory.
  bool never = true;
  ASSERT_TRUE(Run("x", [&] { never = ShowHistory(e); }));
  EXPECT_FALSE(never);
  EXPECT_EQ(ScreenText(2, 34, 14), "История игрока");
  EXPECT_EQ(ScreenText(3, 39, 4), "Anna");
  EXPECT_EQ(ScreenText(8, 12, 2), "-►");
  EXPECT_EQ(ScreenText(16, 12, 27), "-► Последний сыгранный курс");
  EXPECT_EQ(ScreenAttr(8, 12) & 0x0F, RoleColour(kRoleChartBar));
  // Rows 8 to 14 hold the seven completed courses and row 22 the saved one. The first row is
  // course 9: started with 9,000, ended with 18,000 in week 89, and its status 9 % 6 = 3 gives the
  // title checked below.
  EXPECT_EQ(ScreenText(8, 15, 11), "     $9,000");
  EXPECT_EQ(ScreenText(8, 30, 11), "    $18,000");
  EXPECT_EQ(ScreenText(8, 48, 2), "89");
  EXPECT_EQ(ScreenText(8, 54, 14), " Профессионал ");
  EXPECT_EQ(ScreenText(14, 48, 2), "83");
  EXPECT_EQ(ScreenText(7, 10, 59), "╟───┼──────────────┼──────────────┼────────┼──────────────╢");
  EXPECT_EQ(ScreenText(4, 14, 1), "╤");
  EXPECT_EQ(ScreenText(15, 53, 1), "╧");
  EXPECT_EQ(ScreenText(20, 33, 16), "Сохраненный курс");
  EXPECT_EQ(ScreenText(22, 15, 11), "    $18,000");
  EXPECT_EQ(ScreenText(22, 30, 11), "    $25,432");
  EXPECT_EQ(ScreenText(22, 48, 2), "40");
  EXPECT_EQ(ScreenText(21, 10, 1), "╠");
  EXPECT_EQ(ScreenText(21, 29, 1), "╤");
  EXPECT_EQ(ScreenText(25, 31, 21), "Выход - любая клавиша");
}

TEST_F(CatalogueTest, HistoryHoldsCapitalBeyondThirtyTwoBitsAtTheLimit) {
  CatalogueEntry recs[9];
  recs[0] = Player("Anna", 'N', 0);
  WriteCatalogue(recs);
  game.playerCount = 1;
  game.players[0].catalogueSlot = 1;
  game.players[0].startCapital = 7500.75;
  // More than twice INT32_MAX, 2147483647, so the stored amount has to stop at that limit.
  game.players[0].capital = 5.0e9;  // would wrap to a loss in a plain conversion
  game.gameState.week = 91;
  UpdateHistory(false);
  EXPECT_EQ(Record(1).initial[1], 7500);
  EXPECT_EQ(Record(1).final[1], INT32_MAX);
}

// The new entry is built from the running game, not from the saved one: it gets week 45, although
// entry 0 said 30. The older course moves from entry 1 to 2, entry 0 is cleared and the flag drops
// to 'N'.
TEST_F(CatalogueTest, EndingASavedCourseMovesItIntoTheHistory) {
  CatalogueEntry recs[9];
  recs[0] = Player("Anna", 'Y', 2);
  recs[0].week[0] = 30;
  recs[0].week[1] = 91;
  recs[0].final[1] = 5000;
  recs[1] = Player("Boris", 'Y', 2);
  WriteCatalogue(recs);
  game.playerCount = 1;
  game.players[0].catalogueSlot = 1;
  game.players[0].startCapital = 12000;
  game.players[0].capital = -1234.9;  // truncated toward zero
  game.players[0].status = 1;
  game.gameState.week = 45;
  UpdateHistory(false);
  CatalogueEntry e = Record(1);
  EXPECT_EQ(e.savedFlag, 'N');
  EXPECT_EQ(e.week[0], 0);
  EXPECT_EQ(e.week[1], 45);
  EXPECT_EQ(e.initial[1], 12000);
  EXPECT_EQ(e.final[1], -1234);
  EXPECT_EQ(e.status[1], 1);
  EXPECT_EQ(e.week[2], 91);
  EXPECT_EQ(e.final[2], 5000);
  EXPECT_STREQ(e.name, "Anna");
  EXPECT_EQ(Record(2).savedFlag, 'Y');  // the partner's record is not touched

  // A player whose record lies beyond a cut-short file leaves the file as it was.
  AllowDiagnostics readsPastTheEnd;
  // Two whole records remain, 196 bytes, while slot 4 would start at byte 294. Neither kind of
  // update may extend the file to reach it.
  const std::string cut = ReadFile("PLAYER.DAT").substr(0, 2 * 98);
  WriteFile("PLAYER.DAT", cut);
  game.players[0].catalogueSlot = 4;
  UpdateHistory(false);
  UpdateHistory(true);
  EXPECT_EQ(ReadFile("PLAYER.DAT"), cut);
}

// A saved course alone counts as having played, so the history opens instead of the pop-up, with
// its seven upper rows blank and no arrow pointing at a last course.
TEST_F(CatalogueTest, SavedCourseAloneShowsNoRowsAndNoArrow) {
  CatalogueEntry recs[9];
  recs[0] = Player("Anna", 'Y');
  recs[0].week[0] = 30;
  recs[0].initial[0] = 10000;
  recs[0].final[0] = 9000;
  WriteCatalogue(recs);
  OpenCatalogue();
  CatalogueEntry e;
  ReadCatalogueRecord(1, e);
  bool never = true;
  ASSERT_TRUE(Run("x", [&] { never = ShowHistory(e); }));
  EXPECT_FALSE(never);
  EXPECT_EQ(ScreenText(8, 12, 2), "  ");
  EXPECT_EQ(ScreenText(16, 12, 10), std::string(10, ' '));
  for (int row = 8; row <= 14; ++row) {
    EXPECT_EQ(ScreenText(row, 15, 11), std::string(11, ' ')) << row;
    EXPECT_EQ(ScreenText(row, 48, 2), "  ") << row;
  }
  EXPECT_EQ(ScreenText(22, 48, 2), "30");
  EXPECT_EQ(ScreenText(22, 30, 11), "     $9,000");
}

// Two saves belong together only when both were made in the same week. The first save is identical
// in both cases, yet record 3 ends with pair 3 in one and 0 in the other, so the second save must
// also settle the partner's record.
TEST_F(CatalogueTest, TwoPlayerSavesInOneWeekArePaired) {
  struct Case {
    int secondWeek;
    int pair;
  };
  for (const Case& c : {Case{30, 3}, Case{31, 0}}) {
    CatalogueEntry recs[9];
    recs[2] = Player("Anna");
    recs[4] = Player("Boris");
    WriteCatalogue(recs);
    game.playerCount = 2;
    // The counter tells the first save of a round from the second, so it has to start from 0 again
    // in each case.
    game.saveCounter = 0;
    game.players[0].catalogueSlot = 3;
    game.players[1].catalogueSlot = 5;
    game.currentPlayer = 0;
    game.gameState.week = 30;
    UpdateHistory(true);
    EXPECT_EQ(game.saveCounter, 1);
    // UpdateHistory writes the record of the current player, so this switch directs the second
    // save to slot 5.
    game.currentPlayer = 1;
    game.gameState.week = static_cast<uint8_t>(c.secondWeek);
    UpdateHistory(true);
    EXPECT_EQ(game.saveCounter, 2);
    EXPECT_EQ(Record(3).pairNumber, c.pair) << c.secondWeek;
    EXPECT_EQ(Record(5).pairNumber, c.pair) << c.secondWeek;
    EXPECT_EQ(Record(3).week[0], 30);
    EXPECT_EQ(Record(5).week[0], c.secondWeek);
    EXPECT_EQ(Record(5).savedFlag, 'Y');
  }
  // The list labels the pair of the first case with one digit on both rows.
  CatalogueEntry recs[9];
  recs[2] = Player("Anna", 'Y', 3);
  recs[4] = Player("Boris", 'Y', 3);
  WriteCatalogue(recs);
  OpenCatalogue();
  ShowCatalogueList();
  EXPECT_EQ(ScreenText(9, 78, 1), "1");
  EXPECT_EQ(ScreenText(10, 78, 1), "1");
}

// Flags other than 'N' and 'Y' count as free, and so does a record that is cut short. An
// unterminated name is ended after 15 characters. Opening, listing and choosing must cope with all
// this without repairing the file.
TEST_F(CatalogueTest, DamagedCatalogueIsReadWithoutChange) {
  CatalogueEntry recs[9];
  recs[0] = Player("Anna");
  recs[1] = Player("Odd", 'X');
  recs[2] = Player("Boris", 'Y');
  recs[3] = Player("Nul", '\0');
  recs[4] = Player("Clara");
  std::memset(recs[4].name, 'Z', 16);  // no terminator
  recs[5] = Player("Cut");
  WriteCatalogue(recs);
  std::string bytes = ReadFile("PLAYER.DAT").substr(0, 5 * 98 + 40);  // record 6 cut short
  WriteFile("PLAYER.DAT", bytes);

  OpenCatalogue();
  // The leading 0 only fills index 0, so that the other positions match slots 1 to 9.
  const char expected[] = {0, 'N', ' ', 'Y', ' ', 'N', ' ', ' ', ' ', ' '};
  for (int slot = 1; slot <= 9; ++slot) EXPECT_EQ(game.slotSaved[slot], expected[slot]) << slot;
  clrscr(RoleColour(kRoleBackground));
  ShowCatalogueList();
  EXPECT_EQ(ListedName(9), "Anna");
  EXPECT_EQ(ListedName(10), "Boris");
  EXPECT_EQ(ScreenText(11, 53, 16), "ZZZZZZZZZZZZZZZ ");
  PlayerChoice chosen;
  ASSERT_TRUE(
      Run("{Down}{Down}{Enter}", [&] { chosen = ChoosePlayer(ChooseFor::kAny, Seat::kOnly); }));
  EXPECT_EQ(chosen.slot, 5);
  EXPECT_EQ(std::strlen(chosen.record.name), 15u);
  EXPECT_EQ(ReadFile("PLAYER.DAT"), bytes);  // nothing was written

  // A new player takes the lowest slot that counts as free.
  ASSERT_TRUE(Run("New{Enter}", [] { AddPlayer(); }));
  EXPECT_STREQ(Record(2).name, "New");
  EXPECT_EQ(ReadFile("PLAYER.DAT").size(), bytes.size());
}

// The other tests use statuses 0 to 5; 200 has no title to look up. The title column must stay
// blank while the rest of the row is still shown.
TEST_F(CatalogueTest, HistoryOfAStatusBeyondTheTableShowsNoName) {
  CatalogueEntry recs[9];
  recs[0] = Player("Anna");
  recs[0].week[1] = 91;
  recs[0].status[1] = 200;
  WriteCatalogue(recs);
  OpenCatalogue();
  CatalogueEntry e;
  ReadCatalogueRecord(1, e);
  ASSERT_TRUE(Run("x", [&] { ShowHistory(e); }));
  EXPECT_EQ(ScreenText(8, 54, 14), std::string(14, ' '));
  EXPECT_EQ(ScreenText(8, 48, 2), "91");
}

}  // namespace
