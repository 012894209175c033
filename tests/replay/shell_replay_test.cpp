// The whole shell driven through zlatovrat-replay: the main menu, the catalogue
// dialogues, the parameter editor, help, leaving, and the start of a new course.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/cp866.h"
#include "core/records.h"
#include "tests/support/replay_util.h"

namespace {

// Fixture colours (scheme 0 of FixtureSetup): background 1, text 15, emphasis 14,
// menuDisabled 8, menu bar 0 on 3.
constexpr int kBase = 0x10;
constexpr int kNormalItem = kBase | 15;
constexpr int kDisabledItem = kBase | 8;
constexpr int kBarItem = 0x30;

int ItemRow(int item) { return 5 + 2 * item; }

std::string Rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

SessionParams ReadParams(const std::string& dir) {
  std::string bytes = ReadFile(dir + "/SESSION.VAR");
  SessionParams p;
  if (bytes.size() >= kSessionParamsBytes)
    Decode(reinterpret_cast<const uint8_t*>(bytes.data()), p);
  return p;
}

// A scratch game directory with the fixture configuration and, optionally, a catalogue.
std::string ShellDir(const std::string& name,
                     const std::vector<std::pair<int, CatalogueEntry>>* players = nullptr) {
  std::string dir = MakeScratchDir(name);
  WriteFixtureConfig(dir);
  if (players) WriteFile(dir + "/PLAYER.DAT", CatalogueImage(*players));
  return dir;
}

// The staged game data (scenario files etc.) with the fixture configuration; empty,
// with a failure recorded, when the data files are missing.
std::string MarketDir(const std::string& name) {
  if (!HaveGameData()) return "";
  std::string dir = MakeGameDir(name);
  WriteFixtureConfig(dir);
  return dir;
}

void ExpectMenuColours(const ReplayScreen& s, const std::vector<int>& attrOfItem) {
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(s.Attr(ItemRow(i), 11), attrOfItem[i]) << "item " << i << "\n" << s.Dump();
}

}  // namespace

TEST(ShellReplay, FirstRunCreatesEmptyCatalogueAndDisablesPlayerItems) {
  std::string dir = ShellDir("shell_first");
  // The debug key in the main menu only sounds the bell.
  ReplayResult r = RunReplay(dir, "{screen}`");
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 2u);
  const ReplayScreen& s = r.screens[0];
  EXPECT_EQ(s.Text(2, 16, 11), "Меню игрока");
  EXPECT_EQ(s.Text(5, 56, 16), "Каталог  игроков");
  EXPECT_EQ(s.Text(7, 55, 11), "Имя игрока ");
  EXPECT_EQ(s.Text(7, 70, 5), "Сохр.");
  EXPECT_EQ(s.Text(23, 10, 26), "Выберите нужное действие..");
  EXPECT_EQ(s.Text(ItemRow(6), 11, 17), "Окончание игры   ");
  for (auto [row, col] : {std::pair{2, 16}, {5, 56}, {7, 55}, {7, 70}, {23, 10}})
    EXPECT_EQ(s.Attr(row, col), kBase | 15) << row << "," << col;
  // The frames: the menu's box crossed by two rules, and the catalogue's box split
  // into name and flag columns by a line at column 68.
  EXPECT_EQ(s.Text(1, 6, 1), "╔");
  EXPECT_EQ(s.Text(3, 6, 33), "╠" + Rep("═", 31) + "╣");
  EXPECT_EQ(s.Text(19, 6, 33), "╟" + Rep("─", 31) + "╢");
  EXPECT_EQ(s.Text(21, 6, 33), "╚" + Rep("═", 31) + "╝");
  EXPECT_EQ(s.Text(4, 51, 26), "╔" + Rep("═", 24) + "╗");
  EXPECT_EQ(s.Text(6, 51, 26), "╠" + Rep("═", 16) + "╤" + Rep("═", 7) + "╣");
  EXPECT_EQ(s.Text(8, 51, 26), "╟" + Rep("─", 16) + "┼" + Rep("─", 7) + "╢");
  EXPECT_EQ(s.Text(12, 68, 1), "│");
  EXPECT_EQ(s.Text(18, 51, 26), "╚" + Rep("═", 16) + "╧" + Rep("═", 7) + "╝");
  for (auto [row, col] : {std::pair{1, 6}, {19, 38}, {4, 76}, {8, 68}, {18, 51}})
    EXPECT_EQ(s.Attr(row, col), kBase | 11) << row << "," << col;
  EXPECT_TRUE(s.RowHas(25, "<Esc> - Выход"));
  EXPECT_EQ(s.Attr(25, 1), 0x70);
  EXPECT_EQ(s.Attr(25, 80), 0x70);
  // Only "Ввод нового игрока" and the last two items can be chosen; the bar is on the
  // first enabled item after item 0, while the description is still that of item 0.
  ExpectMenuColours(s, {kDisabledItem, kDisabledItem, kBarItem, kDisabledItem, kDisabledItem,
                        kNormalItem, kNormalItem});
  EXPECT_EQ(s.Attr(ItemRow(2), 10), kBarItem);
  EXPECT_EQ(s.Attr(ItemRow(2), 33), kBarItem);
  EXPECT_EQ(s.Attr(ItemRow(2), 34), kBase);  // the bar ends at column 33
  EXPECT_EQ(s.Text(20, 8, 29), "Создание новой игры          ");
  EXPECT_EQ(s.Attr(20, 8), kBase | 14);
  EXPECT_EQ(s.Text(9, 53, 14), std::string(14, ' '));

  // The key counts as a report of the bar where it is: the description catches up.
  const ReplayScreen& after = r.Final();
  EXPECT_EQ(after.bells, 1);
  ExpectMenuColours(after, {kDisabledItem, kDisabledItem, kBarItem, kDisabledItem, kDisabledItem,
                            kNormalItem, kNormalItem});
  EXPECT_EQ(after.Text(20, 8, 29), "Добавление нового игрока     ");

  std::string cat = ReadFile(dir + "/PLAYER.DAT");
  ASSERT_EQ(cat.size(), 882u);
  for (int slot = 1; slot <= 9; ++slot) EXPECT_EQ(CatalogueRecordOf(cat, slot).savedFlag, ' ');
}

