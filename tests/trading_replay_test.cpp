// Buying and selling through the real screens of the game on the flat-price data set
// (every price stays where it starts: FRD $38, CYR $42, GM $40, ...), and the week's
// enforcement on saved courses whose prices move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "tests/replay_util.h"

namespace {

// Fixture colours (scheme 0): background 1, text 15, emphasis 14, disabled 8, menu bar
// 0 on 3.
constexpr int kBar = 0x30;
// Attribute bytes hold the background in the high digit and the foreground in the low one: 0x18 is
// 8 on 1.
constexpr int kDisabled = 0x18;
constexpr int kPrice = 0x1F;

// A new course of one player at a starting status; then the week menu's items from
// "Переход" down.
std::string StartAt(int status) { return "{Enter}" + Times("{Down}", status) + "{Enter}"; }
// Seven steps down reach "Покупка". After a purchase the bar is still there, which is why later
// purchases in the scripts begin with a plain {Enter}.
const std::string kToBuying = Times("{Down}", 7) + "{Enter}";

// Returns an empty string when the directory could not be made, and writes nothing then; the tests
// assert on that before they replay.
std::string CourseDir(const std::string& name) {
  std::string dir = MakeCourseDir(name);
  if (!dir.empty()) WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}}));
  return dir;
}

// The panel of slot 0: capital and cash as shown.
std::string PanelField(const ReplayScreen& s, int row) {
  // Takes the 15 columns between the panel's borders and trims the blanks on both sides; a blank
  // field gives an empty string.
  std::string t = s.Text(row, 2, 15);
  size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
}

}  // namespace

