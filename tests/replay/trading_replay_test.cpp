// Buying and selling through the real screens of the game on the flat-price data set
// (every price stays where it starts: FRD $38, CYR $42, GM $40, ...), and the week's
// enforcement on saved courses whose prices move.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/records.h"
#include "tests/support/golden.h"
#include "tests/support/replay_util.h"

namespace {

// Fixture colours (scheme 0): background 1, text 15, emphasis 14, disabled 8, menu bar
// 0 on 3.
constexpr int kBar = 0x30;
constexpr int kDisabled = 0x18;
constexpr int kPrice = 0x1F;

// A new course of one player at a starting status; then the week menu's items from
// "Переход" down.
std::string StartAt(int status) { return "{Enter}" + Times("{Down}", status) + "{Enter}"; }
const std::string kToBuying = Times("{Down}", 7) + "{Enter}";

std::string CourseDir(const std::string& name) {
  std::string dir = MakeCourseDir(name);
  if (!dir.empty()) WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}}));
  return dir;
}

// The panel of slot 0: capital and cash as shown.
std::string PanelField(const ReplayScreen& s, int row) { return Trim(s.Text(row, 2, 15)); }

// The reports of a purchase and of a sale: each line from its label on, as the report
// shows it; a line left empty is not checked. A report stands 17 columns right, beside
// the first player's panel, or at the left, beside the second player's.
struct PurchaseReport {
  std::string week = "", firm = "", type = "", quantity = "", price = "", cost = "", loan = "",
              commission = "", spent = "";
};
struct SaleReport {
  std::string quantity = "", price = "", cost = "", loan = "", commission = "", proceeds = "",
              spent = "", tax = "", received = "", net = "";
};
struct ReportLine {
  int row, col;
  const std::string& text;
};

void ExpectLines(const ReplayScreen& s, const char* title, int row, int col,
                 std::initializer_list<ReportLine> lines) {
  EXPECT_TRUE(s.At(row, col, title)) << s.Dump();
  for (const ReportLine& l : lines)
    if (!l.text.empty()) {
      EXPECT_TRUE(s.At(l.row, l.col, l.text)) << "row " << l.row << ": " << l.text << "\n"
                                              << s.Dump();
    }
}

void ExpectPurchaseReport(const ReplayScreen& s, const PurchaseReport& want, int d = 17) {
  ExpectLines(s, "Отчет о покупке", 5, d + 25,
              {{6, d + 29, want.week},
               {9, d + 24, want.firm},
               {10, d + 19, want.type},
               {12, d + 19, want.quantity},
               {13, d + 25, want.price},
               {14, d + 20, want.cost},
               {16, d + 23, want.loan},
               {17, d + 17, want.commission},
               {19, d + 20, want.spent}});
}

// Closing a short shows what buying back cost ("Затрачено") where a sale shows what it
// brought ("Выручка").
void ExpectSaleReport(const ReplayScreen& s, const SaleReport& want, int d = 17) {
  ExpectLines(s, "Отчет о продаже", 2, d + 28,
              {{9, d + 22, want.quantity},
               {10, d + 28, want.price},
               {11, d + 23, want.cost},
               {13, d + 25, want.loan},
               {14, d + 20, want.commission},
               {15, d + 25, want.proceeds},
               {15, d + 23, want.spent},
               {17, d + 27, want.tax},
               {19, d + 24, want.received},
               {21, d + 18, want.net}});
}

}  // namespace