TEST(ShellReplay, FullCatalogueDisablesAddingAndShowsSavedPairs) {
  std::vector<std::pair<int, CatalogueEntry>> players;
  const char* names[9] = {"Анна", "Борис", "Вера", "Глеб", "Дина", "Егор", "Жанна", "Зоя", "Игорь"};
  for (int slot = 1; slot <= 9; ++slot) players.push_back({slot, CataloguePlayer(names[slot - 1])});
  players[2].second.savedFlag = 'Y';  // slots 3 and 6: one course saved by both
  players[2].second.pairNumber = 3;
  players[5].second.savedFlag = 'Y';
  players[5].second.pairNumber = 3;
  std::string dir = ShellDir("shell_full", &players);
  // A flag counts only with its file: the start clears one whose file is gone.
  for (int slot : {3, 6})
    WriteFile(dir + "/ZLAT" + std::to_string(slot) + ".SAV", std::string(6995, 'x'));
  ReplayResult r = RunReplay(dir, "");
  ASSERT_EQ(r.exitCode, 3) << r.output;
  const ReplayScreen& s = r.Final();
  ExpectMenuColours(s, {kBarItem, kNormalItem, kDisabledItem, kNormalItem, kNormalItem, kNormalItem,
                        kNormalItem});
  for (int slot = 1; slot <= 9; ++slot)
    EXPECT_TRUE(s.RowHas(8 + slot, names[slot - 1])) << s.Dump();
  EXPECT_EQ(s.Text(11, 71, 2), "Да");
  EXPECT_EQ(s.Text(12, 71, 3), "Нет");
  EXPECT_EQ(s.Text(11, 78, 1), "1");
  EXPECT_EQ(s.Text(14, 78, 1), "1");
  EXPECT_EQ(s.Attr(9, 53), kBase | 15);   // names in the text colour,
  EXPECT_EQ(s.Attr(11, 71), kBase | 14);  // the saved column and pair labels in emphasis
  EXPECT_EQ(s.Attr(12, 71), kBase | 14);
  EXPECT_EQ(s.Attr(14, 78), kBase | 14);
  EXPECT_EQ(s.Text(20, 8, 20), "Создание новой игры ");
}