// Status 0 may buy "Лонг" alone and borrows nothing. The test follows 12 FRD from the purchase
// through a refused sale of 13 to sales of 5 and 7, and checks that commission and tax add up in
// the cash.
TEST(TradingReplay, NoviceBuysLongOnlyAndSellsPartAndThenAll) {
  std::string dir = CourseDir("trade_novice");
  ASSERT_FALSE(dir.empty());
  // The n-th {screen} in a script, counted from 0, becomes r.screens[n]; the x after a report
  // closes it. After the refused 13 a single {Enter} picks the position again, while after a
  // completed sale it takes two, one for the menu and one for the list.
  std::string script = StartAt(0) + kToBuying + "{screen}" +  // the board
                       "{Right}{Down}{screen}" +             // Right goes nowhere
                       "{Up}{Enter}{screen}12.9{Enter}{screen}x{screen}" +
                       "{Up}{Enter}{screen}{Esc}" +          // the portfolio
                       "{Down}{Down}{Enter}{Enter}13{Enter}{screen}x" +
                       "{Enter}5{Enter}{screen}x" +          // part of it
                       "{Enter}{Enter}7{Enter}{screen}x" +   // the rest
                       "{Up}{Up}{Enter}{screen}x{Down}{Down}{Enter}{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  // The script has eleven {screen} marks and the replay returns one screen more, at the end. The
  // other tests count the same way, so a new mark shifts the later indices and raises this number.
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
  // The "Шорт", "Колл" and "Пут" columns are greyed for a novice, which is why {Right} leaves the
  // bar where it is.
  for (int col : {44, 57, 69}) EXPECT_EQ(board.Attr(9, col), kDisabled) << col;
  EXPECT_TRUE(board.At(5, 28, "├"));
  EXPECT_TRUE(board.At(7, 54, "╫"));
  EXPECT_TRUE(board.At(23, 41, "╧"));
  const ReplayScreen& moved = r.screens[1];
  // {Down} moved the bar one firm down in the same column; had {Right} worked, column 29 would not
  // be highlighted.
  EXPECT_EQ(moved.Attr(9, 29), kBar) << moved.Dump();
  EXPECT_EQ(moved.Attr(8, 29), kPrice);

  // The dialog for FRD stands in the lower half, opposite the price.
  const ReplayScreen& ask = r.screens[2];
  EXPECT_TRUE(ask.At(18, 49, "   Введите количество: ")) << ask.Dump();
  // One share costs 38 and 2 % commission, 38.76 together; 10,000 / 38.76 = 257.99, rounded down.
  EXPECT_TRUE(ask.At(20, 53, "(Максимальное:  257)"));
  EXPECT_TRUE(ask.At(16, 47, "╔"));
  // The prompt of the board, 29 characters long, is wiped while the dialog is open.
  EXPECT_TRUE(ask.At(24, 35, std::string(29, ' ')));

  const ReplayScreen& report = r.screens[3];
  EXPECT_TRUE(report.At(5, 42, "Отчет о покупке")) << report.Dump();
  EXPECT_TRUE(report.At(6, 46, "Неделя 14"));
  EXPECT_TRUE(report.At(9, 41, "Фирма: Ford Motor"));
  EXPECT_TRUE(report.At(10, 36, " Тип бумаг: Акция \"Лонг\""));
  // The 12.9 typed in counts as 12: the fraction is dropped, not rounded up.
  EXPECT_TRUE(report.At(12, 36, "Количество:           12"));
  EXPECT_TRUE(report.At(13, 42, "Цена:       $38.00"));
  // 12 x 38 = 456.00, plus 2 % commission of 9.12, makes 465.12. Cash falls to 9,534.88, which the
  // panel rounds to $9,535.
  EXPECT_TRUE(report.At(14, 37, "Стоимость:      $456.00"));
  EXPECT_TRUE(report.At(16, 40, "Кредит:        $0.00"));
  EXPECT_TRUE(report.At(17, 34, "Комиссионные:        $9.12"));
  EXPECT_TRUE(report.At(19, 37, "Затрачено:       $465.12"));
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
  // The share of the position that is the player's own: 100 % because there is no loan.
  EXPECT_TRUE(list.RowHas(21, " Цена покупки : $38.00      Активы: 100%"));
  EXPECT_TRUE(list.At(4, 79, "■"));
  // This prompt belongs to the list opened for selling; here the list is opened for viewing.
  EXPECT_FALSE(list.RowHas(23, "Выберите вид продаж"));

  // 13 is one more than the 12 held, so the sale is refused and the position stays whole for the
  // next step.
  EXPECT_TRUE(r.screens[6].RowHas(12, "Такого кол-ва у Вас нет")) << r.screens[6].Dump();

  const ReplayScreen& part = r.screens[7];
  EXPECT_TRUE(part.At(2, 45, "Отчет о продаже")) << part.Dump();
  EXPECT_TRUE(part.At(9, 39, "Количество:            5"));
  // 5 x 38 = 190.00 less 3.80 commission gives 186.20. The cost was 190.00 plus 5/12 of the 9.12
  // commission, 193.80, so the loss is 7.60. The tax of 30 % turns into a credit of 2.28, shown in
  // brackets and added: 188.48 received, a net loss of 5.32.
  EXPECT_TRUE(part.At(11, 40, "Стоимость:       $190.00"));
  EXPECT_TRUE(part.At(15, 42, "Выручка:       $186.20"));
  EXPECT_TRUE(part.At(17, 44, "Налог:         ($2.28)"));
  EXPECT_TRUE(part.At(19, 41, "Получено:       $188.48"));
  EXPECT_TRUE(part.At(21, 35, "Чистая прибыль:         ($5.32)"));
  const ReplayScreen& all = r.screens[8];
  EXPECT_TRUE(all.At(9, 39, "Количество:            7")) << all.Dump();
  // For the other seven the loss is 2 x 5.32 = 10.64 and the credit 3.19. Both sales together
  // bring 9,534.88 + 188.48 + 263.87 = 9,987.23 in cash.
  EXPECT_TRUE(all.At(17, 44, "Налог:         ($3.19)"));
  EXPECT_TRUE(all.At(19, 41, "Получено:       $263.87"));
  EXPECT_EQ(PanelField(all, 11), "$9,987");

  EXPECT_TRUE(r.screens[9].RowHas(16, "Ваш портфель пуст !")) << r.screens[9].Dump();
  // Selling from an empty portfolio gives a message and one bell instead of the list.
  EXPECT_TRUE(r.screens[10].RowHas(11, "Увы! Вам нечего продавать")) << r.screens[10].Dump();
  EXPECT_EQ(r.screens[10].bells, 1);
}

