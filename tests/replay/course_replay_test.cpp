// Whole courses driven through zlatovrat-replay on the flat-price data set: the week
// menu and its panels, quick and full week changes to the end, two players taking
// turns, promotion, bankruptcy and the top status reached through the adjustment
// screen, saving and restoring.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/records.h"
#include "tests/support/golden.h"
#include "tests/support/replay_util.h"

namespace {

// Fixture colours (scheme 0): background 1, text 15, emphasis 14, menu bar 0 on 3.
constexpr int kBase = 0x10;
constexpr int kBar = 0x30;

// The two keys that open the adjustment screen from the week menu.
const std::string kCheat = "`~";

// A course directory with the players of the given slots (empty: see MakeCourseDir).
std::string CourseDir(const std::string& name,
                      const std::vector<std::pair<int, CatalogueEntry>>& players) {
  std::string dir = MakeCourseDir(name);
  if (!dir.empty()) WriteFile(dir + "/PLAYER.DAT", CatalogueImage(players));
  return dir;
}

// One player in slot 1 starts a course at the first status; two players (slots 1 and
// 2) likewise.
const std::string kStartOne = "{Enter}{Enter}";
const std::string kStartTwo = "{Enter}2{Enter}{Enter}{Enter}{Enter}";

// The adjustment screen: the week left alone, then per player a status and a cash
// entry ("" leaves the value).
std::string Cheat(const std::vector<std::pair<std::string, std::string>>& perPlayer) {
  std::string s = kCheat + "{Enter}";
  for (const auto& [status, cash] : perPlayer) s += status + "{Enter}" + cash + "{Enter}";
  return s;
}

// Whether the text stands at (row, col).
bool At(const ReplayScreen& s, int row, int col, const std::string& text) {
  return s.At(row, col, text);
}

// The panel of slot 0: name, status and the five figures as shown.
struct Panel {
  std::string name, status, capital, cash, paid, earned, change;
};
Panel LeftPanel(const ReplayScreen& s) {
  auto field = [&](int row) { return Trim(s.Text(row, 2, 15)); };
  return {field(2), field(5), field(8), field(11), field(14), field(18), field(22)};
}

bool AnyScreenHas(const ReplayResult& r, int row, const std::string& text, int* count = nullptr) {
  int n = 0;
  for (const ReplayScreen& s : r.screens) n += s.RowHas(row, text) ? 1 : 0;
  if (count) *count = n;
  return n > 0;
}

}  // namespace

