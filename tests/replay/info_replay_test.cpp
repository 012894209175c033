// The information screens in whole courses on the data set whose prices move: the
// weekly displays of full week changes in their order and rotation, and every
// information item of the week menu a few weeks in and at week 80.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/replay_util.h"

namespace {

// The text of a journal row inside its frame.
std::string JournalLine(const ReplayScreen& s, int row) { return Trim(s.Text(row, 5, 73)); }

// What a screen is: a chart with its title, the journal of a week, the summary, or
// the week menu of a week.
std::string Kind(const ReplayScreen& s) {
  if (s.Text(23, 39, 6) == "Недели" || s.Text(24, 39, 6) == "Недели" ||
      s.Text(23, 40, 6) == "Недели")
    return "chart " + Trim(Row(s, 2));
  if (s.RowHas(2, "Финансовый журнал")) return "journal " + s.Text(2, 11, 2);
  if (s.RowHas(2, "Высшая")) return "summary";
  if (s.RowHas(4, "Главное меню")) return "menu " + s.Text(2, 44, 2);
  return "?";
}

std::string CourseDir(const std::string& name) {
  std::string dir = MakeInfoCourseDir(name);
  if (!dir.empty()) WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}}));
  return dir;
}

// A figure of the board such as " -$1.50", in cents.
long Cents(const std::string& field) {
  std::string s;
  for (char c : field)
    if (c == '-' || (c >= '0' && c <= '9')) s += c;
  return std::strtol(s.c_str(), nullptr, 10);
}

const std::string kStartOne = "{Enter}{Enter}";
const std::string kMarket = "chart Рынок акций";

}  // namespace