TEST(TradingReplay, NoviceBuysLongOnlyAndSellsPartAndThenAll) {
  std::string dir = CourseDir("trade_novice");
  ASSERT_FALSE(dir.empty());
  std::string script = StartAt(0) + kToBuying + "{screen}" +  // the board
                       "{Right}{Down}{screen}" +              // Right goes nowhere
                       "{Up}{Enter}{screen}12.9{Enter}{screen}x{screen}" +
                       "{Up}{Enter}{screen}{Esc}" +  // the portfolio
                       "{Down}{Down}{Enter}{Enter}13{Enter}{screen}x" +
                       "{Enter}5{Enter}{screen}x" +         // part of it
                       "{Enter}{Enter}7{Enter}{screen}x" +  // the rest
                       "{Up}{Up}{Enter}{screen}x{Down}{Down}{Enter}{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 12u);

  const ReplayScreen& board = r.screens[0];
  EXPECT_TRUE(board.At(2, 21, "Неделя 14")) << board.Dump();
  EXPECT_TRUE(board.At(2, 38, "Цены акций и опционов"));
  EXPECT_TRUE(board.At(6, 31, "  Лонг  "));
  EXPECT_TRUE(board.At(8, 22, "FRD"));
  EXPECT_TRUE(board.At(8, 31, " $38.00"));
  EXPECT_TRUE(board.At(8, 57, "  $1.14"));
  EXPECT_TRUE(board.At(24, 35, "Выберите фирму и тип бумаг..."));
  EXPECT_EQ(board.Attr(8, 29), kBar);
  EXPECT_EQ(board.Attr(9, 31), kPrice);
  for (int col : {44, 57, 69}) EXPECT_EQ(board.Attr(9, col), kDisabled) << col;
  EXPECT_TRUE(board.At(5, 28, "├"));
  EXPECT_TRUE(board.At(7, 54, "╫"));
  EXPECT_TRUE(board.At(23, 41, "╧"));
  const ReplayScreen& moved = r.screens[1];
  EXPECT_EQ(moved.Attr(9, 29), kBar) << moved.Dump();
  EXPECT_EQ(moved.Attr(8, 29), kPrice);

  // The dialog for FRD stands in the lower half, opposite the price.
  const ReplayScreen& ask = r.screens[2];
  EXPECT_TRUE(ask.At(18, 49, "   Введите количество: ")) << ask.Dump();
  EXPECT_TRUE(ask.At(20, 53, "(Максимальное:  257)"));
  EXPECT_TRUE(ask.At(16, 47, "╔"));
  EXPECT_TRUE(ask.At(24, 35, std::string(29, ' ')));

  const ReplayScreen& report = r.screens[3];
  ExpectPurchaseReport(report, {.week = "Неделя 14",
                                .firm = "Фирма: Ford Motor",
                                .type = " Тип бумаг: Акция \"Лонг\"",
                                .quantity = "Количество:           12",
                                .price = "Цена:       $38.00",
                                .cost = "Стоимость:      $456.00",
                                .loan = "Кредит:        $0.00",
                                .commission = "Комиссионные:        $9.12",
                                .spent = "Затрачено:       $465.12"});
  EXPECT_EQ(PanelField(report, 11), "$9,535");
  EXPECT_TRUE(report.RowHas(25, "Выход - любая клавиша"));
  EXPECT_TRUE(r.screens[4].RowHas(4, "Главное меню")) << r.screens[4].Dump();

  const ReplayScreen& list = r.screens[5];
  EXPECT_TRUE(list.At(2, 45, "Портфель")) << list.Dump();
  EXPECT_TRUE(list.At(7, 21, "FRD"));
  EXPECT_TRUE(list.At(7, 26, "   Лонг   "));
  EXPECT_TRUE(list.At(7, 37, "       12"));
  EXPECT_TRUE(list.At(7, 48, " $38.00"));
  EXPECT_TRUE(list.At(7, 66, "         $0"));
  EXPECT_EQ(list.Attr(7, 21), kBar);
  EXPECT_TRUE(list.RowHas(21, " Цена покупки : $38.00      Активы: 100%"));
  EXPECT_TRUE(list.At(4, 79, "■"));
  EXPECT_FALSE(list.RowHas(23, "Выберите вид продаж"));

  EXPECT_TRUE(r.screens[6].RowHas(12, "Такого кол-ва у Вас нет")) << r.screens[6].Dump();

  const ReplayScreen& part = r.screens[7];
  ExpectSaleReport(part, {.quantity = "Количество:            5",
                          .cost = "Стоимость:       $190.00",
                          .proceeds = "Выручка:       $186.20",
                          .tax = "Налог:         ($2.28)",
                          .received = "Получено:       $188.48",
                          .net = "Чистая прибыль:         ($5.32)"});
  const ReplayScreen& all = r.screens[8];
  ExpectSaleReport(all, {.quantity = "Количество:            7",
                         .tax = "Налог:         ($3.19)",
                         .received = "Получено:       $263.87"});
  EXPECT_EQ(PanelField(all, 11), "$9,987");

  EXPECT_TRUE(r.screens[9].RowHas(16, "Ваш портфель пуст !")) << r.screens[9].Dump();
  EXPECT_TRUE(r.screens[10].RowHas(11, "Увы! Вам нечего продавать")) << r.screens[10].Dump();
  EXPECT_EQ(r.screens[10].bells, 1);
}