TEST(ShellReplay, AddPlayerTakesFourteenCharactersAndIgnoresEmptyNames) {
  std::string dir = ShellDir("shell_add");
  // Esc and an empty Enter add nobody; then a name of fifteen typed characters keeps
  // fourteen, the fifteenth only sounding the bell.
  ReplayResult r =
      RunReplay(dir, "{Enter}{Esc}{Enter}{Enter}{screen}{Enter}АБВГДЕЖЗИКЛМНОП{Enter}");
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 2u);
  const ReplayScreen& empty = r.screens[0];
  EXPECT_EQ(empty.Attr(ItemRow(0), 11), kDisabledItem) << empty.Dump();
  EXPECT_EQ(empty.Text(9, 53, 14), std::string(14, ' '));

  const ReplayScreen& s = r.Final();
  EXPECT_EQ(s.bells, 1);
  EXPECT_EQ(s.Text(9, 53, 15), "АБВГДЕЖЗИКЛМНО ");
  EXPECT_EQ(s.Text(9, 71, 3), "Нет");
  ExpectMenuColours(s, {kNormalItem, kDisabledItem, kBarItem, kNormalItem, kNormalItem, kNormalItem,
                        kNormalItem});

  std::string cat = ReadFile(dir + "/PLAYER.DAT");
  ASSERT_EQ(cat.size(), 882u);
  CatalogueEntry e = CatalogueRecordOf(cat, 1);
  EXPECT_EQ(CatalogueName(e), "АБВГДЕЖЗИКЛМНО");
  EXPECT_EQ(e.name[14], 0);
  EXPECT_EQ(e.savedFlag, 'N');
  for (int slot = 2; slot <= 9; ++slot) EXPECT_EQ(CatalogueRecordOf(cat, slot).savedFlag, ' ');
}

TEST(ShellReplay, DeleteAsksFirstAndFreedSlotIsReusedFirst) {
  std::vector<std::pair<int, CatalogueEntry>> players = {{1, CataloguePlayer("Анна")},
                                                         {2, CataloguePlayer("Борис", 'Y')},
                                                         {3, CataloguePlayer("Вера")}};
  std::string dir = ShellDir("shell_delete", &players);
  WriteFile(dir + "/ZLAT2.SAV", std::string(6995, 'x'));
  std::string before = ReadFile(dir + "/PLAYER.DAT");
  // Delete Вера but answer "Нет"; then delete Борис with "Да"; then add Глеб.
  std::string script =
      "{Down}{Down}{Down}{Enter}{Down}{Down}{Enter}{screen}N{screen}"
      "{Enter}{Down}{Enter}Y{screen}"
      "{Up}{Enter}Глеб{Enter}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 4u);
  EXPECT_TRUE(r.screens[0].RowHas(20, "Вы согласны   (Да или Нет)?")) << r.screens[0].Dump();
  EXPECT_TRUE(r.screens[1].RowHas(11, "Вера"));
  EXPECT_TRUE(r.screens[2].RowHas(9, "Анна"));
  EXPECT_TRUE(r.screens[2].RowHas(10, "Вера")) << r.screens[2].Dump();
  EXPECT_FALSE(FileExists(dir + "/ZLAT2.SAV"));

  const ReplayScreen& s = r.Final();
  EXPECT_TRUE(s.RowHas(9, "Анна"));
  EXPECT_TRUE(s.RowHas(10, "Глеб")) << s.Dump();
  EXPECT_TRUE(s.RowHas(11, "Вера"));
  std::string cat = ReadFile(dir + "/PLAYER.DAT");
  ASSERT_EQ(cat.size(), 882u);
  EXPECT_EQ(cat.substr(0, 98), before.substr(0, 98));
  EXPECT_EQ(cat.substr(196), before.substr(196));
  EXPECT_EQ(CatalogueName(CatalogueRecordOf(cat, 2)), "Глеб");
  EXPECT_EQ(CatalogueRecordOf(cat, 2).savedFlag, 'N');
}