TEST(InfoReplay, FullWeekChangesShowTheDisplaysInOrderAndTurnTheIndustries) {
  std::string dir = CourseDir("info_displays");
  ASSERT_FALSE(dir.empty());
  // Each display is shown and left with a key; the journal of week 15 has three pages.
  // The replay prints the screen it ends on as well.
  const std::string four = "{screen}x{screen}x{screen}x{screen}x";
  std::string script = kStartOne + four +                                               // 14
                       "{Enter}{screen}x{screen}x{screen}k{screen}k{screen}x{screen}x"  // 15
                       "{Down}{Enter}{screen}"                                          // 16, quick
                       "{Up}{Enter}" +
                       four + "{Enter}" + four + "{Enter}" + four +  // 17..19
                       "{Down}{Enter}{screen}"                       // 20, quick
                       "{Up}{Enter}" +
                       four;  // 21
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  std::string kinds;
  for (const ReplayScreen& s : r.screens) kinds += Kind(s) + "; ";
  const std::vector<std::string> order = {kMarket,
                                          "chart Автомобильная отр.",
                                          "journal 14",
                                          "summary",
                                          kMarket,
                                          "chart Компьютерная отр.",
                                          "journal 15",
                                          "journal 15",
                                          "journal 15",
                                          "summary",
                                          "menu 16",
                                          kMarket,
                                          "chart Нефтегазовая отр.",
                                          "journal 17",
                                          "summary",
                                          kMarket,
                                          "chart Космическая отр.",
                                          "journal 18",
                                          "summary",
                                          kMarket,
                                          "chart Пищевая отр.",
                                          "journal 19",
                                          "summary",
                                          "menu 20",
                                          kMarket,
                                          "chart Автомобильная отр.",
                                          "journal 21",
                                          "summary",
                                          "menu 21"};
  std::string expected;
  for (const std::string& k : order) expected += k + "; ";
  ASSERT_EQ(kinds, expected) << r.Final().Dump();

  // The market chart alone: nine price labels and the marks under the axis.
  const ReplayScreen& market = r.screens[0];
  for (int row = 3; row <= 19; row += 2)
    EXPECT_TRUE(std::regex_match(market.Text(row, 3, 6), std::regex(" *\\$[0-9,]+")))
        << row << market.Dump();
  EXPECT_EQ(market.Text(19, 10, 1), "┼");
  EXPECT_EQ(market.Text(20, 10, 6), "│    │");
  EXPECT_EQ(market.Text(21, 9, 2), " 0");
  EXPECT_TRUE(market.RowHas(25, "Выход - любая клавиша"));

  // Week 14 is the only week of play: no news, the mark at the top.
  const ReplayScreen& j14 = r.screens[2];
  EXPECT_EQ(j14.Text(12, 28, 26), "Нет новостей за эту неделю") << j14.Dump();
  EXPECT_EQ(j14.Text(4, 79, 1), "■");
  // Week 15: market news without a name, an industry's and firms' joined by an
  // apostrophe, eight items to a page.
  const ReplayScreen& j15 = r.screens[6];
  EXPECT_EQ(JournalLine(j15, 5).rfind("Рынок ждёт перемен (", 0), 0u) << j15.Dump();
  EXPECT_EQ(JournalLine(j15, 7).rfind("Биржевой индекс растёт (", 0), 0u);
  EXPECT_EQ(JournalLine(j15, 9).rfind("Автомобильная отр. новость отрасли ", 0), 0u);
  EXPECT_TRUE(std::regex_match(JournalLine(j15, 19),
                               std::regex("[A-Za-z -]+'s: новость дня \\(1[2-8][0-9]\\)")))
      << JournalLine(j15, 19);
  EXPECT_EQ(j15.Text(22, 24, 32), "***  Нажмите любую клавишу   ***");
  EXPECT_EQ(j15.Text(22, 79, 1), "■");
  EXPECT_EQ(JournalLine(r.screens[8], 17), "**    Сообщения    **");

  // The summaries: all up to new highs (15), unchanged (17), highs and lows (18),
  // most falling back inside their range (19).
  const ReplayScreen& up = r.screens[9];
  EXPECT_EQ(up.Text(20, 13, 8), " 0 Вниз ") << up.Dump();
  EXPECT_EQ(up.Text(20, 54, 9), "15 Вверх ");
  EXPECT_EQ(Trim(up.Text(20, 25, 24)), "↑ Максимум");
  for (int row = 4; row <= 18; ++row) EXPECT_EQ(up.Text(row, 46, 1), "↑") << row;
  EXPECT_TRUE(up.RowHas(21, "Сумма цен: плюс $"));
  const ReplayScreen& same = r.screens[14];
  for (int row = 4; row <= 18; ++row) {
    EXPECT_EQ(same.Text(row, 49, 7), "  $0.00") << row;
    EXPECT_EQ(same.Text(row, 59, 6), "  0.0%") << row;
  }
  EXPECT_EQ(same.Text(20, 54, 9), "15 Вверх ");
  EXPECT_EQ(Trim(same.Text(20, 25, 24)), "");
  EXPECT_EQ(Trim(same.Text(21, 12, 55)), "Сумма цен: плюс $0.0");
  EXPECT_EQ(Trim(r.screens[18].Text(20, 25, 24)), "↓ Минимум   ↑ Максимум") << r.screens[18].Dump();
  const ReplayScreen& fall = r.screens[22];
  EXPECT_EQ(Trim(fall.Text(20, 25, 24)), "");
  EXPECT_TRUE(fall.RowHas(21, "Сумма цен: минус $")) << fall.Dump();
  EXPECT_TRUE(fall.RowHas(22, "Средняя цена: минус $"));
}