// A name of the most letters the catalogue takes fills the current player's bar, on
// the reports that draw the panel again as on the week menu.
TEST(TradingReplay, LongestNameFillsTheBarOnTheReports) {
  std::string dir = MakeCourseDir("trade_long_name");
  ASSERT_FALSE(dir.empty());
  WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Константинопол")}}));
  ReplayResult r =
      RunReplay(dir, StartAt(0) + "{screen}" + kToBuying +
                         "{Enter}1{Enter}{screen}x{Down}{Enter}{Enter}1{Enter}{screen}");
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    const ReplayScreen& s = r.screens[i];
    EXPECT_EQ(s.Text(2, 2, 14), "Константинопол") << s.Dump();
    for (int c = 2; c <= 16; ++c) EXPECT_EQ(s.Attr(2, c), kBar) << i << " column " << c;
  }
}

TEST(TradingReplay, ProfessionalSkipsShortAndBuysAPut) {
  std::string dir = CourseDir("trade_professional");
  ASSERT_FALSE(dir.empty());
  std::string script = StartAt(3) + kToBuying + "{Right}{screen}{Right}{screen}{Right}{screen}" +
                       "{Enter}2{Enter}{screen}x{Up}{Enter}{screen}" +
                       "{Esc}{Down}{Down}{Enter}{Enter}2{Enter}{screen}x{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 8u);
  EXPECT_EQ(r.screens[0].Attr(8, 55), kBar) << r.screens[0].Dump();  // over Short to Call
  EXPECT_EQ(r.screens[0].Attr(8, 44), kDisabled);
  EXPECT_EQ(r.screens[0].Attr(9, 57), kPrice);
  EXPECT_EQ(r.screens[1].Attr(8, 68), kBar);
  EXPECT_EQ(r.screens[2].Attr(8, 68), kBar);  // nothing right of Put

  const ReplayScreen& report = r.screens[3];
  ExpectPurchaseReport(report, {.type = " Тип бумаг: Опцион \"Пут\"",
                                .quantity = "Количество:            2 лотов",
                                .price = "Цена:      $113.62 за лот",
                                .cost = "Стоимость:      $227.24",
                                .loan = "Кредит:        $0.00",
                                .commission = "Комиссионные:        $4.54",
                                .spent = "Затрачено:       $231.78"});

  const ReplayScreen& list = r.screens[4];
  EXPECT_TRUE(list.At(7, 26, "    Пут   ")) << list.Dump();
  EXPECT_TRUE(list.At(7, 37, "        2"));
  EXPECT_TRUE(list.At(7, 57, " $33.00"));
  EXPECT_TRUE(list.RowHas(21, "Текущая цена опциона: $1.14  Последняя неделя: 40"));
  EXPECT_EQ(PanelField(list, 11), "$39,768");

  // Sold back in the same week at its value: the two commissions are the loss, less
  // the tax credit on it.
  const ReplayScreen& sold = r.screens[5];
  ExpectSaleReport(sold, {.quantity = "Количество:            2 лотов",
                          .price = "Цена:       $113.62 за лот",
                          .cost = "Стоимость:       $227.24",
                          .loan = " Кредит:         $0.00",
                          .commission = "Комиссионные:         $4.54",
                          .proceeds = "Выручка:       $222.70",
                          .tax = "Налог:         ($2.73)",
                          .received = "Получено:       $225.42",
                          .net = "Чистая прибыль:         ($6.36)"});
  EXPECT_TRUE(sold.At(7, 39, " Тип бумаг: Опцион \"Пут\""));
  EXPECT_EQ(PanelField(sold, 11), "$39,994");
  EXPECT_EQ(PanelField(r.screens[6], 11), "$39,994") << r.screens[6].Dump();
}