TEST(CourseReplay, OnePlayerQuickCourseRunsToTheEndWithStatisticsAndHistory) {
  std::string dir = CourseDir("course_quick", {{1, CataloguePlayer("Анна")}});
  ASSERT_FALSE(dir.empty());
  // Week 14 is played first; 77 quick changes reach week 91, one of them answered by
  // the four-weeks warning (the screens are printed from week 15 and from week 84 on).
  // A key after the end screen, one after the statistics, then the history of the
  // player from the main menu.
  std::string script = kStartOne + "{Down}{screen}{Enter}{screen}" + Times("{Enter}", 68) +
                       Times("{Enter}{screen}", 4) + "x{screen}" + Times("{Enter}{screen}", 4) +
                       "x{screen}x{Up}{Up}{Enter}{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 14u);

  const ReplayScreen& first = r.screens[0];
  EXPECT_EQ(first.Text(2, 36, 10), "Неделя  14") << first.Dump();
  EXPECT_EQ(first.Text(4, 35, 12), "Главное меню");
  EXPECT_EQ(first.Text(20, 26, 31), "Следующая неделя без обзоров   ");
  EXPECT_EQ(first.Text(23, 31, 18), "Выберите действие ");
  Panel p = LeftPanel(first);
  EXPECT_EQ(p.name, "Анна");
  EXPECT_EQ(p.status, "Новичок");
  EXPECT_EQ(p.capital, "$10,000");
  EXPECT_EQ(p.earned, "$0");          // no deposit interest in week 14
  EXPECT_EQ(first.Attr(2, 2), kBar);  // the current player's name highlighted
  EXPECT_EQ(first.Attr(2, 16), kBar);
  EXPECT_EQ(first.Attr(8, 34), kBar);                // the bar on "Быстро"
  EXPECT_EQ(LeftPanel(r.screens[1]).earned, "$10");  // from week 15 on

  int warnings = 0;
  AnyScreenHas(r, 11, "Осталось только 4 недели", &warnings);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(r.screens[4].Text(2, 44, 2), "86") << r.screens[4].Dump();
  EXPECT_TRUE(r.screens[5].RowHas(11, "Осталось только 4 недели")) << r.screens[5].Dump();
  EXPECT_EQ(r.screens[6].Text(2, 44, 2), "87");

  const ReplayScreen& end = r.screens[10];
  EXPECT_EQ(Trimmed(end, 7), "Окончание курса") << end.Dump();
  EXPECT_EQ(Trimmed(end, 11), "Закончился 91-недельный");
  EXPECT_EQ(Trimmed(end, 12), "курс игры");
  EXPECT_EQ(Trimmed(end, 13), "Златоврат");
  EXPECT_EQ(Trimmed(end, 16), "Нажмите клавишу для");
  EXPECT_EQ(Trimmed(end, 17), "вызова отчета игрока");
  EXPECT_EQ(end.Text(9, 25, 1), "╠");
  EXPECT_TRUE(end.RowHas(25, "Выход - любая клавиша"));

  // 10,000 at 5 % a year, credited weekly from week 15 to week 91: 10,768.07.
  const ReplayScreen& st = r.screens[11];
  EXPECT_EQ(Trimmed(st, 2), "Анна Статистика курса") << st.Dump();
  EXPECT_EQ(st.Text(5, 21, 28), "Наивысший показатель в курсе");
  EXPECT_EQ(st.Text(5, 49, 11), "    $10,768");
  EXPECT_EQ(st.Text(7, 49, 11), "    $10,000");
  EXPECT_EQ(st.Text(8, 49, 11), "    $10,768");
  EXPECT_EQ(st.Text(10, 29, 19), " Капитал увеличился");
  EXPECT_EQ(st.Text(10, 49, 11), "       $768");
  EXPECT_EQ(Trimmed(st, 16), "Ваш статус:  Новичок");
  EXPECT_EQ(Trimmed(st, 20), "Чтобы стать   Инвестором, Вам");
  EXPECT_EQ(Trimmed(st, 21), "нужно увеличить капитал на $1,232");

  const ReplayScreen& history = r.Final();
  EXPECT_TRUE(history.RowHas(2, "История игрока")) << history.Dump();
  EXPECT_EQ(history.Text(8, 15, 11), "    $10,000");
  EXPECT_EQ(history.Text(8, 30, 11), "    $10,768");
  EXPECT_EQ(history.Text(8, 48, 2), "91");
  EXPECT_EQ(history.Text(8, 54, 14), "    Новичок   ");

  CatalogueEntry e = CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 1);
  EXPECT_EQ(e.savedFlag, 'N');
  EXPECT_EQ(e.week[1], 91);
  EXPECT_EQ(e.initial[1], 10000);
  EXPECT_EQ(e.final[1], 10768);
  EXPECT_EQ(e.status[1], 0);
  EXPECT_EQ(e.week[0], 0);
}