// At status 3 "Шорт" is greyed but both kinds of option are open, so the bar jumps over a column.
// The three {Right} steps end on "Пут", where the purchase is then made.
TEST(TradingReplay, ProfessionalSkipsShortAndBuysAPut) {
  std::string dir = CourseDir("trade_professional");
  ASSERT_FALSE(dir.empty());
  std::string script = StartAt(3) + kToBuying + "{Right}{screen}{Right}{screen}{Right}{screen}" +
                       "{Enter}2{Enter}{screen}x{Up}{Enter}{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 6u);
  EXPECT_EQ(r.screens[0].Attr(8, 55), kBar) << r.screens[0].Dump();  // over Short to Call
  EXPECT_EQ(r.screens[0].Attr(8, 44), kDisabled);
  EXPECT_EQ(r.screens[0].Attr(9, 57), kPrice);
  EXPECT_EQ(r.screens[1].Attr(8, 68), kBar);
  EXPECT_EQ(r.screens[2].Attr(8, 68), kBar);  // nothing right of Put

  const ReplayScreen& report = r.screens[3];
  EXPECT_TRUE(report.At(10, 36, " Тип бумаг: Опцион \"Пут\"")) << report.Dump();
  EXPECT_TRUE(report.At(12, 36, "Количество:            2 лотов"));
  // A lot is 100 shares, priced from the unrounded option price: 1.1362 a share gives 113.62,
  // although the list below shows $1.14. Two lots cost 227.24, plus 4.54 commission.
  EXPECT_TRUE(report.At(13, 42, "Цена:      $113.62 за лот"));
  EXPECT_TRUE(report.At(14, 37, "Стоимость:      $227.24"));
  EXPECT_TRUE(report.At(16, 40, "Кредит:        $0.00"));
  EXPECT_TRUE(report.At(17, 34, "Комиссионные:        $4.54"));
  EXPECT_TRUE(report.At(19, 37, "Затрачено:       $231.78"));

  const ReplayScreen& list = r.screens[4];
  EXPECT_TRUE(list.At(7, 26, "    Пут   ")) << list.Dump();
  EXPECT_TRUE(list.At(7, 37, "        2"));
  // The strike of the put lies 5 below the price of 38; the call in the merge test has 43, 5 above
  // it. Bought in week 14, the option runs to week 40.
  EXPECT_TRUE(list.At(7, 57, " $33.00"));
  EXPECT_TRUE(list.RowHas(21, "Текущая цена опциона: $1.14  Последняя неделя: 40"));
}

// Status 4 opens the short column, so one {Right} is enough to reach it. The board opens on FRD
// "Лонг" again for the next purchase, and from there "Пут" takes three.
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
  EXPECT_TRUE(opened.At(10, 36, " Тип бумаг: Акция \"Шорт\"")) << opened.Dump();
  // 100 x 38 = 3,800. Half is credit, so the player lays out the other 1,900 and the 2 %
  // commission on the full value, 76.
  EXPECT_TRUE(opened.At(14, 37, "Стоимость:    $3,800.00"));
  EXPECT_TRUE(opened.At(16, 40, "Кредит:    $1,900.00"));
  EXPECT_TRUE(opened.At(17, 34, "Комиссионные:       $76.00"));
  EXPECT_TRUE(opened.At(19, 37, "Затрачено:     $1,976.00"));

  // Bought back at the same price: the commission both ways is the loss.
  const ReplayScreen& closed = r.screens[2];
  EXPECT_TRUE(closed.At(13, 42, " Кредит:     $1,900.00")) << closed.Dump();
  EXPECT_TRUE(closed.At(15, 40, "Затрачено:     $1,976.00"));
  // The loss is both commissions, 2 x 76 = 152, and 30 % of it, 45.60, comes back as a tax credit.
  // Received: 1,900 - 76 + 45.60 = 1,869.60, which is 106.40 less than the 1,976 laid out.
  EXPECT_TRUE(closed.At(17, 44, "Налог:        ($45.60)"));
  EXPECT_TRUE(closed.At(19, 41, "Получено:     $1,869.60"));
  EXPECT_TRUE(closed.At(21, 35, "Чистая прибыль:       ($106.40)"));

  const ReplayScreen& list = r.screens[3];
  EXPECT_TRUE(list.At(7, 26, "    Пут   ")) << list.Dump();
  // The put stands in the first row and the second is empty, so the closed short has left no gap
  // in the list.
  EXPECT_TRUE(list.At(8, 21, "   "));  // the short is gone
}