TEST(TradingReplay, BrokerShortsAndBuysItBackAndBuysAPut) {
  std::string dir = CourseDir("trade_broker");
  ASSERT_FALSE(dir.empty());
  std::string script = StartAt(4) + kToBuying + "{Right}{screen}{Enter}100{Enter}{screen}x" +
                       "{Down}{Enter}{Enter}100{Enter}{screen}x" +
                       "{Up}{Enter}{Right}{Right}{Right}{Enter}1{Enter}x{Up}{Enter}{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 5u);
  EXPECT_EQ(r.screens[0].Attr(8, 42), kBar) << r.screens[0].Dump();

  const ReplayScreen& opened = r.screens[1];
  ExpectPurchaseReport(opened, {.type = " Тип бумаг: Акция \"Шорт\"",
                                .cost = "Стоимость:    $3,800.00",
                                .loan = "Кредит:    $1,900.00",
                                .commission = "Комиссионные:       $76.00",
                                .spent = "Затрачено:     $1,976.00"});

  // Bought back at the same price: the commission both ways is the loss.
  const ReplayScreen& closed = r.screens[2];
  ExpectSaleReport(closed, {.loan = " Кредит:     $1,900.00",
                            .spent = "Затрачено:     $1,976.00",
                            .tax = "Налог:        ($45.60)",
                            .received = "Получено:     $1,869.60",
                            .net = "Чистая прибыль:       ($106.40)"});

  const ReplayScreen& list = r.screens[3];
  EXPECT_TRUE(list.At(7, 26, "    Пут   ")) << list.Dump();
  EXPECT_TRUE(list.At(8, 21, "   "));  // the short is gone
}

TEST(TradingReplay, CashBeyondTheShownMaximumBuysWhatItCovers) {
  std::string dir = CourseDir("trade_past_maximum");
  ASSERT_FALSE(dir.empty());
  // The adjustment screen gives the beginner nine million in cash.
  std::string script = StartAt(0) + "`~{Enter}{Enter}9000000{Enter}" + kToBuying +
                       "{Enter}{screen}150000{Enter}{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 3u);
  EXPECT_TRUE(r.screens[0].At(20, 52, "(Максимальное:  99,999)")) << r.screens[0].Dump();
  const ReplayScreen& report = r.screens[1];
  ExpectPurchaseReport(report, {.quantity = "Количество:      150,000",
                                .cost = "Стоимость:$5,700,000.00",
                                .commission = "Комиссионные:  $114,000.00",
                                .spent = "Затрачено: $5,814,000.00"});
  EXPECT_EQ(PanelField(report, 11), "$3,186,000");
}

TEST(TradingReplay, PurchasesMergeAndAnOptionOfALaterWeekTakesASlotOfItsOwn) {
  std::string dir = CourseDir("trade_merge");
  ASSERT_FALSE(dir.empty());
  // Two longs and two calls of FRD in week 14, a third call in week 15.
  std::string script = StartAt(2) + kToBuying + "{Enter}10{Enter}x" + "{Enter}{Enter}20{Enter}x" +
                       "{Enter}{Right}{Enter}1{Enter}x" + "{Enter}{Right}{Enter}1{Enter}x" +
                       "{Home}{Down}{Enter}" + Times("{Down}", 6) +
                       "{Enter}{Right}{Enter}1{Enter}x" +
                       "{Up}{Enter}{screen}{Down}{screen}{Down}{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 4u);
  const ReplayScreen& list = r.screens[0];
  EXPECT_TRUE(list.At(2, 21, "Неделя 15")) << list.Dump();
  EXPECT_TRUE(list.At(7, 37, "       30"));
  EXPECT_TRUE(list.At(8, 37, "        2"));
  EXPECT_TRUE(list.At(8, 57, " $43.00"));
  EXPECT_TRUE(list.At(9, 37, "        1"));
  EXPECT_TRUE(list.At(10, 21, "   "));
  // Thirty shares with the two loans of 190 and 380: half of 1,140 is borrowed.
  EXPECT_TRUE(list.RowHas(21, " Цена покупки : $38.00      Активы: 50%"));
  EXPECT_TRUE(r.screens[1].RowHas(21, "Последняя неделя: 40")) << r.screens[1].Dump();
  EXPECT_TRUE(r.screens[2].RowHas(21, "Последняя неделя: 41")) << r.screens[2].Dump();
  EXPECT_EQ(r.screens[2].Attr(9, 21), kBar);
}