TEST(CourseReplay, QuickChangeRewritesOnlyTheWeekAndTheFigures) {
  std::string dir = CourseDir("course_inplace", {{1, CataloguePlayer("Анна")}});
  ASSERT_FALSE(dir.empty());
  ReplayResult r = RunReplay(dir, kStartOne + "{Down}{screen}{Enter}{screen}");
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 3u);
  const ReplayScreen& before = r.screens[0];
  const ReplayScreen& after = r.screens[1];
  auto mayChange = [](int row, int col) {
    if (row == 2 && (col == 44 || col == 45)) return true;
    bool figureRow = row == 8 || row == 11 || row == 14 || row == 18 || row == 22;
    return figureRow && col >= 2 && col <= 16;
  };
  int changed = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      bool same = before.Text(row, col, 1) == after.Text(row, col, 1) &&
                  before.Attr(row, col) == after.Attr(row, col);
      if (!same) ++changed;
      if (!mayChange(row, col)) {
        EXPECT_TRUE(same) << row << "," << col << "\n" << after.Dump();
      }
    }
  }
  EXPECT_GT(changed, 0);
  EXPECT_EQ(after.Text(2, 44, 2), "15");
  EXPECT_EQ(LeftPanel(after).capital, "$10,010");
  EXPECT_EQ(LeftPanel(after).change, "$10");
}

TEST(CourseReplay, FullWeekChangesWithEveryDisplaySwitchedOnReachTheEnd) {
  std::string dir = CourseDir("course_full", {{1, CataloguePlayer("Анна")}});
  ASSERT_FALSE(dir.empty());
  SetWeeklyDisplays(dir, 1.0f);
  // Each full change waits for a key on each of its four displays, the change to week
  // 87 first on the warning, and one that closes a month on the monthly report after.
  const std::string displays = "xxxx";
  std::string script = kStartOne;
  for (int week = 14; week <= 91; ++week)
    script += std::string(week == 14 ? "" : "{Enter}") + (week == 87 ? "x" : "") + displays +
              (week % 4 == 0 ? "x" : "");
  script += "{screen}x{screen}x{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 4u);
  EXPECT_EQ(Trimmed(r.screens[0], 11), "Закончился 91-недельный") << r.screens[0].Dump();
  EXPECT_EQ(r.screens[1].Text(10, 49, 11), "       $768") << r.screens[1].Dump();
  EXPECT_TRUE(r.screens[2].RowHas(2, "Меню игрока"));
  EXPECT_EQ(CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 1).week[1], 91);
}

TEST(CourseReplay, TwoPlayersAreAskedOnlyWhenExactlyOneHasActed) {
  std::string dir =
      CourseDir("course_two", {{1, CataloguePlayer("Анна")}, {2, CataloguePlayer("Борис")}});
  ASSERT_FALSE(dir.empty());
  // Acting is a look at the descriptions, left again with Esc.
  std::string script = kStartTwo + "{screen}" +
                       "{Down}{Down}{Enter}{Esc}{Home}{Enter}{screen}N{screen}"  // Анна acts; "Нет"
                       "{Right}{screen}{Down}{Down}{Enter}{Esc}{Home}{Enter}{screen}"  // both acted
                       "{Enter}xx{screen}"  // neither acted; the month's two reports
                       "{Down}{Down}{Enter}{Esc}{Home}{Enter}{screen}Y{screen}";  // only Борис
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 9u);

  const ReplayScreen& start = r.screens[0];
  EXPECT_EQ(start.Text(2, 65, 15), "     Борис     ") << start.Dump();
  EXPECT_EQ(start.Attr(2, 2), kBar);
  EXPECT_EQ(start.Attr(2, 70), kBase | 15);

  const ReplayScreen& ask = r.screens[1];
  EXPECT_EQ(ask.Text(9, 39, 5), "Борис") << ask.Dump();
  EXPECT_EQ(ask.Text(10, 35, 14), " эту неделю   ");
  EXPECT_EQ(ask.Text(11, 36, 10), " не играл.");
  EXPECT_EQ(ask.Text(13, 33, 15), "Переход к новой");
  EXPECT_EQ(ask.Text(14, 37, 7), "неделе?");
  EXPECT_EQ(ask.Text(16, 38, 7), "Да  Нет");
  EXPECT_EQ(ask.Text(8, 31, 1), "╔");
  EXPECT_EQ(ask.Attr(16, 37), kBar);
  EXPECT_EQ(ask.Attr(10, 36), kBase | 14);
  EXPECT_EQ(r.screens[2].Text(2, 44, 2), "14");  // "Нет" stays in the week
  EXPECT_FALSE(r.screens[2].RowHas(11, "не играл"));

  const ReplayScreen& switched = r.screens[3];
  EXPECT_EQ(switched.Attr(2, 2), kBase | 15) << switched.Dump();
  EXPECT_EQ(switched.Attr(2, 16), kBase | 15);
  EXPECT_EQ(switched.Attr(2, 65), kBar);
  EXPECT_EQ(switched.Attr(2, 79), kBar);

  EXPECT_EQ(r.screens[4].Text(2, 44, 2), "15") << r.screens[4].Dump();
  EXPECT_EQ(r.screens[5].Text(2, 44, 2), "16") << r.screens[5].Dump();
  EXPECT_EQ(r.screens[5].Attr(2, 65), kBar);  // the turn stays after a week change
  EXPECT_EQ(r.screens[6].Text(9, 39, 4), "Анна") << r.screens[6].Dump();
  EXPECT_EQ(r.screens[7].Text(2, 44, 2), "17");
  int asked = 0;
  AnyScreenHas(r, 11, "не играл", &asked);
  EXPECT_EQ(asked, 2);
}

