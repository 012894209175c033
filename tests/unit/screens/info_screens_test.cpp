// The information screens called directly on a market set up by hand: the price
// board, descriptions, the journal, the chart chooser, the summary and the charts,
// with the arithmetic of their scales and bars.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/cp866.h"
#include "core/game.h"
#include "core/tables.h"
#include "screens/charts_menu.h"
#include "screens/course_files.h"
#include "screens/descriptions.h"
#include "screens/figures.h"
#include "screens/graph.h"
#include "screens/journal.h"
#include "screens/price_summary.h"
#include "screens/prices.h"
#include "tests/support/diagnostics.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/replay_util.h"
#include "textui/screen.h"

namespace {

constexpr int kPointAttr = 0x1C;  // chart points: colour 12 on the background 1
constexpr int kBarAttr = 0x1D;    // capital bars: colour 13

std::string Utf8(const char* cp) { return cp866::ToUtf8(cp); }

std::string Rule(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "─";
  return s;
}

// Record files of fixed-length records padded with blanks; texts are UTF-8.
std::string Records(int count, int width, const std::vector<std::pair<int, std::string>>& texts) {
  std::string file(static_cast<size_t>(count * width), ' ');
  for (const auto& [r, utf8] : texts) {
    std::string cp;
    EXPECT_TRUE(cp866::ToCp866(utf8, cp));
    file.replace(static_cast<size_t>((r - 1) * width), cp.size(), cp);
  }
  return file;
}

class InfoScreensTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    game.gameState.week = 16;
    for (int s = 1; s <= kStocks; ++s) SetQuote(s, 40, 40, 45, 35);
  }
  static void SetQuote(int s, double previous, double price, double high, double low) {
    Quote& q = game.gameState.quotes[s];
    q.previous = previous;
    q.price = price;
    q.high = high;
    q.low = low;
  }
  // The screen of the n-th key wait of the last run.
  static const TextScreen& At(size_t n) { return seen.at(n); }
};

TEST(InfoFigures, ScalesPointsBarsAndMarks) {
  GameState s;
  s.week = 30;
  for (int w = 1; w <= 91; ++w) s.priceTable[w][7] = 1000 + (w % 11);  // 40.00..40.40
  s.priceTable[31][7] = 5000;  // beyond the week: not in the scale
  PriceScale flat = ScaleOf(s, 7, 16);
  EXPECT_EQ(flat.min, 1000);
  EXPECT_EQ(flat.max, 1025);
  EXPECT_EQ(flat.step, 0.5f);  // 0.0625 raised
  for (int v = 1000; v <= 1010; ++v) EXPECT_EQ(PricePointRow(static_cast<uint16_t>(v), flat), 0);
  // The entry's distance is divided by 25 as a real number: 40/25 = 1.6 rows of 0.5
  // give row 3, where a whole division would give row 2.
  EXPECT_EQ(PricePointRow(1040, flat), 3);

  s.priceTable[20][7] = 1400;
  PriceScale wide = ScaleOf(s, 7, 16);
  EXPECT_EQ(wide.max, 1425);
  EXPECT_FLOAT_EQ(wide.step, 1.0625f);
  EXPECT_EQ(PricePointRow(1400, wide), 15);
  double labels[9];
  PriceLabels(wide, 9, labels);
  EXPECT_EQ(labels[0], 40);
  EXPECT_EQ(labels[4], 48.5);
  EXPECT_EQ(labels[8], 57);
  EXPECT_EQ(ScaleOf(s, 7, 8).step, 2.125f);
  // Every column of the table has its own scale, the last industry's among them; only
  // a column beyond the table falls back to the market's.
  for (int w = 1; w <= 91; ++w) {
    s.priceTable[w][0] = 20000;
    s.priceTable[w][20] = 3000;
  }
  EXPECT_EQ(ScaleOf(s, 20, 16).min, 3000);
  EXPECT_EQ(ScaleOf(s, 21, 16).min, 20000);

  struct Bar {
    int32_t capital;
    int unit, rows;
  };
  const Bar bars[] = {{10000, 62500, 1},    {93750, 62500, 1}, {100000, 62500, 2},
                      {1000000, 62500, 16}, {0, 62500, 0},     {-500, 62500, 0},
                      {1200000, 125000, 10}};
  for (const Bar& b : bars) EXPECT_EQ(CapitalBarHeight(b.capital, b.unit), b.rows) << b.capital;

  EXPECT_EQ(ScrollMarkRow(1, 1, 19), 1);
  EXPECT_EQ(ScrollMarkRow(1, 10, 19), 1);
  EXPECT_EQ(ScrollMarkRow(10, 10, 19), 19);
  EXPECT_EQ(ScrollMarkRow(5, 10, 19), 10);
  EXPECT_EQ(ScrollMarkRow(2, 3, 19), 13);
  EXPECT_EQ(ScrollMarkRow(1, 0, 19), 1);  // before the first week of play

  EXPECT_EQ(SeriesColumn(0), 0);
  EXPECT_EQ(SeriesColumn(3), 18);
  EXPECT_EQ(SeriesColumn(6), 1);
  EXPECT_EQ(SeriesColumn(20), 15);
}