TEST(ShellReplay, HistoryOfNewPlayerIsAPopUpAndOfOldPlayerATable) {
  CatalogueEntry veteran = CataloguePlayer("Ветеран", 'Y');
  veteran.week[0] = 40;  // the saved course
  veteran.initial[0] = 12000;
  veteran.final[0] = 15500;
  veteran.status[0] = 1;
  veteran.week[1] = 91;  // the most recent course
  veteran.initial[1] = 10000;
  veteran.final[1] = 123456;
  veteran.status[1] = 4;
  veteran.week[2] = 60;
  veteran.initial[2] = 40000;
  veteran.final[2] = 1000000;
  veteran.status[2] = 5;
  std::vector<std::pair<int, CatalogueEntry>> players = {{2, CataloguePlayer("Новичок")},
                                                         {5, veteran}};
  std::string dir = ShellDir("shell_history", &players);
  WriteFile(dir + "/ZLAT5.SAV", std::string(6995, 'x'));
  // History of the first player (never played), then of the second.
  std::string script =
      "{Down}{Down}{Down}{Down}{Enter}{Enter}{screen}x{screen}{Enter}{Down}{Enter}{screen}x";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 4u);

  const ReplayScreen& popup = r.screens[0];
  EXPECT_EQ(popup.bells, 1);
  EXPECT_EQ(popup.Text(17, 35, 15), "Этот игрок еще ");
  EXPECT_EQ(popup.Text(18, 35, 14), "не участвовал ");
  EXPECT_EQ(popup.Text(19, 38, 7), "в игре ");
  // Closing it leaves the main screen as it was, with the bar still on "История".
  const ReplayScreen& back = r.screens[1];
  EXPECT_FALSE(back.RowHas(17, "Этот игрок")) << back.Dump();
  EXPECT_EQ(back.Text(ItemRow(4), 11, 15), "История игрока ");
  EXPECT_EQ(back.Attr(ItemRow(4), 11), kBarItem);
  EXPECT_TRUE(back.RowHas(9, "Новичок"));

  const ReplayScreen& table = r.screens[2];
  EXPECT_TRUE(table.RowHas(2, "История игрока")) << table.Dump();
  EXPECT_TRUE(table.RowHas(3, "Ветеран"));
  EXPECT_EQ(table.Text(8, 12, 2), "-►");
  // Each course's figures in their columns: the capital at the start and at the end,
  // the last week and the status centred in its column.
  const struct {
    int row;
    const char *initial, *final, *week, *status;
  } courses[] = {
      {8, "    $10,000", "   $123,456", "91", "    Брокер    "},
      {9, "    $40,000", " $1,000,000", "60", "   Златоврат  "},
      {22, "    $12,000", "    $15,500", "40", "   Инвестор   "},  // the saved course
  };
  for (const auto& c : courses) {
    EXPECT_EQ(table.Text(c.row, 15, 11), c.initial) << c.row;
    EXPECT_EQ(table.Text(c.row, 30, 11), c.final) << c.row;
    EXPECT_EQ(table.Text(c.row, 48, 2), c.week) << c.row;
    EXPECT_EQ(table.Text(c.row, 54, 14), c.status) << c.row;
  }
  EXPECT_FALSE(table.RowHas(10, "$"));
  EXPECT_TRUE(table.RowHas(20, "Сохраненный курс"));
  // After the table the main screen is drawn afresh.
  EXPECT_TRUE(r.Final().RowHas(2, "Меню игрока"));
  EXPECT_EQ(r.Final().Attr(ItemRow(4), 11), kBarItem);
}