// The maximum in the dialog is cut to 99,999 for display, but the amount accepted depends on the
// cash: nine million covers about 232,000 shares at 38.76, so 150,000 go through.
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
  EXPECT_TRUE(report.At(12, 36, "Количество:      150,000")) << report.Dump();
  // 150,000 x 38 fills the whole 13-character money field, hence no blank after the colon.
  EXPECT_TRUE(report.At(14, 37, "Стоимость:$5,700,000.00"));
  EXPECT_TRUE(report.At(17, 34, "Комиссионные:  $114,000.00"));
  EXPECT_TRUE(report.At(19, 37, "Затрачено: $5,814,000.00"));
  // 9,000,000 - 5,700,000 - 114,000 = 3,186,000.
  EXPECT_EQ(PanelField(report, 11), "$3,186,000");
}

// Purchases of the same paper are added to one position. For options the expiry counts too: calls
// bought in week 14 lapse in week 40 and share a slot, while one bought in week 15 lapses in week
// 41 and gets another. In the script the quick week change is the second menu item, so six steps
// down lead back to "Покупка".
TEST(TradingReplay, PurchasesMergeAndAnOptionOfALaterWeekTakesASlotOfItsOwn) {
  std::string dir = CourseDir("trade_merge");
  ASSERT_FALSE(dir.empty());
  // Two longs and two calls of FRD in week 14, a third call in week 15.
  std::string script = StartAt(2) + kToBuying + "{Enter}10{Enter}x" + "{Enter}{Enter}20{Enter}x" +
                       "{Enter}{Right}{Enter}1{Enter}x" + "{Enter}{Right}{Enter}1{Enter}x" +
                       "{Home}{Down}{Enter}" + Times("{Down}", 6) + "{Enter}{Right}{Enter}1{Enter}x" +
                       "{Up}{Enter}{screen}{Down}{screen}{Down}{screen}";
  ReplayResult r = RunReplay(dir, script);
  ASSERT_EQ(r.exitCode, 3) << r.output;
  ASSERT_EQ(r.screens.size(), 4u);
  const ReplayScreen& list = r.screens[0];
  EXPECT_TRUE(list.At(2, 21, "Неделя 15")) << list.Dump();
  // 10 and 20 shares in one row; the two calls share the next.
  EXPECT_TRUE(list.At(7, 37, "       30"));
  EXPECT_TRUE(list.At(8, 37, "        2"));
  EXPECT_TRUE(list.At(8, 57, " $43.00"));
  EXPECT_TRUE(list.At(9, 37, "        1"));
  EXPECT_TRUE(list.At(10, 21, "   "));
  // Thirty shares with the two loans of 190 and 380: half of 1,140 is borrowed.
  EXPECT_TRUE(list.RowHas(21, " Цена покупки : $38.00      Активы: 50%"));
  // The line at the bottom follows the bar, so each {Down} shows the expiry of another position.
  EXPECT_TRUE(r.screens[1].RowHas(21, "Последняя неделя: 40")) << r.screens[1].Dump();
  EXPECT_TRUE(r.screens[2].RowHas(21, "Последняя неделя: 41")) << r.screens[2].Dump();
  EXPECT_EQ(r.screens[2].Attr(9, 21), kBar);
}