namespace {

// From the week menu with the bar on "Покупка": one unit of the board item that lies
// `rights` columns right and `downs` rows down of FRD "Лонг".
std::string BuyOne(int downs, int rights = 0) {
  return "{Enter}" + Times("{Right}", rights) + Times("{Down}", downs) + "{Enter}1{Enter}x";
}

}  // namespace

TEST(TradingReplay, FourteenPositionsScrollAndTheTwentiethSlotIsTheLast) {
  std::string dir = CourseDir("trade_twenty");
  ASSERT_FALSE(dir.empty());
  std::string script = StartAt(2) + Times("{Down}", 7);
  for (int k = 0; k < 14; ++k) script += BuyOne(k);
  script += "{Up}{Enter}{screen}" + Times("{Down}", 12) + "{screen}{Down}{screen}" +
            Times("{Up}", 13) + "{screen}{PgDn}{screen}{PgUp}{screen}{Esc}{Down}";
  script += BuyOne(14);
  for (int k = 0; k < 5; ++k) script += BuyOne(k, 1);
  script += "{Enter}{screen}x{Up}{Enter}" + Times("{Down}", 9) + "{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 9u);

  struct View {
    const char* what;
    int screen;
    const char* top;     // ticker on row 7
    const char* bottom;  // ticker on row 19
    int current;         // highlighted row
    int mark;            // row of the scroll mark
  };
  const View views[] = {
      {"first", 0, "FRD", "GML", 7, 4},
      {"thirteenth", 1, "FRD", "GML", 19, 18},
      {"scrolled by one", 2, "CYR", "BF ", 19, 19},
      {"back up", 3, "FRD", "GML", 7, 4},
      {"next page", 4, "BF ", "   ", 7, 19},
      {"page back", 5, "FRD", "GML", 7, 4},
  };
  for (const View& v : views) {
    SCOPED_TRACE(v.what);
    const ReplayScreen& s = r.screens[static_cast<size_t>(v.screen)];
    EXPECT_EQ(s.Text(7, 21, 3), v.top) << s.Dump();
    EXPECT_EQ(s.Text(19, 21, 3), v.bottom);
    EXPECT_EQ(s.Attr(v.current, 21), kBar);
    for (int row = 4; row <= 19; ++row)
      EXPECT_EQ(s.Text(row, 79, 1), row == v.mark ? "■" : " ") << row;
  }

  const ReplayScreen& full = r.screens[6];
  EXPECT_TRUE(full.RowHas(12, "Нет места в Портфеле")) << full.Dump();
  ExpectGolden("portfolio_full", full);
  EXPECT_TRUE(full.At(11, 29, "╔"));
  EXPECT_EQ(full.bells, 1);
  EXPECT_TRUE(full.RowHas(4, "Главное меню"));  // no board behind it
  // The tenth of twenty positions is marked on row 11.
  EXPECT_EQ(r.screens[7].Text(11, 79, 1), "■") << r.screens[7].Dump();
  EXPECT_EQ(r.screens[7].Attr(16, 21), kBar);
}

TEST(TradingReplay, CallExpiresInItsWeekAfterTheMarkBesideTheMenu) {
  std::string dir = CourseDir("trade_expiry");
  ASSERT_FALSE(dir.empty());
  // Three lots of the FRD call in week 14, then quick changes to week 39 and 40.
  std::string script = StartAt(2) + kToBuying + "{Right}{Enter}3{Enter}x" + "{Home}{Down}{Enter}" +
                       Times("{Enter}", 24) + "{screen}{Enter}{screen}x{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 4u);
  const ReplayScreen& before = r.screens[0];
  EXPECT_EQ(before.Text(2, 44, 2), "39") << before.Dump();
  EXPECT_EQ(before.Text(2, 19, 1), "◄");

  const ReplayScreen& lapse = r.screens[1];
  EXPECT_TRUE(lapse.RowHas(4, "Окончание опциона")) << lapse.Dump();
  EXPECT_TRUE(lapse.RowHas(5, "Анна"));
  EXPECT_TRUE(lapse.At(11, 16, "FRD"));
  EXPECT_TRUE(lapse.At(11, 23, "    3 лотов   "));
  EXPECT_TRUE(lapse.At(11, 42, " $43.00"));
  EXPECT_TRUE(lapse.At(11, 55, "Опцион \"Колл\""));
  EXPECT_TRUE(lapse.RowHas(25, "Выход - любая клавиша"));

  const ReplayScreen& after = r.screens[2];
  EXPECT_EQ(after.Text(2, 44, 2), "40") << after.Dump();
  EXPECT_EQ(after.Text(2, 19, 1), " ");
  EXPECT_TRUE(after.RowHas(4, "Главное меню"));
}