TEST(CourseReplay, CheatCashOfOneBankruptsWithTheRestartFigures) {
  std::string dir = CourseDir("course_bankrupt", {{1, CataloguePlayer("Анна")}});
  ASSERT_FALSE(dir.empty());
  std::string script =
      kStartOne + kCheat +
      "{screen}{Enter}{screen}{Enter}1{Enter}{screen}{Down}{Enter}{screen}x{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 6u);
  EXPECT_EQ(r.screens[0].bells, 1);  // the debug key's bell
  EXPECT_EQ(r.screens[0].Text(2, 1, 16), " Новая неделя:  ") << r.screens[0].Dump();
  EXPECT_EQ(r.screens[1].Text(1, 1, 8), "Игрок  1") << r.screens[1].Dump();
  EXPECT_EQ(r.screens[1].Text(3, 1, 31), " Номер Вашего нового статуса:  ");
  EXPECT_EQ(LeftPanel(r.screens[2]).capital, "$1") << r.screens[2].Dump();
  EXPECT_EQ(r.screens[2].Text(2, 44, 2), "14");

  const ReplayScreen& b = r.screens[3];
  EXPECT_EQ(Trimmed(b, 8), "Анна") << b.Dump();
  EXPECT_TRUE(At(b, 9, 24, "      ВЫ -- Б А Н К Р О Т  !!!   "));
  EXPECT_TRUE(At(b, 13, 26, "  Для расчетов с кредиторами "));
  EXPECT_TRUE(At(b, 16, 24, "выдаются $7,500. Играйте СНОВА !! "));
  EXPECT_EQ(b.Text(11, 21, 1), "╟");

  Panel p = LeftPanel(r.screens[4]);
  EXPECT_EQ(p.status, "Новичок") << r.screens[4].Dump();
  EXPECT_EQ(p.capital, "$7,500");
  EXPECT_EQ(p.cash, "$7,500");
  EXPECT_EQ(p.earned, "$0");
  EXPECT_EQ(p.change, "$7,499");
  EXPECT_EQ(r.screens[4].Text(2, 44, 2), "15");
}

TEST(CourseReplay, CheatCashOfTwelveThousandPromotesWithItsScreen) {
  std::string dir = CourseDir("course_promote", {{1, CataloguePlayer("Анна")}});
  ASSERT_FALSE(dir.empty());
  std::string script = kStartOne + Cheat({{"", "12000"}}) + "{Down}{Enter}{screen}x{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 3u);
  const ReplayScreen& s = r.screens[0];
  EXPECT_EQ(s.Text(7, 33, 18), " ПОЗДРАВЛЯЕМ !!   ") << s.Dump();
  EXPECT_EQ(Trimmed(s, 8), "Анна");
  EXPECT_EQ(s.Text(11, 27, 27), "    Ваш статус изменился.  ");
  EXPECT_EQ(Trimmed(s, 12), "Вы -  Инвестор");
  EXPECT_EQ(s.Text(15, 35, 11), " Успехов ! ");
  EXPECT_EQ(s.Text(9, 24, 33), "╠" + Times("═", 31) + "╣");
  EXPECT_LE(Trimmed(s, 16).size(), 80u);
  EXPECT_EQ(LeftPanel(r.screens[1]).status, "Инвестор") << r.screens[1].Dump();
}