TEST(ShellReplay, TwoPlayerSetUpAbandonedAtSecondPlayerWritesNothing) {
  CatalogueEntry saved = CataloguePlayer("Анна", 'Y');
  saved.week[0] = 30;
  std::vector<std::pair<int, CatalogueEntry>> players = {
      {1, saved}, {2, CataloguePlayer("Борис")}, {4, CataloguePlayer("Вера")}};
  std::string dir = ShellDir("shell_two", &players);
  WriteFile(dir + "/ZLAT1.SAV", std::string(6995, 's'));
  std::string catBefore = ReadFile(dir + "/PLAYER.DAT");
  std::string sessionBefore = ReadFile(dir + "/SESSION.VAR");
  // Esc at the count question; then two set-ups: one left at the second player's
  // choice, one left at the second player's starting status.
  std::string script =
      "{Enter}{screen}{Esc}{screen}"
      "{Enter}2{Enter}{Enter}{screen}{Esc}{screen}"
      "{Enter}2{Enter}{Enter}{Enter}{screen}{Esc}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 6u);

  const ReplayScreen& count = r.screens[0];
  EXPECT_EQ(count.Text(18, 13, 17), " Выберите число  ") << count.Dump();
  EXPECT_EQ(count.Text(19, 16, 10), " игроков  ");
  EXPECT_EQ(count.Text(21, 18, 6), "1    2");
  EXPECT_EQ(count.Attr(18, 14), kBase | 14);
  EXPECT_EQ(count.Attr(19, 17), kBase | 14);
  EXPECT_EQ(count.Attr(21, 17), kBarItem);  // the bar on "1", three columns wide
  EXPECT_EQ(count.Attr(21, 19), kBarItem);
  EXPECT_EQ(count.Attr(21, 23), kBase | 15);
  EXPECT_EQ(count.Text(16, 11, 21), "╔" + Rep("═", 19) + "╗");
  EXPECT_EQ(count.Text(23, 11, 21), "╚" + Rep("═", 19) + "╝");
  EXPECT_EQ(count.Attr(16, 11), kBase | 10);
  EXPECT_FALSE(r.screens[1].RowHas(18, "Выберите число")) << r.screens[1].Dump();
  EXPECT_EQ(r.screens[1].Attr(ItemRow(0), 11), kBarItem);

  const ReplayScreen& second = r.screens[2];
  EXPECT_EQ(second.Text(9, 40, 11), "Игрок  1 -►") << second.Dump();
  EXPECT_TRUE(second.RowHas(20, "Выберите 2-го игрока"));
  EXPECT_EQ(second.Attr(10, 53), kBarItem);  // the bar skips the first player
  EXPECT_FALSE(second.RowHas(23, "Выберите нужное действие"));
  EXPECT_FALSE(r.screens[3].RowHas(9, "Игрок  1")) << r.screens[3].Dump();

  const ReplayScreen& status = r.screens[4];
  EXPECT_TRUE(status.RowHas(23, "Борис, выберите начальный статус")) << status.Dump();

  EXPECT_EQ(ReadFile(dir + "/PLAYER.DAT"), catBefore);
  EXPECT_EQ(ReadFile(dir + "/SESSION.VAR"), sessionBefore);
  EXPECT_TRUE(FileExists(dir + "/ZLAT1.SAV"));
  EXPECT_TRUE(r.Final().RowHas(2, "Меню игрока"));
}

TEST(ShellReplay, SinglePlayerGoesStraightToStartingStatus) {
  std::vector<std::pair<int, CatalogueEntry>> players = {{3, CataloguePlayer("Один")}};
  std::string dir = ShellDir("shell_one", &players);
  ReplayResult r = RunReplay(dir, "{Enter}");
  ASSERT_EQ(r.exitCode, 3) << r.output;
  const ReplayScreen& s = r.Final();
  EXPECT_TRUE(s.RowHas(2, "Статус игроков")) << s.Dump();
  EXPECT_TRUE(s.RowHas(23, "Один, выберите начальный статус"));
  EXPECT_FALSE(s.RowHas(18, "Выберите число"));
  // The investment texts of the two top starting statuses continue on the next row.
  EXPECT_EQ(s.Text(16, 37, 39), "Покупка акций на маржу, опционов \"Колл\"");
  EXPECT_EQ(s.Text(17, 40, 8), " и \"Пут\"");
  EXPECT_EQ(s.Text(19, 6, 6), "Брокер");
  EXPECT_EQ(s.Text(20, 40, 30), " и \"Пут\", продажа акций \"Шорт\"");
}

TEST(ShellReplay, ParameterEditorTruncatesRatesAndSavesOnlyRealChanges) {
  std::string dir = ShellDir("shell_params");
  std::string before = ReadFile(dir + "/SESSION.VAR");
  // Re-entering the current rate changes nothing, so leaving asks nothing.
  ReplayResult same = RunReplay(dir, "{Up}{Up}{Enter}{Enter}10{Enter}{Esc}");
  ASSERT_EQ(same.exitCode, 3) << same.output;
  EXPECT_TRUE(same.Final().RowHas(2, "Меню игрока")) << same.Final().Dump();
  EXPECT_EQ(ReadFile(dir + "/SESSION.VAR"), before);

  std::string script =
      "{Up}{Up}{Enter}"
      "{Enter}9.99{Enter}{screen}"
      "{Enter}1.05{Enter}{Down}{Enter}50{Enter}{screen}"
      "{Down}{Enter}50.1{Enter}{screen}"
      "{Down}{Enter}0.9{Enter}{Enter}{Esc}{screen}"
      "{Esc}{screen}Y";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 6u);
  EXPECT_EQ(r.screens[0].Text(8, 44, 5), " 9.9%") << r.screens[0].Dump();
  EXPECT_EQ(r.screens[0].bells, 0);
  EXPECT_EQ(r.screens[1].Text(8, 44, 5), " 1.0%");
  EXPECT_EQ(r.screens[1].Text(9, 44, 5), "50.0%");
  EXPECT_EQ(r.screens[2].bells, 1);  // 50.1 % is too much
  EXPECT_EQ(r.screens[2].Text(10, 44, 5), " 2.0%");
  EXPECT_EQ(r.screens[3].bells, 2);  // 0.9 % too little; Esc in the field too
  EXPECT_EQ(r.screens[3].Text(11, 44, 5), "30.0%");
  EXPECT_EQ(r.screens[4].Text(21, 19, 47), " Вы хотите сохранить изменения ?       Да   Нет")
      << r.screens[4].Dump();

  std::string after = ReadFile(dir + "/SESSION.VAR");
  ASSERT_EQ(after.size(), 32u);
  SessionParams p = ReadParams(dir);
  EXPECT_FLOAT_EQ(p.marginRate, 0.01f);
  EXPECT_FLOAT_EQ(p.depositRate, 0.5f);
  EXPECT_FLOAT_EQ(p.commissionRate, 0.02f);
  EXPECT_FLOAT_EQ(p.taxRate, 0.3f);
  EXPECT_EQ(after.substr(16), before.substr(16));  // the switches as they were
  EXPECT_TRUE(r.Final().RowHas(2, "Меню игрока"));
}

