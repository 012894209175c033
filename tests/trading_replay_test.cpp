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
std::string PanelField(const ReplayScreen& s, int row) {
  std::string t = s.Text(row, 2, 15);
  size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
}

}  // namespace

TEST(TradingReplay, NoviceBuysLongOnlyAndSellsPartAndThenAll) {
  std::string dir = CourseDir("trade_novice");
  if (dir.empty()) GTEST_SKIP() << "course data not built";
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
  EXPECT_EQ(moved.Attr(8, 29), kPrice & 0x1F);

  // The dialog for FRD stands in the lower half, opposite the price.
  const ReplayScreen& ask = r.screens[2];
  EXPECT_TRUE(ask.At(18, 49, "   Введите количество: ")) << ask.Dump();
  EXPECT_TRUE(ask.At(20, 53, "(Максимальное:  257)"));
  EXPECT_TRUE(ask.At(16, 47, "╔"));
  EXPECT_TRUE(ask.At(24, 35, std::string(29, ' ')));

  const ReplayScreen& report = r.screens[3];
  EXPECT_TRUE(report.At(5, 42, "Отчет о покупке")) << report.Dump();
  EXPECT_TRUE(report.At(6, 46, "Неделя 14"));
  EXPECT_TRUE(report.At(9, 41, "Фирма: Ford Motor"));
  EXPECT_TRUE(report.At(10, 36, " Тип бумаг: Акция \"Лонг\""));
  EXPECT_TRUE(report.At(12, 36, "Количество:           12"));
  EXPECT_TRUE(report.At(13, 42, "Цена:       $38.00"));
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
  EXPECT_TRUE(list.RowHas(21, " Цена покупки : $38.00      Активы: 100%"));
  EXPECT_TRUE(list.At(4, 79, "■"));
  EXPECT_FALSE(list.RowHas(23, "Выберите вид продаж"));

  EXPECT_TRUE(r.screens[6].RowHas(12, "Такого кол-ва у Вас нет")) << r.screens[6].Dump();

  const ReplayScreen& part = r.screens[7];
  EXPECT_TRUE(part.At(2, 45, "Отчет о продаже")) << part.Dump();
  EXPECT_TRUE(part.At(9, 39, "Количество:            5"));
  EXPECT_TRUE(part.At(11, 40, "Стоимость:       $190.00"));
  EXPECT_TRUE(part.At(15, 42, "Выручка:       $186.20"));
  EXPECT_TRUE(part.At(17, 44, "Налог:         ($2.28)"));
  EXPECT_TRUE(part.At(19, 41, "Получено:       $188.48"));
  EXPECT_TRUE(part.At(21, 35, "Чистая прибыль:         ($5.32)"));
  const ReplayScreen& all = r.screens[8];
  EXPECT_TRUE(all.At(9, 39, "Количество:            7")) << all.Dump();
  EXPECT_TRUE(all.At(17, 44, "Налог:         ($3.19)"));
  EXPECT_TRUE(all.At(19, 41, "Получено:       $263.87"));
  EXPECT_EQ(PanelField(all, 11), "$9,987");

  EXPECT_TRUE(r.screens[9].RowHas(16, "Ваш портфель пуст !")) << r.screens[9].Dump();
  EXPECT_TRUE(r.screens[10].RowHas(11, "Увы! Вам нечего продавать")) << r.screens[10].Dump();
  EXPECT_EQ(r.screens[10].bells, 1);
}