// The second player's account is settled and judged as the first's, after it.
TEST(CourseReplay, BothPlayersArePromotedAndGoBankruptInSlotOrder) {
  std::string dir = CourseDir("course_pair_status",
                              {{1, CataloguePlayer("Анна")}, {2, CataloguePlayer("Борис")}});
  ASSERT_FALSE(dir.empty());
  std::string script = kStartTwo + Cheat({{"", "12000"}, {"", "12000"}}) +
                       "{Down}{Enter}{screen}x{screen}x{screen}" + Cheat({{"", "1"}, {"", "1"}}) +
                       "{Enter}{screen}x{screen}x{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 7u);
  auto right = [](const ReplayScreen& s, int row) { return Trim(s.Text(row, 65, 15)); };
  const char* names[2] = {"Анна", "Борис"};
  for (int i = 0; i < 2; ++i) {
    const ReplayScreen& s = r.screens[static_cast<size_t>(i)];
    EXPECT_EQ(s.Text(7, 33, 18), " ПОЗДРАВЛЯЕМ !!   ") << s.Dump();
    EXPECT_EQ(Trimmed(s, 8), names[i]);
    EXPECT_EQ(Trimmed(s, 12), "Вы -  Инвестор");
  }
  const ReplayScreen& promoted = r.screens[2];
  EXPECT_EQ(LeftPanel(promoted).status, "Инвестор") << promoted.Dump();
  EXPECT_EQ(right(promoted, 5), "Инвестор");

  for (int i = 0; i < 2; ++i) {
    const ReplayScreen& s = r.screens[static_cast<size_t>(3 + i)];
    EXPECT_EQ(Trimmed(s, 8), names[i]) << s.Dump();
    EXPECT_TRUE(At(s, 9, 24, "      ВЫ -- Б А Н К Р О Т  !!!   "));
  }
  const ReplayScreen& restarted = r.screens[5];
  EXPECT_EQ(restarted.Text(2, 44, 2), "16") << restarted.Dump();
  EXPECT_EQ(LeftPanel(restarted).status, "Новичок");
  EXPECT_EQ(LeftPanel(restarted).cash, "$7,500");
  EXPECT_EQ(right(restarted, 2), "Борис");
  EXPECT_EQ(right(restarted, 5), "Новичок");
  EXPECT_EQ(right(restarted, 8), "$7,500");
  EXPECT_EQ(right(restarted, 11), "$7,500");
}

TEST(CourseReplay, TopStatusEndsTheOnlyPlayersCourse) {
  std::string dir = CourseDir("course_top", {{1, CataloguePlayer("Анна")}});
  ASSERT_FALSE(dir.empty());
  std::string script =
      kStartOne + Cheat({{"", "1000000"}}) + "{Down}{Enter}{screen}x{screen}x{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 4u);
  const ReplayScreen& top = r.screens[0];
  EXPECT_EQ(Trimmed(top, 5), "ПОЗДРАВЛЯЕМ !!!") << top.Dump();
  EXPECT_EQ(Trimmed(top, 6), "Анна");
  EXPECT_EQ(top.Text(9, 27, 25), "  Вы стали Златовратом ! ");
  EXPECT_EQ(top.Text(12, 29, 22), "  Текущая неделя -  15");
  const ReplayScreen& st = r.screens[1];
  EXPECT_EQ(Trimmed(st, 16), "Ваш статус:  Златоврат") << st.Dump();
  EXPECT_EQ(Trimmed(st, 20), "Вы завершили этот игровой курс Златовратом!");
  EXPECT_EQ(Trimmed(st, 21), "");
  EXPECT_TRUE(r.screens[2].RowHas(2, "Меню игрока"));
  CatalogueEntry e = CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 1);
  EXPECT_EQ(e.week[1], 15);
  EXPECT_EQ(e.status[1], 5);
  EXPECT_EQ(e.final[1], 1000961);  // a week's interest on the million
}