TEST_F(InfoScreensTest, PriceBoardShowsStrikesOfACallAndAPutBoughtNow) {
  SetQuote(2, 4, 3.5, 5, 3);
  game.optionPremium[2] = 1.25;
  game.optionPremium[15] = 0.5;
  ASSERT_TRUE(Run("x", [] { ShowPrices(); }));
  EXPECT_EQ(ScreenText(2, 11, 9, atWait), "Неделя 16");
  EXPECT_EQ(ScreenText(4, 53, 14, atWait), "Пороговые цены");
  EXPECT_EQ(ScreenText(9, 12, 3, atWait), "CYR");
  EXPECT_EQ(ScreenText(9, 22, 7, atWait), "  $3.50");
  EXPECT_EQ(ScreenText(9, 38, 7, atWait), "  $1.25");
  EXPECT_EQ(ScreenText(9, 50, 7, atWait), "  $8.50");
  EXPECT_EQ(ScreenText(9, 62, 7, atWait), " -$1.50");  // a put's strike below zero
  EXPECT_EQ(ScreenText(22, 12, 2, atWait), "UB");
  EXPECT_EQ(ScreenText(22, 38, 7, atWait), "  $0.50");
  EXPECT_EQ(ScreenText(22, 62, 7, atWait), " $35.00");
  // The option half's own rules and their joints.
  EXPECT_EQ(ScreenText(5, 49, 24, atWait), "├" + Rule(9) + "┬" + Rule(12) + "╢");
  EXPECT_EQ(ScreenText(7, 18, 1, atWait), "┼");
  EXPECT_EQ(ScreenText(7, 59, 1, atWait), "┼");
  EXPECT_EQ(ScreenText(23, 59, 1, atWait), "╧");
  EXPECT_EQ(ScreenText(3, 33, 1, atWait), "╤");
  EXPECT_TRUE(Row(atWait, 25).find("Выход - любая клавиша") != std::string::npos);
}