TEST(TradingReplay, MonthlyReportOfWeekSixteenOnTheFullWeekChange) {
  std::string dir = CourseDir("trade_month");
  ASSERT_FALSE(dir.empty());
  std::string script =
      StartAt(0) + kToBuying + "{Enter}10{Enter}x" + "{Home}{Enter}{Enter}{screen}x{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 3u);
  const ReplayScreen& s = r.screens[0];
  EXPECT_TRUE(s.At(6, 34, "Краткий отчет")) << s.Dump();
  EXPECT_TRUE(s.At(8, 37, "Месяц 5"));
  EXPECT_TRUE(s.At(11, 23, "Начальный баланс"));
  EXPECT_TRUE(s.At(11, 46, "   $10,000.00"));
  EXPECT_TRUE(s.At(13, 23, "Процент получ.  (5.0%)"));
  EXPECT_TRUE(s.At(14, 23, "Процент уплач. (10.0%)"));
  EXPECT_TRUE(s.At(14, 46, "        $0.00"));
  EXPECT_TRUE(s.At(15, 46, "     -$387.60"));  // ten FRD with commission
  EXPECT_TRUE(s.At(17, 23, "Конечный баланс"));
  EXPECT_TRUE(r.screens[1].RowHas(4, "Главное меню"));
  EXPECT_EQ(r.screens[1].Text(2, 44, 2), "16");
}

TEST(TradingReplay, MarginCallOnAFallingStockIsPaidFromCashOrSellsIt) {
  // 100 FRD bought at $40 with a loan of 1,500: at $20 the equity is 25 %.
  for (double cash : {5000.0, 400.0}) {
    SCOPED_TRACE(cash);
    PlayerRecord p;
    p.status = 1;
    p.cash = cash;
    p.positions[0] = Position{kLong, 1, 0, 100, 40, 0, 1500};
    std::string dir =
        MakeSavedCourseDir(cash > 1000 ? "trade_call_paid" : "trade_call_sold", p, 29);
    ASSERT_FALSE(dir.empty());
    const bool pays = cash > 500;
    ReplayResult r =
        RunReplay(dir, std::string("{Down}{Enter}{screen}x{screen}") + (pays ? "" : "x{screen}"));
    ASSERT_EQ(r.exitCode, 3) << r.output;
    ASSERT_EQ(r.screens.size(), pays ? 3u : 4u);
    const ReplayScreen& notice = r.screens[0];
    EXPECT_TRUE(notice.RowHas(8, "Отзыв кредита")) << notice.Dump();
    EXPECT_TRUE(notice.RowHas(9, "Анна"));
    EXPECT_EQ(notice.bells, 1);
    if (pays) {
      EXPECT_TRUE(notice.RowHas(12, "$500"));
      EXPECT_TRUE(notice.RowHas(18, "Ваши активы составили 50%"));
      const ReplayScreen& menu = r.screens[1];
      EXPECT_EQ(menu.Text(2, 44, 2), "30") << menu.Dump();
      // 5,000 with a week's interest both ways, less the 500.
      EXPECT_EQ(PanelField(menu, 11), "$4,502");
    } else {
      EXPECT_TRUE(notice.RowHas(12, "Вам надо продать акции"));
      const ReplayScreen& sale = r.screens[1];
      ExpectSaleReport(sale, {.quantity = "Количество:          100",
                              .price = "Цена:        $20.00",
                              .loan = " Кредит:     $1,500.00"});
      EXPECT_TRUE(r.screens[2].RowHas(4, "Главное меню")) << r.screens[2].Dump();
    }
  }
}