TEST(CourseReplay, TopStatusOfOneOfTwoLetsTheOtherPlayOnAlone) {
  std::string dir =
      CourseDir("course_top_two", {{1, CataloguePlayer("Анна")}, {2, CataloguePlayer("Борис")}});
  ASSERT_FALSE(dir.empty());
  // Борис acts before the change, so that a question would follow if both still
  // played; after it he acts again and changes the week without one.
  std::string script = kStartTwo + "{Right}" + Cheat({{"", "1000000"}, {"", ""}}) +
                       "{Down}{Enter}x{screen}x{screen}" +
                       "{Left}{Down}{Enter}{Esc}{Home}{Enter}x{screen}";  // x: the monthly report
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 4u);
  EXPECT_EQ(Trimmed(r.screens[0], 20), "Вы завершили этот игровой курс Златовратом!")
      << r.screens[0].Dump();
  const ReplayScreen& alone = r.screens[1];
  EXPECT_EQ(alone.Text(2, 44, 2), "15") << alone.Dump();
  EXPECT_EQ(alone.Text(2, 1, 17), std::string(17, ' '));  // Анна's panel is gone
  EXPECT_EQ(alone.Attr(2, 65), kBar);
  const ReplayScreen& next = r.screens[2];
  EXPECT_EQ(next.Text(2, 44, 2), "16") << next.Dump();
  EXPECT_EQ(next.Attr(2, 65), kBar);  // Left changes nothing with one player
  EXPECT_FALSE(AnyScreenHas(r, 11, "не играл"));
  CatalogueEntry anna = CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 1);
  EXPECT_EQ(anna.status[1], 5);
  EXPECT_EQ(CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 2).week[1], 0);  // Борис plays on
}

TEST(CourseReplay, SavedCourseResumesTheWeekAfterAndIsUsedUp) {
  std::string dir = CourseDir("course_save", {{1, CataloguePlayer("Анна")}});
  ASSERT_FALSE(dir.empty());
  // Three quick changes to week 17, leave with saving; then restore from the main
  // menu and stop in the restored course.
  std::string script = kStartOne +
                       "{Down}{Enter}{Enter}{Enter}{Esc}{screen}Y{screen}Y{screen}x{screen}" +
                       "{Home}{Down}{Enter}{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 6u);
  const ReplayScreen& ask = r.screens[0];
  EXPECT_EQ(ask.Text(10, 39, 4), "Анна") << ask.Dump();
  EXPECT_EQ(ask.Text(11, 20, 42), "Вы хотите закончить данный игровой курс ? ");
  EXPECT_EQ(ask.Text(13, 37, 8), "Да   Нет");
  EXPECT_EQ(ask.Attr(13, 36), kBar);
  EXPECT_EQ(ask.Attr(8, 34), kBase | 15);  // Esc took the bar to "Выход"
  EXPECT_EQ(ask.Attr(17, 34), kBar);
  EXPECT_EQ(r.screens[1].Text(21, 21, 41), "Вы хотите сохранить эту игру ?   Да   Нет")
      << r.screens[1].Dump();
  const ReplayScreen& history = r.screens[2];
  EXPECT_TRUE(history.RowHas(20, "Сохраненный курс")) << history.Dump();
  EXPECT_EQ(history.Text(22, 48, 2), "17");
  EXPECT_TRUE(r.screens[3].RowHas(2, "Меню игрока"));
  EXPECT_EQ(r.screens[3].Text(9, 71, 2), "Да");

  // The restored course opens with its first week change.
  const ReplayScreen& back = r.screens[4];
  EXPECT_EQ(back.Text(2, 44, 2), "18") << back.Dump();
  EXPECT_EQ(LeftPanel(back).name, "Анна");
  EXPECT_FALSE(FileExists(dir + "/ZLAT1.SAV"));
  EXPECT_EQ(CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 1).savedFlag, 'N');
}