TEST_F(InfoScreensTest, DescriptionsAreRememberedAndAnUnreadableOneIsBlank) {
  // Two records only: the third cannot be read.
  AllowDiagnostics unreadable;
  std::string file = Records(2, 750, {{1, "Первая фирма"}, {2, "Вторая фирма, строка 1"}});
  std::string line3;
  ASSERT_TRUE(cp866::ToCp866("Кусок", line3));
  line3 += std::string(1, '\0') + "hidden";  // a NUL ends the line's text
  file.replace(750 + 2 * 50, line3.size(), line3);
  WriteFile("DESCRIP.RND", file);
  WriteFile("MESDATA.RND", Records(300, 62, {}));
  OpenCourseFiles();

  ASSERT_TRUE(Run("{Down}{Enter}x{Down}{Enter}x{Esc}", [] { DescriptionMenu(); }));
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(ScreenText(3, 33, 16, At(0)), " Меню описаний  ");
  EXPECT_EQ(ScreenText(6, 32, 8, At(0)), "Chrysler");
  const TextScreen& second = At(2);
  EXPECT_EQ(ScreenText(3, 37, 8, second), "Chrysler");
  EXPECT_EQ(ScreenText(6, 16, 22, second), "Вторая фирма, строка 1");
  EXPECT_EQ(ScreenText(8, 16, 50, second), "Кусок" + std::string(45, ' '));
  const TextScreen& third = At(5);
  EXPECT_EQ(ScreenText(3, 34, 14, third), "General Motors");
  for (int row = 6; row <= 20; ++row)
    EXPECT_EQ(ScreenText(row, 16, 50, third), std::string(50, ' ')) << row;
  EXPECT_EQ(game.descriptionItem, 2);
  // The menu opens again on the item left last.
  ASSERT_TRUE(Run("{Esc}", [] { DescriptionMenu(); }));
  EXPECT_EQ(atWait.cells[6][31].attr, 0x30);
  CloseCourseFiles();
}

TEST_F(InfoScreensTest, JournalPagesOfAWeekWithNamesFiguresWrapsAndKeys) {
  std::string longText = "сообщает о большой новой сделке на рынке, подробности завтра";
  WriteFile("MESDATA.RND", Records(300, 62,
                                   {{3, "Рынок спокоен"},
                                    {40, "в ожидании"},
                                    {108, "выросли на"},
                                    {113, "упали на"},
                                    {121, "'s сообщает о прибыли"},
                                    {165, longText},
                                    {200, "Акции"},
                                    {201, "Девятое"}}));
  WriteFile("DESCRIP.RND", Records(15, 750, {}));
  // A NUL inside a record ends its text.
  std::string mes = ReadFile("MESDATA.RND");
  mes[199 * 62 + 5] = '\0';
  mes.replace(199 * 62 + 6, 5, "tail!");
  WriteFile("MESDATA.RND", mes);
  OpenCourseFiles();

  GameState& g = game.gameState;
  auto add = [&](int week, int subject, int message, int figure) {
    NewsItem& n = g.news[++g.newsCount];
    n = NewsItem{static_cast<int16_t>(figure), static_cast<int16_t>(week),
                 static_cast<int16_t>(subject), static_cast<int16_t>(message)};
  };
  add(16, 0, 3, 0);
  add(15, 5, 200, 0);  // weeks may interleave in the list
  add(16, 1, 121, 0);
  add(16, 22, 40, 0);
  add(16, 32, 108, 3);
  add(16, 43, 113, 0);
  add(16, 12, 165, 0);
  for (int i = 0; i < 8; ++i) add(15, 7, 201, 0);
  g.week = 16;

  // Week 16; Up to 15, whose ninth item asks for a key; Home to 14 and Up there;
  // End back to 16 and Down there; then a key that leaves.
  ASSERT_TRUE(Run("{Up}k{Home}{Up}{End}{Down}x", [] { ShowJournal(); }));
  ASSERT_EQ(seen.size(), 7u);
  const TextScreen& p16 = At(0);
  EXPECT_EQ(ScreenText(2, 3, 10, p16), "Неделя  16");
  EXPECT_EQ(ScreenText(2, 31, 17, p16), "Финансовый журнал");
  EXPECT_EQ(Trim(ScreenText(5, 5, 73, p16)), "Рынок спокоен");
  EXPECT_EQ(Trim(ScreenText(7, 5, 73, p16)), "Ford Motor's сообщает о прибыли");
  EXPECT_EQ(Trim(ScreenText(9, 5, 73, p16)), "Компьютерная отр. в ожидании");
  EXPECT_EQ(Trim(ScreenText(11, 5, 73, p16)), "Chrysler выросли на 4%");
  EXPECT_EQ(Trim(ScreenText(13, 5, 73, p16)), "General Mills упали на 10%");
  // 17 + 60 characters: wrapped at the last blank before the 74th.
  EXPECT_EQ(Trim(ScreenText(15, 5, 73, p16)),
            "General Dynamics сообщает о большой новой сделке на рынке, подробности");
  EXPECT_EQ(Trim(ScreenText(16, 5, 73, p16)), "завтра");
  EXPECT_EQ(ScreenText(18, 28, 21, p16), "**    Сообщения    **");
  EXPECT_EQ(p16.cells[21][78].ch, 0xFE);  // the last week: the mark at the bottom
  EXPECT_EQ(ScreenText(3, 78, 1, p16), "╦");
  EXPECT_EQ(ScreenText(23, 78, 1, p16), "╩");
  EXPECT_TRUE(Row(p16, 25).find("PgUp PgDn") != std::string::npos);

  const TextScreen& full = At(1);
  EXPECT_EQ(ScreenText(2, 11, 2, full), "15");
  EXPECT_EQ(Trim(ScreenText(5, 5, 73, full)), "Hewlett-Packard Акции");
  for (int row = 7; row <= 19; row += 2)
    EXPECT_EQ(Trim(ScreenText(row, 5, 73, full)), "Gulf Oil Девятое") << row;
  EXPECT_EQ(ScreenText(22, 24, 32, full), "***  Нажмите любую клавишу   ***");
  EXPECT_EQ(full.cells[15][78].ch, 0xFE);  // week 15 of 14..16: 19 / 3 * 2 + 0.5
  const TextScreen& rest = At(2);
  EXPECT_EQ(Trim(ScreenText(5, 5, 73, rest)), "Gulf Oil Девятое");
  EXPECT_EQ(ScreenText(7, 28, 21, rest), "**    Сообщения    **");
  EXPECT_EQ(Trim(ScreenText(9, 5, 73, rest)), "");

  const TextScreen& p14 = At(3);
  EXPECT_EQ(ScreenText(12, 28, 26, p14), "Нет новостей за эту неделю");
  EXPECT_EQ(p14.cells[3][78].ch, 0xFE);
  // Up on the first week: a bell and the closing line on its row, nothing redrawn.
  EXPECT_EQ(ScreenText(12, 26, 30, At(4)), "  ** Это - все сообщения  **  ");
  EXPECT_EQ(bells, 2);
  EXPECT_EQ(ScreenText(18, 26, 30, At(6)), "  ** Это - все сообщения  **  ");
  EXPECT_EQ(Trim(ScreenText(5, 5, 73, At(6))), "Рынок спокоен");
  CloseCourseFiles();
}