TEST(TradingReplay, UnpaidInterestAsksForSalesUntilTheCashCoversIt) {
  // A loan of 2,000 on 100 CYR costs 3.85 a week, more than the dollar in cash.
  PlayerRecord p;
  p.status = 1;
  p.cash = 1;
  p.positions[0] = Position{kLong, 2, 0, 100, 40, 0, 2000};
  std::string dir = MakeSavedCourseDir("trade_forced", p, 29);
  ASSERT_FALSE(dir.empty());
  ReplayResult r = RunReplay(
      dir, "{Down}{Enter}{screen}x{screen}{Esc}{screen}x{Enter}1{Enter}{screen}x{screen}");
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 6u);
  const ReplayScreen& ask = r.screens[0];
  EXPECT_TRUE(ask.RowHas(8, "Вынужденная продажа")) << ask.Dump();
  EXPECT_TRUE(ask.RowHas(9, "Анна"));
  EXPECT_TRUE(ask.RowHas(12, "Продайте акции"));
  EXPECT_TRUE(ask.RowHas(14, "или опционы для оплаты"));
  EXPECT_TRUE(ask.RowHas(16, "процентов"));
  const ReplayScreen& list = r.screens[1];
  EXPECT_TRUE(list.RowHas(23, "Выберите вид продаж")) << list.Dump();
  EXPECT_EQ(PanelField(list, 11), "-$3");
  // Esc leads back to the request; one share sold covers the interest.
  EXPECT_TRUE(r.screens[2].RowHas(8, "Вынужденная продажа")) << r.screens[2].Dump();
  ExpectSaleReport(r.screens[3], {.quantity = "Количество:            1"});
  const ReplayScreen& menu = r.screens[4];
  EXPECT_TRUE(menu.RowHas(4, "Главное меню")) << menu.Dump();
  EXPECT_EQ(PanelField(menu, 11), "$17");
}

TEST(TradingReplay, SecondPlayerTradesOnScreensWithoutTheShift) {
  std::string dir = MakeCourseDir("trade_second");
  ASSERT_FALSE(dir.empty());
  WriteFile(dir + "/PLAYER.DAT",
            CatalogueImage({{1, CataloguePlayer("Анна")}, {2, CataloguePlayer("Борис")}}));
  std::string script = "{Enter}2{Enter}{Enter}{Enter}{Enter}{Right}" + kToBuying +
                       "{screen}{Enter}{screen}10{Enter}{screen}x{screen}{Up}{Enter}{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 6u);
  const ReplayScreen& board = r.screens[0];
  EXPECT_TRUE(board.At(2, 3, "Неделя 14")) << board.Dump();
  EXPECT_TRUE(board.At(8, 4, "FRD"));
  EXPECT_EQ(board.Attr(8, 11), kBar);
  EXPECT_TRUE(board.At(2, 65, "     Борис     "));
  EXPECT_TRUE(r.screens[1].At(20, 35, "(Максимальное:  257)")) << r.screens[1].Dump();
  const ReplayScreen& report = r.screens[2];
  ExpectPurchaseReport(report, {.spent = "Затрачено:       $387.60"}, 0);
  EXPECT_TRUE(report.At(11, 64, "║    $9,612     ║"));
  const ReplayScreen& menu = r.screens[3];
  EXPECT_TRUE(menu.At(11, 1, "║    $10,000    ║")) << menu.Dump();
  EXPECT_TRUE(menu.At(11, 64, "║    $9,612     ║"));
  EXPECT_TRUE(r.screens[4].At(7, 3, "FRD")) << r.screens[4].Dump();
  EXPECT_TRUE(r.screens[4].At(2, 27, "Портфель"));
}

namespace {

// A restored course of Анна holding n long positions: slot i holds i + 1 shares, so a
// row of the list is known by its quantity.
std::string HoldingsDir(int n) {
  PlayerRecord p;
  p.status = 1;
  p.cash = 5000;
  for (int i = 0; i < n; ++i)
    p.positions[i] = Position{kLong, static_cast<uint8_t>(2 + i % 14), 0, i + 1, 40, 0, 0};
  return MakeSavedCourseDir("trade_holdings_" + std::to_string(n), p, 29);
}

const std::string kRestore = "{Down}{Enter}";
const std::string kPortfolio = Times("{Down}", 6) + "{Enter}";
// The sale of the whole last holding from the week menu, then the portfolio again.
std::string SellLastThenList(int n) {
  return Times("{Down}", 8) + "{Enter}{End}{Enter}" + std::to_string(n) + "{Enter}x{Up}{Up}{Enter}";
}

std::string QuantityOn(const ReplayScreen& s, int row) { return Trim(s.Text(row, 37, 9)); }

}  // namespace