namespace {

// From the week menu with the bar on "Покупка": one unit of the board item that lies
// `rights` columns right and `downs` rows down of FRD "Лонг".
std::string BuyOne(int downs, int rights = 0) {
  // Ends in the week menu with the bar on "Покупка" again, so calls can be strung together. The
  // greyed "Шорт" is skipped, so for a player of status 2 a `rights` of 1 lands on "Колл".
  return "{Enter}" + Times("{Right}", rights) + Times("{Down}", downs) + "{Enter}1{Enter}x";
}

}  // namespace

// Fills the portfolio to its twenty slots and checks two things: how the 13 visible rows scroll,
// with the mark at the right edge, and that a further purchase is refused.
TEST(TradingReplay, FourteenPositionsScrollAndTheTwentiethSlotIsTheLast) {
  std::string dir = CourseDir("trade_twenty");
  ASSERT_FALSE(dir.empty());
  // Stops on "Покупка" without pressing it, unlike kToBuying, because BuyOne begins with its own
  // {Enter}.
  std::string script = StartAt(2) + Times("{Down}", 7);
  for (int k = 0; k < 14; ++k) script += BuyOne(k);
  script += "{Up}{Enter}{screen}" + Times("{Down}", 12) + "{screen}{Down}{screen}" +
            Times("{Up}", 13) + "{screen}{PgDn}{screen}{PgUp}{screen}{Esc}{Down}";
  // The fifteenth long; the five calls that follow bring the count to 14 + 1 + 5 = 20.
  script += BuyOne(14);
  for (int k = 0; k < 5; ++k) script += BuyOne(k, 1);
  // With no slot free the {Enter} brings a message instead of the board. Nine steps down in the
  // portfolio then reach the tenth position.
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
  // The list shows rows 7 to 19. Twelve steps down stay on the page, the thirteenth scrolls by
  // one, and {PgDn} puts the fourteenth position alone at the top. The mark moves over rows 4 to
  // 19 in proportion: the thirteenth of 14 positions gives 4 + 15 x 12 / 13 = 17.8, so row 18.
  const View views[] = {
      {"first", 0, "FRD", "GML", 7, 4},        {"thirteenth", 1, "FRD", "GML", 19, 18},
      {"scrolled by one", 2, "CYR", "BF ", 19, 19}, {"back up", 3, "FRD", "GML", 7, 4},
      {"next page", 4, "BF ", "   ", 7, 19},   {"page back", 5, "FRD", "GML", 7, 4},
  };
  for (const View& v : views) {
    SCOPED_TRACE(v.what);
    const ReplayScreen& s = r.screens[static_cast<size_t>(v.screen)];
    EXPECT_EQ(s.Text(7, 21, 3), v.top) << s.Dump();
    EXPECT_EQ(s.Text(19, 21, 3), v.bottom);
    EXPECT_EQ(s.Attr(v.current, 21), kBar);
    // Checks the whole column, so that a mark left behind by an earlier position would be found as
    // well.
    for (int row = 4; row <= 19; ++row) EXPECT_EQ(s.Text(row, 79, 1), row == v.mark ? "■" : " ") << row;
  }

  const ReplayScreen& full = r.screens[6];
  EXPECT_TRUE(full.RowHas(12, "Нет места в Портфеле")) << full.Dump();
  EXPECT_TRUE(full.At(11, 29, "╔"));
  EXPECT_EQ(full.bells, 1);
  EXPECT_TRUE(full.RowHas(4, "Главное меню"));  // no board behind it
  // The tenth of twenty positions is marked on row 11.
  EXPECT_EQ(r.screens[7].Text(11, 79, 1), "■") << r.screens[7].Dump();
  // The list has not scrolled yet: the tenth position is on row 7 + 9 = 16.
  EXPECT_EQ(r.screens[7].Attr(16, 21), kBar);
}