TEST(CourseReplay, DamagedSavedCourseIsPlayedWithoutHarm) {
  std::string dir = CourseDir("course_damaged", {{1, CataloguePlayer("Анна", 'Y')}});
  ASSERT_FALSE(dir.empty());
  // A file of the right size whose figures no course could produce: a week beyond
  // the course, an unknown status, an unknown kind of position, a name without its
  // end, cash that is not a number.
  PlayerRecord p;
  for (char& c : p.name) c = 'A';
  p.status = 9;
  p.catalogueSlot = 1;
  p.positions[0].kind = 7;
  p.positions[0].stock = 200;
  p.positions[0].quantity = 2000000000;
  p.positions[1].kind = kCall;
  p.positions[1].expiryWeek = 201;
  p.cash = std::nan("");
  p.startCapital = 1e300;
  GameState g;
  g.week = 200;
  g.newsCount = -5;
  SessionParams s;
  s.depositRate = std::nanf("");
  uint8_t image[kPlayerRecordBytes + kGameStateBytes + kSessionParamsBytes];
  Encode(p, image);
  Encode(g, image + kPlayerRecordBytes);
  Encode(s, image + kPlayerRecordBytes + kGameStateBytes);
  WriteFile(dir + "/ZLAT1.SAV", std::string(reinterpret_cast<char*>(image), sizeof image));
  // The restored course ends at once in the last week.
  ReplayResult r = RunReplay(dir, "{Down}{Enter}{screen}x{screen}x{screen}");
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 4u);
  EXPECT_EQ(Trimmed(r.screens[0], 11), "Закончился 91-недельный") << r.screens[0].Dump();
  EXPECT_TRUE(r.screens[1].RowHas(2, "AAAAAAAAAAAAAAA Статистика курса")) << r.screens[1].Dump();
  EXPECT_TRUE(r.screens[2].RowHas(2, "Меню игрока"));
  CatalogueEntry e = CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 1);
  EXPECT_EQ(e.week[1], 91);
  EXPECT_EQ(e.savedFlag, 'N');
}

TEST(CourseReplay, TwoPlayersSavingInOneWeekArePairedAndRestoredTogether) {
  std::string dir =
      CourseDir("course_pair", {{1, CataloguePlayer("Анна")}, {2, CataloguePlayer("Борис")}});
  ASSERT_FALSE(dir.empty());
  // Анна leaves with saving and Борис plays on alone; he leaves with saving in the
  // same week.
  ReplayResult r = RunReplay(dir, kStartTwo + "{Esc}YYx{screen}{Esc}YYx{screen}");
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 3u);
  const ReplayScreen& alone = r.screens[0];
  EXPECT_EQ(alone.Text(2, 1, 17), std::string(17, ' ')) << alone.Dump();
  EXPECT_EQ(alone.Attr(2, 65), kBar);
  EXPECT_EQ(alone.Text(2, 44, 2), "14");
  EXPECT_EQ(r.screens[1].Text(9, 78, 1), "1") << r.screens[1].Dump();  // the pair's label
  EXPECT_EQ(r.screens[1].Text(10, 78, 1), "1");
  std::string cat = ReadFile(dir + "/PLAYER.DAT");
  CatalogueEntry anna = CatalogueRecordOf(cat, 1), boris = CatalogueRecordOf(cat, 2);
  EXPECT_EQ(anna.savedFlag, 'Y');
  EXPECT_EQ(boris.savedFlag, 'Y');
  EXPECT_NE(anna.pairNumber, 0);
  EXPECT_EQ(anna.pairNumber, boris.pairNumber);
  // Both halves hold the same market and parameters.
  std::string a = ReadFile(dir + "/ZLAT1.SAV"), b = ReadFile(dir + "/ZLAT2.SAV");
  ASSERT_EQ(a.size(), 6995u);
  ASSERT_EQ(b.size(), 6995u);
  EXPECT_EQ(a.substr(846), b.substr(846));
  EXPECT_EQ(a.substr(0, 5), std::string("\x80\xad\xad\xa0", 4) + '\0');  // "Анна"

  // Restored as a pair: both panels, one week on.
  r = RunReplay(dir, "{Down}{Enter}{Enter}{screen}Y{screen}");
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 3u);
  EXPECT_TRUE(At(r.screens[0], 19, 39, "Борис")) << r.screens[0].Dump();
  const ReplayScreen& both = r.screens[1];
  EXPECT_EQ(both.Text(2, 44, 2), "15") << both.Dump();
  EXPECT_EQ(LeftPanel(both).name, "Анна");
  EXPECT_EQ(both.Text(2, 65, 15), "     Борис     ");
  EXPECT_FALSE(FileExists(dir + "/ZLAT1.SAV"));
  EXPECT_FALSE(FileExists(dir + "/ZLAT2.SAV"));
}