TEST_F(InfoScreensTest, JournalLinesOfEveryKindAndAnUnreadableMessage) {
  AllowDiagnostics unreadable;
  struct Case {
    int subject, message, figure;
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {0, 5, 0, "Рынок", "Рынок"},
      {15, 101, 0, "объявляет", "United Brands объявляет"},
      {25, 93, 0, "'и продукты", "Пищевая отр.'и продукты"},
      {31, 106, 4, "прибавили", "Ford Motor прибавили 5%"},
      {45, 120, 2, "потеряли", "United Brands потеряли 12%"},
  };
  for (const Case& c : cases) {
    std::string text;
    ASSERT_TRUE(cp866::ToCp866(c.text, text));
    NewsItem n{static_cast<int16_t>(c.figure), 16, static_cast<int16_t>(c.subject),
               static_cast<int16_t>(c.message)};
    EXPECT_EQ(Utf8(NewsLine(n, text).c_str()), c.line);
  }

  // Message 2 is read first; message 301 is beyond the file and shows blank. A
  // firm's name without a blank and a message joined to it without one make a line
  // that cannot wrap at a blank: it is cut at the page's width.
  const std::string unbroken = "'" + std::string(61, 'x');
  WriteFile("MESDATA.RND", Records(300, 62, {{2, "Прежний текст"}, {3, unbroken}}));
  WriteFile("DESCRIP.RND", Records(15, 750, {}));
  OpenCourseFiles();
  GameState& g = game.gameState;
  g.newsCount = 3;
  g.news[1] = NewsItem{0, 14, 0, 2};
  g.news[2] = NewsItem{0, 14, 5, 301};
  g.news[3] = NewsItem{0, 14, 5, 3};
  g.week = 14;
  ASSERT_TRUE(Run("x", [] { ShowJournal(); }));
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += Row(atWait, row);
  EXPECT_NE(screen.find("RFILE: get bad record num #1"), std::string::npos);
  EXPECT_EQ(screen.find("Прежний текст"), screen.rfind("Прежний текст"));  // shown once only
  EXPECT_EQ(atWait.cells[3][78].ch, 0xFE);  // one week of play: the mark at the top
  const std::string line = "Hewlett-Packard" + unbroken;
  EXPECT_EQ(ScreenText(9, 5, 73, atWait), line.substr(0, 73)) << Row(atWait, 9);
  EXPECT_EQ(Trim(ScreenText(10, 5, 73, atWait)), line.substr(73));
  EXPECT_EQ(ScreenText(9, 78, 1, atWait), "║");
  CloseCourseFiles();
}