// An option lapses on entering its expiry week. The first {Enter} on the quick change leads to
// week 15 and the 24 after it to week 39; the next one enters week 40 and brings up the page of
// lapsed options before the menu.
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
  // The mark beside the menu stands there in the week before the lapse, and is gone once the
  // option is.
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

// The first menu item, the full week change, is used twice: week 15 passes without a report, and
// week 16 shows the monthly one before the menu returns.
TEST(TradingReplay, MonthlyReportOfWeekSixteenOnTheFullWeekChange) {
  std::string dir = CourseDir("trade_month");
  ASSERT_FALSE(dir.empty());
  std::string script = StartAt(0) + kToBuying + "{Enter}10{Enter}x" + "{Home}{Enter}{Enter}{screen}x{screen}";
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
  // A novice's purchase carries no loan, so no interest is paid.
  EXPECT_TRUE(s.At(14, 46, "        $0.00"));
  EXPECT_TRUE(s.At(15, 46, "     -$387.60"));  // ten FRD with commission
  EXPECT_TRUE(s.At(17, 23, "Конечный баланс"));
  EXPECT_TRUE(r.screens[1].RowHas(4, "Главное меню"));
  EXPECT_EQ(r.screens[1].Text(2, 44, 2), "16");
}

namespace {

// A saved course of Анна (catalogue slot 1) in `week`, every price flat at $40 except
// FRD, which falls to $20 in the week after: the restored course opens with that week.
std::string SavedCourseDir(const std::string& name, const PlayerRecord& player, int week) {
  // Writes the catalogue and a save file from which a test can start in the middle of a course.
  // The caller sets status, cash and positions; the name, catalogue slot and capital are filled in
  // here, and the month starts with the cash given.
  std::string dir = MakeCourseDir(name);
  if (dir.empty()) return dir;
  WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна", 'Y')}}));
  PlayerRecord p = player;
  const std::string anna = "\x80\xad\xad\xa0";
  std::copy(anna.begin(), anna.end(), p.name);
  p.catalogueSlot = 1;
  p.startCapital = p.bestCapital = 10000;
  p.monthStartCash = p.cash;
  GameState g;
  // Table prices are in units of 1/25 dollar: 1000 is $40 and 500 is $20. Stock 1 is FRD.
  for (int w = 1; w <= 91; ++w)
    for (int s = 1; s <= 15; ++s) g.priceTable[w][s] = w > week && s == 1 ? 500 : 1000;
  g.week = static_cast<uint8_t>(week);
  // Yearly rates of 10 % on loans and 5 % on cash, then 2 % commission and 30 % tax; the amounts
  // expected in the tests below rest on these.
  SessionParams params{0.10f, 0.05f, 0.02f, 0.30f, 0, 0, 0, 0};
  // The save file is three encoded records without gaps: player, game state, session parameters.
  // The offsets below must follow that order.
  uint8_t image[kPlayerRecordBytes + kGameStateBytes + kSessionParamsBytes];
  Encode(p, image);
  Encode(g, image + kPlayerRecordBytes);
  Encode(params, image + kPlayerRecordBytes + kGameStateBytes);
  // The length is passed explicitly because the image contains zero bytes, at which a plain C
  // string would end.
  WriteFile(dir + "/ZLAT1.SAV", std::string(reinterpret_cast<char*>(image), sizeof image));
  return dir;
}

}  // namespace