TEST(ShellReplay, HelpShowsPlayerHelpCutAtFifteenHundredBytes) {
  std::string dir = ShellDir("shell_help");
  // A heading, then a line so long that the 1500th byte falls early in the third line.
  std::string text = "Помощь─по меню"_cp;
  text += "\r\n";
  text += std::string(1500 - 58 - text.size() - 2, '.') + "\r\n";
  text += std::string(50, 'B') + std::string(8, 'C') + std::string(10, 'D') + "\r\n";
  WriteFile(dir + "/PLAYER.HLP", text);
  ReplayResult r = RunReplay(dir, "{F1}{screen}x");
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 2u);
  const ReplayScreen& h = r.screens[0];
  EXPECT_EQ(h.Text(2, 36, 11), "Меню Игрока") << h.Dump();
  EXPECT_EQ(h.Text(4, 5, 14), "Помощь─по меню");
  EXPECT_EQ(h.Attr(4, 5), kBase | 15);   // heading in text colour up to the rule
  EXPECT_EQ(h.Attr(4, 11), kBase | 14);  // the rule and the rest in emphasis
  EXPECT_EQ(h.Text(6, 5, 59), std::string(50, 'B') + std::string(8, 'C') + " ");
  EXPECT_TRUE(h.RowHas(25, "Нажмите любую клавишу"));
  // The key closes help and the menu comes back as it was.
  EXPECT_EQ(r.Final().Text(2, 16, 11), "Меню игрока");
  EXPECT_EQ(r.Final().Attr(ItemRow(2), 11), kBarItem);
}

TEST(ShellReplay, MissingHelpFileEndsTheProgram) {
  std::string dir = ShellDir("shell_nohelp");
  ReplayResult r = RunReplay(dir, "{F1}x");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_EQ(r.Final().Text(23, 1, 24), "О Ш И Б К А !!PLAYER.HLP") << r.Final().Dump();
}