TEST_F(InfoScreensTest, SummaryShowsChangesCountsLegendAndTotals) {
  struct Case {
    const char* name;
    void (*setup)();
    const char* down;
    const char* legend;  // row 20, columns 25..48, trimmed
    const char* sum;     // rows 21 and 22, trimmed
    const char* average;
  };
  const Case cases[] = {
      {"a fall", [] { SetQuote(2, 50, 40, 60, 30); }, " 1", "", "Сумма цен: минус $10.0",
       "Средняя цена: минус $0.67"},
      {"a loss of 12.34 and a new low", [] { SetQuote(2, 52.34, 30, 60, 31); }, " 1", "↓ Минимум",
       "Сумма цен: минус $22.3", "Средняя цена: минус $1.49"},
      {"a new high", [] { SetQuote(3, 40, 46, 45, 35); }, " 0", "↑ Максимум",
       "Сумма цен: плюс $6.0", "Средняя цена: плюс $0.40"},
      {"both",
       [] {
         SetQuote(3, 40, 46, 45, 35);
         SetQuote(4, 40, 34, 45, 35);
       },
       " 1", "↓ Минимум   ↑ Максимум", "Сумма цен: плюс $0.0", "Средняя цена: плюс $0.00"},
      {"minus 12.34", [] { SetQuote(2, 52.34, 40, 60, 30); }, " 1", "", "Сумма цен: минус $12.3",
       "Средняя цена: минус $0.82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int s = 1; s <= kStocks; ++s) SetQuote(s, 40, 40, 45, 35);
    c.setup();
    ASSERT_TRUE(Run("x", [] { ShowPriceSummary(); }));
    EXPECT_EQ(ScreenText(2, 13, 6, atWait), "Высшая");
    EXPECT_EQ(ScreenText(1, 20, 1, atWait), "╤");
    EXPECT_EQ(ScreenText(3, 57, 1, atWait), "┼");
    EXPECT_EQ(ScreenText(19, 29, 1, atWait), "┴");
    // An unchanged price.
    EXPECT_EQ(ScreenText(4, 32, 3, atWait), "FRD");
    EXPECT_EQ(ScreenText(4, 49, 7, atWait), "  $0.00");
    EXPECT_EQ(ScreenText(4, 59, 6, atWait), "  0.0%");
    EXPECT_EQ(ScreenText(20, 13, 2, atWait), c.down);
    EXPECT_EQ(ScreenText(20, 15, 6, atWait), " Вниз ");
    EXPECT_EQ(Trim(ScreenText(20, 25, 24, atWait)), c.legend);
    EXPECT_EQ(Trim(ScreenText(21, 12, 55, atWait)), c.sum);
    EXPECT_EQ(Trim(ScreenText(22, 12, 55, atWait)), c.average);
  }
  // The fall from 50 to 40, relative to this week's price; a new high shows the price
  // as the high, with its arrow.
  for (int s = 1; s <= kStocks; ++s) SetQuote(s, 40, 40, 45, 35);
  SetQuote(2, 50, 40, 60, 30);
  SetQuote(3, 40, 46, 45, 35);
  ASSERT_TRUE(Run("x", [] { ShowPriceSummary(); }));
  EXPECT_EQ(ScreenText(5, 49, 7, atWait), "-$10.00");
  EXPECT_EQ(ScreenText(5, 59, 6, atWait), "-25.0%");
  EXPECT_EQ(ScreenText(6, 12, 7, atWait), " $46.00");
  EXPECT_EQ(ScreenText(6, 46, 1, atWait), "↑");
  EXPECT_EQ(ScreenText(20, 54, 9, atWait), "14 Вверх ");
}

TEST_F(InfoScreensTest, OneSeriesChartScrollsOverItsWeeks) {
  GameState& g = game.gameState;
  g.week = 80;
  for (int w = 1; w <= 91; ++w) g.priceTable[w][3] = 1000;
  g.priceTable[50][3] = 1400;
  g.priceTable[1][3] = 1400;
  // Home, End, Left, Right, Home, Left at the start (nothing moves), then a key to
  // leave.
  ASSERT_TRUE(Run("{Home}{End}{Left}{Right}{Home}{Left}{Enter}", [] { ShowChart(8, 8); }));
  ASSERT_EQ(seen.size(), 7u);
  const TextScreen& open = At(0);
  EXPECT_EQ(Trim(Row(open, 2)), "General Motors");
  const char* labels[9] = {"   $40", "   $42", "   $44", "   $46", "   $49",
                           "   $51", "   $53", "   $55", "   $57"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(ScreenText(19 - 2 * i, 3, 6, open), labels[i]) << i;
  EXPECT_EQ(ScreenText(19, 9, 3, open), "─┼─");
  EXPECT_EQ(ScreenText(18, 10, 1, open), "┤");
  EXPECT_EQ(ScreenText(19, 15, 1, open), "┬");
  EXPECT_EQ(ScreenText(19, 76, 1, open), "─");
  for (int c = 10; c <= 75; c += 5) EXPECT_EQ(ScreenText(20, c, 1, open), "│") << c;
  EXPECT_EQ(ScreenText(20, 11, 4, open), "    ");
  EXPECT_EQ(ScreenText(21, 9, 7, open), "15   20");
  EXPECT_EQ(ScreenText(21, 74, 2, open), "80");
  EXPECT_EQ(ScreenText(23, 39, 6, open), "Недели");
  EXPECT_TRUE(Row(open, 25).find("PgUp PgDn") != std::string::npos);
  // Weeks 16..80 in columns 11..75: week 50 on top, the others on the lowest row.
  EXPECT_EQ(ScreenText(3, 45, 1, open), "▓");
  EXPECT_EQ(open.cells[2][44].attr, kPointAttr);
  EXPECT_EQ(ScreenText(18, 11, 3, open), "▓▓▓");
  EXPECT_EQ(ScreenText(18, 75, 1, open), "▓");
  EXPECT_EQ(ScreenText(18, 76, 1, open), " ");

  const TextScreen& home = At(1);
  EXPECT_EQ(ScreenText(21, 9, 2, home), " 0");
  EXPECT_EQ(ScreenText(21, 74, 2, home), "65");
  EXPECT_EQ(ScreenText(3, 11, 1, home), "▓");   // week 1
  EXPECT_EQ(ScreenText(18, 11, 1, home), " ");  // week 16's mark went with the scroll
  EXPECT_EQ(ScreenText(3, 60, 1, home), "▓");   // week 50
  EXPECT_EQ(ScreenText(3, 45, 1, home), " ");
  EXPECT_EQ(Row(home, 19), Row(open, 19));  // axes and labels stay
  EXPECT_EQ(ScreenText(21, 9, 2, At(2)), "15");
  EXPECT_EQ(ScreenText(21, 9, 2, At(3)), "14");
  EXPECT_EQ(ScreenText(3, 46, 1, At(3)), "▓");
  EXPECT_EQ(ScreenText(21, 9, 2, At(4)), "15");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(At(6), row), Row(At(5), row)) << row;
}

TEST_F(InfoScreensTest, TwoSeriesChartsStandAboveEachOther) {
  GameState& g = game.gameState;
  g.week = 40;
  for (int w = 1; w <= 91; ++w) {
    g.priceTable[w][0] = static_cast<uint16_t>(15000 + 25 * w);
    g.priceTable[w][16] = 3000;
  }
  ASSERT_TRUE(Run("{Right}x", [] { ShowChart(0, 1); }));
  ASSERT_EQ(seen.size(), 2u);
  const TextScreen& s = At(0);
  EXPECT_EQ(Trim(Row(s, 1)), "Рынок акций");
  EXPECT_EQ(Trim(Row(s, 13)), Utf8(kIndustryNames[1]));
  // $601..$641 over 8 rows: a step of 5 dollars, labels every 10.
  const char* top[5] = {"  $601", "  $611", "  $621", "  $631", "  $641"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ScreenText(10 - 2 * i, 3, 6, s), top[i]) << i;
  EXPECT_EQ(ScreenText(22, 3, 6, s), "  $120");
  EXPECT_EQ(ScreenText(14, 3, 6, s), "  $124");
  EXPECT_EQ(ScreenText(10, 10, 1, s), "┼");
  EXPECT_EQ(ScreenText(22, 10, 1, s), "┼");
  EXPECT_EQ(ScreenText(11, 9, 2, s), " 0");
  EXPECT_EQ(ScreenText(23, 9, 2, s), " 0");
  EXPECT_EQ(ScreenText(24, 39, 6, s), "Недели");
  EXPECT_EQ(ScreenText(20, 10, 1, s), "┤");  // no marks of a single chart
  EXPECT_EQ(ScreenText(21, 11, 1, s), "▓");
  EXPECT_EQ(ScreenText(21, 50, 1, s), "▓");
  EXPECT_EQ(ScreenText(21, 51, 1, s), " ");
  EXPECT_EQ(ScreenText(9, 11, 1, s), "▓");  // week 1 at $601
  EXPECT_EQ(ScreenText(2, 50, 1, s), "▓");  // week 40 at $640
  EXPECT_TRUE(Row(s, 25).find("Выход - любая клавиша") != std::string::npos);
  // Forty weeks fit: no key moves the window.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(At(1), row), Row(s, row)) << row;
}

TEST_F(InfoScreensTest, CapitalChartsOfTwoPlayersAndOfOne) {
  game.bothPlaying = 1;
  game.active[0] = game.active[1] = 1;
  std::strcpy(game.players[0].name, "Anna");
  std::strcpy(game.players[1].name, "Boris");
  GameState& g = game.gameState;
  g.week = 80;
  game.players[0].capitalHistory[20] = 1200000;  // taller than the chart
  game.players[0].capitalHistory[21] = 200000;
  game.players[1].capitalHistory[30] = 250000;
  game.players[1].capitalHistory[31] = -100;
  ASSERT_TRUE(Run("{Home}{End}x", [] { ShowCapitalChart(); }));
  ASSERT_EQ(seen.size(), 3u);
  const TextScreen& s = At(0);
  EXPECT_EQ(Trim(Row(s, 1)), "Anna");
  EXPECT_EQ(Trim(Row(s, 13)), "Boris");
  EXPECT_EQ(ScreenText(10, 2, 11, s), "         $0");
  EXPECT_EQ(ScreenText(4, 2, 11, s), "   $750,000");
  EXPECT_EQ(ScreenText(2, 2, 11, s), " $1,000,000");
  EXPECT_EQ(ScreenText(10, 14, 1, s), "┼");
  EXPECT_EQ(ScreenText(11, 13, 2, s), "15");
  EXPECT_EQ(ScreenText(24, 40, 6, s), "Недели");
  // Week 20 stands in column 19: cut at the top row of the chart, the title row clear.
  for (int row = 2; row <= 9; ++row) EXPECT_EQ(ScreenText(row, 19, 1, s), "▐") << row;
  EXPECT_EQ(s.cells[1][18].attr, kBarAttr);
  EXPECT_EQ(ScreenText(1, 19, 1, s), " ");
  EXPECT_EQ(ScreenText(8, 20, 1, s), "▐");  // 200000: above 1.5 units, two rows
  EXPECT_EQ(ScreenText(7, 20, 1, s), " ");
  EXPECT_EQ(ScreenText(20, 29, 1, s), "▐");
  EXPECT_EQ(ScreenText(19, 29, 1, s), " ");
  EXPECT_EQ(ScreenText(21, 30, 1, s), " ");  // no bar for a capital below zero
  // Home goes back to week 13 at the origin, End to 15 again.
  EXPECT_EQ(ScreenText(11, 13, 2, At(1)), "13");
  EXPECT_EQ(ScreenText(5, 21, 1, At(1)), "▐");
  EXPECT_EQ(ScreenText(11, 13, 2, At(2)), "15");

  // One player: sixteen rows, units of 62500, the window from week 13.
  game.bothPlaying = 0;
  game.currentPlayer = 1;
  game.active[0] = 0;
  g.week = 50;
  game.players[1].capitalHistory[14] = 1000000;
  game.players[1].capitalHistory[15] = 10000;
  ASSERT_TRUE(Run("x", [] { ShowCapitalChart(); }));
  EXPECT_EQ(Trim(Row(atWait, 2)), "Boris");
  EXPECT_EQ(ScreenText(19, 2, 11, atWait), "         $0");
  EXPECT_EQ(ScreenText(3, 2, 11, atWait), " $1,000,000");
  EXPECT_EQ(ScreenText(21, 13, 2, atWait), "13");
  for (int row = 3; row <= 18; ++row) EXPECT_EQ(ScreenText(row, 15, 1, atWait), "▐") << row;
  EXPECT_EQ(ScreenText(18, 16, 1, atWait), "▐");
  EXPECT_EQ(ScreenText(17, 16, 1, atWait), " ");
  EXPECT_EQ(ScreenText(23, 40, 6, atWait), "Недели");
}

TEST_F(InfoScreensTest, ChartChooserMarksTheFirstChoiceAndRemembersIt) {
  game.gameState.week = 20;
  // The market chosen first, Esc on the second choice; then the first industry twice
  // (one chart), a key to leave it, and Esc in the chooser.
  ASSERT_TRUE(Run("{Enter}{Esc}{Right}{Enter}{Enter}x{Esc}", [] { ChartsMenu(); }));
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(ScreenText(2, 36, 10, At(0)), "  Графики ");
  EXPECT_EQ(ScreenText(23, 25, 30, At(0)), "  Выберите первый график ...  ");
  EXPECT_EQ(ScreenText(6, 8, 12, At(0)), "Рынок акций ");
  EXPECT_EQ(ScreenText(20, 56, 13, At(0)), "United Brands");
  EXPECT_EQ(ScreenText(5, 29, 1, At(0)), "┼");
  EXPECT_EQ(ScreenText(6, 6, 1, At(1)), "►");
  EXPECT_EQ(At(1).cells[5][5].attr, 0x1E);
  EXPECT_EQ(ScreenText(23, 24, 31, At(1)), "  Выберите второй график ...   ");
  EXPECT_EQ(ScreenText(6, 6, 1, At(2)), " ");  // back to the first choice
  EXPECT_EQ(ScreenText(6, 30, 1, At(4)), "►");
  EXPECT_EQ(Trim(Row(At(5), 2)), Utf8(kIndustryNames[1]));
  EXPECT_EQ(ScreenText(20, 10, 1, At(5)), "│");
  EXPECT_EQ(game.chartItem, 1);
  // The next visit opens on it.
  ASSERT_TRUE(Run("{Esc}", [] { ChartsMenu(); }));
  EXPECT_EQ(atWait.cells[5][30].attr, 0x30);
}

}  // namespace