TEST(TradingReplay, MarginCallOnAFallingStockIsPaidFromCashOrSellsIt) {
  // 100 FRD bought at $40 with a loan of 1,500: at $20 the equity is 25 %.
  for (double cash : {5000.0, 400.0}) {
    SCOPED_TRACE(cash);
    PlayerRecord p;
    p.status = 1;
    p.cash = cash;
    // The fields are kind, stock, strike, quantity, unit cost, expiry week and loan; strike and
    // expiry are 0 for shares.
    p.positions[0] = Position{kLong, 1, 0, 100, 40, 0, 1500};
    std::string dir = SavedCourseDir(cash > 1000 ? "trade_call_paid" : "trade_call_sold", p, 29);
    ASSERT_FALSE(dir.empty());
    // The call asks for 500: the shares are worth 2,000, and half of that may be borrowed, so the
    // loan has to fall from 1,500 to 1,000. 5,000 in cash covers it, 400 does not.
    const bool pays = cash > 500;
    // {Down}{Enter} restores the saved course, and week 30 is dealt with before a menu appears. A
    // sale adds a report, so it takes one more key and one more screen.
    ReplayResult r = RunReplay(dir, std::string("{Down}{Enter}{screen}x{screen}") + (pays ? "" : "x{screen}"));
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
      EXPECT_TRUE(sale.At(9, 39, "Количество:          100")) << sale.Dump();
      EXPECT_TRUE(sale.At(10, 45, "Цена:        $20.00"));
      // The loan is repaid out of the sale, so the report lists all of it.
      EXPECT_TRUE(sale.At(13, 42, " Кредит:     $1,500.00"));
      EXPECT_TRUE(r.screens[2].RowHas(4, "Главное меню")) << r.screens[2].Dump();
    }
  }
}

TEST(TradingReplay, UnpaidInterestAsksForSalesUntilTheCashCoversIt) {
  // A loan of 2,000 on 100 CYR costs 3.85 a week, more than the dollar in cash.
  PlayerRecord p;
  p.status = 1;
  p.cash = 1;
  // Stock 2 stays at $40, so the equity is 50 % and no margin call mixes with the forced sale.
  p.positions[0] = Position{kLong, 2, 0, 100, 40, 0, 2000};
  std::string dir = SavedCourseDir("trade_forced", p, 29);
  ASSERT_FALSE(dir.empty());
  ReplayResult r = RunReplay(dir, "{Down}{Enter}{screen}x{screen}{Esc}{screen}x{Enter}1{Enter}{screen}x{screen}");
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
  // 1 - 3.85 is about -2.85, shown rounded.
  EXPECT_EQ(PanelField(list, 11), "-$3");
  // Esc leads back to the request; one share sold covers the interest.
  EXPECT_TRUE(r.screens[2].RowHas(8, "Вынужденная продажа")) << r.screens[2].Dump();
  EXPECT_TRUE(r.screens[3].At(9, 39, "Количество:            1")) << r.screens[3].Dump();
  const ReplayScreen& menu = r.screens[4];
  EXPECT_TRUE(menu.RowHas(4, "Главное меню")) << menu.Dump();
  // The share brings 40 less 0.80 commission and 20 of the loan, plus a tax credit of 0.48 on the
  // loss of 1.60: 19.68. With -2.85 that leaves about 16.83.
  EXPECT_EQ(PanelField(menu, 11), "$17");
}

// With two players, the second one's board, dialog and portfolio stand 18 columns further left
// than in the tests above, and the purchase report 17, which leaves his panel at the right edge
// uncovered. The {Right} before kToBuying is what gives the purchase to Борис.
TEST(TradingReplay, SecondPlayerTradesOnScreensWithoutTheShift) {
  std::string dir = MakeCourseDir("trade_second");
  ASSERT_FALSE(dir.empty());
  WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}, {2, CataloguePlayer("Борис")}}));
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
  EXPECT_TRUE(report.At(5, 25, "Отчет о покупке")) << report.Dump();
  EXPECT_TRUE(report.At(19, 20, "Затрачено:       $387.60"));
  EXPECT_TRUE(report.At(11, 64, "║    $9,612     ║"));
  const ReplayScreen& menu = r.screens[3];
  // The first player's panel keeps its 10,000, while the second pays 380 + 7.60 and is left with
  // 9,612.40.
  EXPECT_TRUE(menu.At(11, 1, "║    $10,000    ║")) << menu.Dump();
  EXPECT_TRUE(menu.At(11, 64, "║    $9,612     ║"));
  EXPECT_TRUE(r.screens[4].At(7, 3, "FRD")) << r.screens[4].Dump();
  EXPECT_TRUE(r.screens[4].At(2, 27, "Портфель"));
}