TEST(ShellReplay, EscLeadsToLeaveQuestionAndDaEndsTheProgram) {
  std::vector<std::pair<int, CatalogueEntry>> players = {{1, CataloguePlayer("Анна")}};
  std::string dir = ShellDir("shell_leave", &players);
  std::string catBefore = ReadFile(dir + "/PLAYER.DAT");
  // Esc on item 2, "Нет"; Esc in the menu again and Esc at the question; then "Да".
  ReplayResult r = RunReplay(dir, "{Down}{Esc}{screen}N{screen}{Esc}{Esc}{screen}{Enter}Y");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(r.screens.size(), 4u);
  const ReplayScreen& ask = r.screens[0];
  EXPECT_EQ(ask.Text(22, 9, 27), "Вы согласны   (Да или Нет)?") << ask.Dump();
  EXPECT_EQ(ask.Attr(22, 9), kBase | 15);
  EXPECT_EQ(ask.Attr(22, 24), kBarItem);  // "Да" is offered first, three columns wide
  EXPECT_EQ(ask.Attr(22, 26), kBarItem);
  EXPECT_EQ(ask.Attr(22, 27), kBase | 15);
  EXPECT_EQ(ask.Attr(22, 31), kBase | 15);
  // The window: rows 21..23, columns 4..40, framed in the window colour.
  EXPECT_EQ(ask.Text(21, 4, 37), "╔" + Rep("═", 35) + "╗");
  EXPECT_EQ(ask.Text(23, 4, 37), "╚" + Rep("═", 35) + "╝");
  EXPECT_EQ(ask.Attr(21, 4), kBase | 10);
  EXPECT_EQ(ask.Attr(23, 40), kBase | 10);
  EXPECT_EQ(ask.Attr(ItemRow(1), 11), kDisabledItem);
  EXPECT_EQ(ask.Attr(ItemRow(2), 11), kNormalItem);  // the bar has left item 2
  EXPECT_EQ(ask.Attr(ItemRow(6), 11), kBarItem);
  EXPECT_EQ(ask.Text(20, 8, 26), " Выход из игры ЗЛАТОВРАТ  ");

  for (int i : {1, 2}) {
    const ReplayScreen& no = r.screens[i];
    EXPECT_FALSE(no.RowHas(22, "Вы согласны")) << no.Dump();
    EXPECT_EQ(no.Text(21, 4, 37), "  ╚" + Rep("═", 31) + "╝  ");  // the panel restored
    EXPECT_EQ(no.Attr(ItemRow(6), 11), kBarItem);
    EXPECT_EQ(no.Attr(ItemRow(2), 11), kNormalItem);
    EXPECT_EQ(no.Attr(ItemRow(1), 11), kDisabledItem);
    EXPECT_EQ(no.Text(20, 8, 26), " Выход из игры ЗЛАТОВРАТ  ");
    EXPECT_TRUE(no.RowHas(23, "Выберите нужное действие.."));
  }

  // "Да": the screen is cleared with the background and the program ends normally.
  const ReplayScreen& end = r.Final();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(end.Text(row, 1, 80), std::string(80, ' ')) << end.Dump();
    EXPECT_EQ(end.Attr(row, 40), kBase);
  }
  EXPECT_EQ(ReadFile(dir + "/PLAYER.DAT"), catBefore);
}

TEST(ShellReplay, NewCourseDiscardsTheSavedCourseAndComesBackOnLeaveItem) {
  std::string dir = MarketDir("shell_course");
  ASSERT_FALSE(dir.empty());
  CatalogueEntry anna = CataloguePlayer("Анна", 'Y');
  anna.week[0] = 33;
  anna.initial[0] = 10000;
  anna.final[0] = 9000;
  anna.week[1] = 91;
  anna.initial[1] = 10000;
  anna.final[1] = 20000;
  anna.status[1] = 2;
  std::vector<std::pair<int, CatalogueEntry>> players = {{4, anna}};
  WriteFile(dir + "/PLAYER.DAT", CatalogueImage(players));
  WriteFile(dir + "/ZLAT4.SAV", std::string(6995, 's'));
  WriteFile(dir + "/rnd.rnd", std::string("\x05\x00\x07\x00", 4));
  std::string catBefore = ReadFile(dir + "/PLAYER.DAT");
  std::string sessionBefore = ReadFile(dir + "/SESSION.VAR");
  // An unsaved edit of the margin rate, then a course, then a look at the editor: the
  // course brings back the file's parameters.
  // The course is left at once, unsaved, past its statistics.
  // The data's parameters show the journal and the summary of the opening week.
  std::string script =
      "{Up}{Up}{Enter}{Enter}20{Enter}{Esc}N"
      "{Home}{Enter}{Down}{Enter}xx{Esc}YN{Enter}{screen}{Up}{Enter}{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_GE(r.screens.size(), 2u);
  const ReplayScreen& back = r.screens[0];
  EXPECT_EQ(back.Attr(ItemRow(6), 11), kBarItem) << back.Dump();
  EXPECT_EQ(back.Text(20, 8, 26), " Выход из игры ЗЛАТОВРАТ  ");
  EXPECT_TRUE(back.RowHas(9, "Анна"));
  EXPECT_EQ(back.Text(9, 71, 3), "Нет");
  EXPECT_EQ(back.Attr(ItemRow(1), 11), kDisabledItem);
  EXPECT_EQ(r.screens[1].Text(8, 44, 5), "10.0%") << r.screens[1].Dump();

  EXPECT_FALSE(FileExists(dir + "/ZLAT4.SAV"));
  std::string cat = ReadFile(dir + "/PLAYER.DAT");
  ASSERT_EQ(cat.size(), 882u);
  CatalogueEntry e = CatalogueRecordOf(cat, 4);
  EXPECT_EQ(e.savedFlag, 'N');
  // The saved course is gone and the course just played heads the history.
  EXPECT_EQ(e.week[0], 0);
  EXPECT_EQ(e.week[1], 14);
  EXPECT_EQ(e.initial[1], 12000);
  EXPECT_EQ(e.final[1], 12000);
  EXPECT_EQ(e.status[1], 1);
  EXPECT_EQ(e.week[2], 91);
  EXPECT_EQ(e.final[2], 20000);
  EXPECT_EQ(cat.substr(0, 3 * 98), catBefore.substr(0, 3 * 98));
  EXPECT_EQ(cat.substr(4 * 98), catBefore.substr(4 * 98));
  EXPECT_EQ(ReadFile(dir + "/SESSION.VAR"), sessionBefore);
  EXPECT_EQ(ReadFile(dir + "/rnd.rnd"), std::string("\x06\x00\x08\x00", 4));
}