TEST(InfoReplay, WeekMenuOpensEveryInformationScreen) {
  std::string dir = CourseDir("info_menu");
  ASSERT_FALSE(dir.empty());
  SetWeeklyDisplays(dir, 0.0f);
  // Quick changes to week 18; the bar then stands on "Быстро".
  std::string script = kStartOne + "{Down}{Enter}" + Times("{Enter}", 3) +
                       "{Down}{Down}{Down}{Down}{Enter}{screen}x"  // 5 prices
                       "{Up}{Up}{Up}{Enter}{Enter}{screen}x{Esc}"  // 2 descriptions
                       "{Down}{Down}{Enter}{screen}{Up}{screen}{Up}{screen}k{screen}"  // 4 journal
                       "{Home}{screen}{Up}{screen}{End}{screen}x{screen}x"      //   and summary
                       "{Up}{Enter}{Enter}{Enter}{screen}x"                     // 3 the market
                       "{Down}{Enter}{Right}{Enter}{screen}x{Esc}"              //   two series
                       "{Down}{Down}{Down}{Down}{Down}{Down}{Enter}{screen}x";  // 9 capital
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 14u) << r.Final().Dump();

  const ReplayScreen& board = r.screens[0];
  EXPECT_EQ(board.Text(2, 11, 9), "Неделя 18") << board.Dump();
  int negative = 0;
  for (int row = 8; row <= 22; ++row) {
    const long price = Cents(board.Text(row, 22, 7));
    EXPECT_EQ(Cents(board.Text(row, 50, 7)), price + 500) << row;
    EXPECT_EQ(Cents(board.Text(row, 62, 7)), price - 500) << row;
    negative += board.Text(row, 62, 7).find("-$") != std::string::npos;
  }
  EXPECT_GT(negative, 0);
  EXPECT_LT(negative, 15);

  const ReplayScreen& desc = r.screens[1];
  EXPECT_EQ(Trim(desc.Text(3, 13, 56)), "Ford Motor") << desc.Dump();
  EXPECT_EQ(desc.Text(6, 16, 17), "Фирма 1, строка 1");
  EXPECT_EQ(desc.Text(7, 16, 17), "Фирма 1, строка 2");

  // Week 18: news with figures, the first kind counting from 1, the others from 10.
  const ReplayScreen& j18 = r.screens[2];
  int figures = 0;
  for (int row = 5; row <= 19; row += 2) {
    std::smatch m;
    const std::string line = JournalLine(j18, row);
    if (!std::regex_match(
            line, m,
            std::regex(
                "[A-Za-z -]+ (повышает прибыль на|снижает выпуск на|сокращает расходы на) ([0-9]+)%")))
      continue;
    ++figures;
    const int n = std::stoi(m[2].str());
    if (m[1].str() == "повышает прибыль на") EXPECT_TRUE(n >= 1 && n <= 5) << line;
    else EXPECT_TRUE(n >= 10 && n <= 14) << line;
  }
  EXPECT_GT(figures, 0) << j18.Dump();
  EXPECT_EQ(j18.Text(22, 79, 1), "■");
  // Week 17 has no news; its mark stands four fifths down.
  const ReplayScreen& j17 = r.screens[3];
  EXPECT_EQ(j17.Text(12, 28, 26), "Нет новостей за эту неделю") << j17.Dump();
  EXPECT_EQ(j17.Text(18, 79, 1), "■");
  // Week 16: the fourth firm's long news wraps at its last blank.
  std::string wrapped;
  for (int s : {4, 5})
    for (int row = 5; row < 21; ++row)
      if (JournalLine(r.screens[s], row).rfind("Digital Equipment ", 0) == 0)
        wrapped = JournalLine(r.screens[s], row) + "|" + JournalLine(r.screens[s], row + 1);
  EXPECT_EQ(wrapped, "Digital Equipment заключает большой контракт на поставку машин, детали|потом")
      << r.screens[4].Dump() << r.screens[5].Dump();
  EXPECT_EQ(r.screens[4].Text(22, 24, 32), "***  Нажмите любую клавишу   ***");
  // Home, then Up at the first week: the bell and the closing line, nothing redrawn.
  EXPECT_EQ(r.screens[6].Text(4, 79, 1), "■");
  EXPECT_EQ(r.screens[7].Text(12, 26, 30), "  ** Это - все сообщения  **  ") << r.screens[7].Dump();
  EXPECT_EQ(r.screens[7].bells, r.screens[6].bells + 1);
  EXPECT_EQ(r.screens[8].Text(2, 11, 2), "18");
  EXPECT_EQ(Trim(r.screens[9].Text(20, 25, 24)), "↓ Минимум   ↑ Максимум") << r.screens[9].Dump();

  const ReplayScreen& market = r.screens[10];
  EXPECT_EQ(Trim(Row(market, 2)), "Рынок акций") << market.Dump();
  EXPECT_EQ(market.Text(20, 75, 1), "│");
  const ReplayScreen& two = r.screens[11];
  EXPECT_EQ(Trim(Row(two, 1)), "Автомобильная отр.") << two.Dump();
  EXPECT_EQ(Trim(Row(two, 13)), "Ford Motor");
  EXPECT_EQ(two.Text(10, 10, 1), "┼");
  EXPECT_EQ(two.Text(22, 10, 1), "┼");
  EXPECT_EQ(two.Text(24, 39, 6), "Недели");
  const ReplayScreen& capital = r.screens[12];
  EXPECT_EQ(Trim(Row(capital, 2)), "Анна") << capital.Dump();
  EXPECT_EQ(capital.Text(3, 2, 11), " $1,000,000");
  EXPECT_EQ(capital.Text(21, 13, 2), "13");
  EXPECT_EQ(capital.Text(18, 15, 5), "▐▐▐▐▐");  // about $10,000 in each of weeks 14..18
  EXPECT_EQ(capital.Text(17, 15, 5), "     ");
  EXPECT_EQ(Kind(r.screens[13]), "menu 18");
}