// The restore uses the saved course up, so a file error inside the course must not end
// the program: a help file that cannot be read is shown in a window, and the course is
// played on and saved again.
TEST(CourseReplay, RestoredCourseOutlivesAHelpFileThatCannotBeRead) {
  std::string dir = CourseDir("course_nohelp", {{1, CataloguePlayer("Анна")}});
  ASSERT_FALSE(dir.empty());
  ASSERT_EQ(RunReplay(dir, kStartOne + "{Esc}YYx").exitCode, 3);
  ASSERT_EQ(CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 1).savedFlag, 'Y');
  std::filesystem::remove(dir + "/MAIN.HLP");
  ReplayResult r = RunReplay(dir, "{Down}{Enter}{F1}{screen}x{screen}{Esc}YYx{screen}");
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 4u);  // and the last screen
  EXPECT_TRUE(r.screens[0].RowHas(13, "О Ш И Б К А !!MAIN.HLP")) << r.screens[0].Dump();
  ExpectGolden("help_file_error", r.screens[0]);
  EXPECT_EQ(r.screens[1].Text(2, 36, 10), "Неделя  15") << r.screens[1].Dump();
  EXPECT_FALSE(r.screens[1].RowHas(13, "О Ш И Б К А"));
  EXPECT_EQ(r.screens[2].Text(9, 71, 2), "Да") << r.screens[2].Dump();
  const CatalogueEntry e = CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 1);
  EXPECT_EQ(e.savedFlag, 'Y');
  EXPECT_EQ(e.week[0], 15);
  EXPECT_EQ(ReadFile(dir + "/ZLAT1.SAV").size(), 6995u);
}

// A saved course that cannot be created is named in a window and the player stays in
// the course; he may then leave without saving.
TEST(CourseReplay, SaveThatCannotBeCreatedLeavesThePlayerInTheCourse) {
  std::string dir = CourseDir("course_nosave", {{1, CataloguePlayer("Анна")}});
  ASSERT_FALSE(dir.empty());
  std::filesystem::create_directory(dir + "/ZLAT1.NEW");
  ReplayResult r = RunReplay(dir, kStartOne + "{Esc}YY{screen}x{screen}{Esc}YN{screen}");
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 4u);  // and the last screen
  EXPECT_TRUE(r.screens[0].RowHas(13, "   ОШИБКА !   ZLAT1.SAV")) << r.screens[0].Dump();
  ExpectGolden("save_error", r.screens[0]);
  EXPECT_EQ(r.screens[1].Text(2, 36, 10), "Неделя  14") << r.screens[1].Dump();
  EXPECT_EQ(LeftPanel(r.screens[1]).name, "Анна");
  EXPECT_EQ(Trimmed(r.screens[2], 2), "Анна Статистика курса") << r.screens[2].Dump();
  const CatalogueEntry e = CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 1);
  EXPECT_EQ(e.savedFlag, 'N');
  EXPECT_EQ(e.week[1], 14);
  EXPECT_FALSE(FileExists(dir + "/ZLAT1.SAV"));
}