TEST(ShellReplay, DebugNameAddsNobodyAndKeepsSavedCourseAtNewCourse) {
  std::string dir = MarketDir("shell_debug");
  ASSERT_FALSE(dir.empty());
  CatalogueEntry anna = CataloguePlayer("Анна", 'Y');
  anna.week[0] = 33;
  std::vector<std::pair<int, CatalogueEntry>> players = {{1, anna}};
  WriteFile(dir + "/PLAYER.DAT", CatalogueImage(players));
  WriteFile(dir + "/ZLAT1.SAV", std::string(6995, 's'));
  std::string catBefore = ReadFile(dir + "/PLAYER.DAT");
  // A name beginning with the debug key; then a new course for the only player.
  // The course opens on the journal and the summary of its first week.
  ReplayResult r = RunReplay(dir, "{Down}{Down}{Enter}`x{Enter}{screen}{Home}{Enter}{Enter}xx");
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 2u);
  const ReplayScreen& s = r.screens[0];
  EXPECT_FALSE(s.RowHas(10, "x")) << s.Dump();
  EXPECT_FALSE(s.RowHas(24, "DEBUG"));  // the redraw has cleared the notice again
  // While the course runs the saved course and its flag are untouched.
  EXPECT_TRUE(r.Final().RowHas(4, "Главное меню")) << r.Final().Dump();
  EXPECT_TRUE(FileExists(dir + "/ZLAT1.SAV"));
  EXPECT_EQ(ReadFile(dir + "/PLAYER.DAT"), catBefore);
}

TEST(ShellReplay, TwoPlayerCourseDiscardsBothSavedCourses) {
  std::string dir = MarketDir("shell_two_course");
  ASSERT_FALSE(dir.empty());
  std::vector<std::pair<int, CatalogueEntry>> players = {{2, CataloguePlayer("Анна", 'Y')},
                                                         {3, CataloguePlayer("Борис")},
                                                         {7, CataloguePlayer("Вера", 'Y')}};
  players[0].second.week[0] = 20;
  players[2].second.week[0] = 50;
  WriteFile(dir + "/PLAYER.DAT", CatalogueImage(players));
  WriteFile(dir + "/ZLAT2.SAV", std::string(6995, 'a'));
  WriteFile(dir + "/ZLAT7.SAV", std::string(6995, 'v'));
  // Анна and Вера, both at the first status; past the opening journal and summary.
  ReplayResult r = RunReplay(dir, "{Enter}2{Enter}{Enter}{Down}{Enter}{Enter}xx");
  ASSERT_EQ(r.exitCode, 3) << r.output;
  EXPECT_TRUE(r.Final().RowHas(4, "Главное меню")) << r.Final().Dump();  // in the course
  EXPECT_FALSE(FileExists(dir + "/ZLAT2.SAV"));
  EXPECT_FALSE(FileExists(dir + "/ZLAT7.SAV"));
  std::string cat = ReadFile(dir + "/PLAYER.DAT");
  EXPECT_EQ(CatalogueRecordOf(cat, 2).savedFlag, 'N');
  EXPECT_EQ(CatalogueRecordOf(cat, 3).savedFlag, 'N');
  EXPECT_EQ(CatalogueRecordOf(cat, 7).savedFlag, 'N');
  EXPECT_EQ(CatalogueRecordOf(cat, 7).week[0],
            50);  // the history itself is left to the course's end
}