TEST(InfoReplay, ChartsAtWeekEightyScrollAndAFullChangeWithNoDisplayShowsNone) {
  std::string dir = CourseDir("info_week80");
  ASSERT_FALSE(dir.empty());
  SetWeeklyDisplays(dir, 0.0f);
  // A quick change, the adjustment screen to week 80, then the first industry's
  // chart and the capital chart scrolled; a full change to end.
  const std::string scroll = "{screen}{Home}{screen}{End}{screen}{Left}{screen}{Right}{screen}x";
  std::string script = kStartOne + "{Down}{Enter}`~80{Enter}{Enter}{Enter}" +
                       "{Down}{Down}{Enter}{Down}{Enter}{Enter}" + scroll + "{Esc}" +
                       "{Down}{Down}{Down}{Down}{Down}{Down}{Enter}" + scroll + "{Home}{Enter}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 11u) << r.Final().Dump();
  const char* starts[5] = {"15", " 0", "15", "14", "15"};
  for (int i = 0; i < 5; ++i) {
    const ReplayScreen& s = r.screens[static_cast<size_t>(i)];
    EXPECT_EQ(Trim(Row(s, 2)), "Автомобильная отр.") << s.Dump();
    EXPECT_EQ(s.Text(21, 9, 2), starts[i]) << i;
    EXPECT_TRUE(s.RowHas(25, "PgUp PgDn"));
  }
  EXPECT_EQ(r.screens[0].Text(21, 74, 2), "80");
  EXPECT_EQ(r.screens[1].Text(21, 74, 2), "65");
  const char* capitalStarts[5] = {"15", "13", "15", "14", "15"};
  for (int i = 0; i < 5; ++i) {
    const ReplayScreen& s = r.screens[static_cast<size_t>(5 + i)];
    EXPECT_EQ(Trim(Row(s, 2)), "Анна") << s.Dump();
    EXPECT_EQ(s.Text(21, 13, 2), capitalStarts[i]) << i;
  }
  // From week 13 on, weeks 14 and 15 stand in columns 15 and 16; the weeks the
  // adjustment skipped have no capital and stay empty.
  EXPECT_EQ(r.screens[6].Text(18, 15, 2), "▐▐") << r.screens[6].Dump();
  EXPECT_EQ(r.screens[6].Text(18, 17, 40), std::string(40, ' '));
  EXPECT_EQ(Kind(r.Final()), "menu 81");
}