TEST(TradingReplay, PortfolioListAtItsEdges) {
  // The list shows rows 7..19 (thirteen holdings); the bar stands on the current one and
  // the scroll mark in column 79, rows 4..19.
  struct Case {
    int holdings;
    std::string keys;  // from the week menu of the restored course
    int listed;        // holdings left in the list
    int top;           // quantity on row 7
    int barRow;
    int barQuantity;
    int markRow;
  };
  const Case cases[] = {
      {1, kPortfolio + "{Down}", 1, 1, 7, 1, 4},
      {1, kPortfolio + "{Up}{PgDn}{PgUp}{End}", 1, 1, 7, 1, 4},
      {13, kPortfolio + Times("{Down}", 12), 13, 1, 19, 13, 19},
      {13, kPortfolio + Times("{Down}", 13), 13, 1, 19, 13, 19},  // Down on the last holding
      {13, kPortfolio + "{Down}{PgDn}", 13, 1, 19, 13, 19},       // the last page: no scroll
      {14, kPortfolio + Times("{Down}", 13), 14, 2, 19, 14, 19},  // scrolls by one row
      {14, kPortfolio + Times("{Down}", 14), 14, 2, 19, 14, 19},
      {14, kPortfolio + "{PgDn}", 14, 14, 7, 14, 19},
      {14, kPortfolio + "{PgDn}{PgDn}", 14, 14, 7, 14, 19},
      {14, kPortfolio + "{PgDn}{Up}", 14, 13, 7, 13, 18},
      {14, kPortfolio + "{PgDn}{PgUp}", 14, 1, 7, 1, 4},
      {14, kPortfolio + "{Down}{Down}{PgUp}", 14, 1, 7, 1, 4},  // PgUp on the first page
      {14, kPortfolio + "{PgUp}{Up}", 14, 1, 7, 1, 4},          // Up on the first holding
      {20, kPortfolio + "{End}", 20, 8, 19, 20, 19},
      {20, kPortfolio + "{End}{PgUp}", 20, 1, 7, 1, 4},
      {20, kPortfolio + "{PgDn}", 20, 14, 7, 14, 14},
      {20, kPortfolio + "{PgDn}{PgDn}", 20, 14, 13, 20, 19},
      {20, kPortfolio + "{PgDn}{PgDn}{Down}", 20, 14, 13, 20, 19},
      // After a sale that took the bar's row and shortened the list.
      {14, SellLastThenList(14), 13, 1, 7, 1, 4},
      {14, SellLastThenList(14) + "{End}{Down}", 13, 1, 19, 13, 19},
      {20, SellLastThenList(20) + "{End}", 19, 7, 19, 19, 19},
      {20, SellLastThenList(20) + "{PgDn}{PgDn}", 19, 14, 12, 19, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.holdings) + " holdings, " + c.keys);
    const std::string dir = HoldingsDir(c.holdings);
    ASSERT_FALSE(dir.empty());
    ReplayResult r = RunReplay(dir, kRestore + c.keys + "{screen}");
    ASSERT_EQ(r.exitCode, 3) << r.output;
    const ReplayScreen& s = r.screens.at(0);
    ASSERT_TRUE(s.At(2, 45, "Портфель")) << s.Dump();
    EXPECT_EQ(QuantityOn(s, 7), std::to_string(c.top)) << s.Dump();
    EXPECT_EQ(QuantityOn(s, c.barRow), std::to_string(c.barQuantity));
    for (int row = 7; row <= 19; ++row) {
      EXPECT_EQ(s.Attr(row, 21) == kBar, row == c.barRow) << row;
      // The rows below the last holding are blank.
      const int shown = std::stoi("0" + QuantityOn(s, row));
      EXPECT_EQ(shown, row - 7 + c.top <= c.listed ? row - 7 + c.top : 0) << row;
    }
    for (int row = 4; row <= 19; ++row)
      EXPECT_EQ(s.Text(row, 79, 1), row == c.markRow ? "■" : " ") << row;
  }
}
