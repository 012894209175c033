// A course in a real terminal: a few weeks, a save, leaving, restoring and ending;
// buying and selling.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/replay_util.h"
#include "tests/support/tmux_util.h"

namespace {

// From the opening picture to week 14 of a new course of the first catalogue player at
// the first status.
void StartCourse(const TmuxPane& pane) {
  // An ASSERT that fails here leaves only this function, so callers have to check HasFatalFailure
  // before they go on.
  ASSERT_TRUE(TmuxToMainMenu(pane)) << TmuxCapture(pane);
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "выберите начальный статус")) << TmuxCapture(pane);
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Неделя  14")) << TmuxCapture(pane);
}

}  // namespace

// Takes one course through both ways of leaving: saved in week 16 and restored, then left in week
// 17 without saving.
TEST(E2eCourse, CourseIsPlayedSavedRestoredAndEnded) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  std::string dir = MakeCourseDir("e2e_course");
  ASSERT_FALSE(dir.empty());
  // A player must be on file first: with an empty catalogue the main menu does not offer a new
  // game, and StartCourse would get no further.
  WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}}));
  TmuxPane pane = TmuxStartGame("course", dir);
  TmuxScope kill{pane};

  StartCourse(pane);
  if (HasFatalFailure()) return;
  TmuxKeys(pane, "Down Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Неделя  15")) << TmuxCapture(pane);
  // The bar has stayed on the item chosen before, so Enter alone moves on another week.
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Неделя  16")) << TmuxCapture(pane);
  EXPECT_TRUE(TmuxWaitFor(pane, "$10,019")) << TmuxCapture(pane);

  // Leave with saving: the history shows the saved course.
  TmuxKeys(pane, "Escape");
  ASSERT_TRUE(TmuxWaitFor(pane, "Вы хотите закончить")) << TmuxCapture(pane);
  TmuxKeys(pane, "y");
  ASSERT_TRUE(TmuxWaitFor(pane, "Вы хотите сохранить")) << TmuxCapture(pane);
  TmuxKeys(pane, "y");
  ASSERT_TRUE(TmuxWaitFor(pane, "Сохраненный курс")) << TmuxCapture(pane);
  // Read once the history is up, when the save has to be on disk. The exact size makes a changed
  // file layout fail here.
  EXPECT_EQ(ReadFile(dir + "/ZLAT1.SAV").size(), 6995u);
  TmuxKeys(pane, "x");
  ASSERT_TRUE(TmuxWaitFor(pane, "Меню игрока")) << TmuxCapture(pane);

  // Restore: the course goes on one week later.
  TmuxKeys(pane, "Home Down Enter");
  // Home makes the move independent of where the bar stood. Down reaches the restore item because
  // a save exists; without one it would skip that item.
  ASSERT_TRUE(TmuxWaitFor(pane, "Неделя  17")) << TmuxCapture(pane);
  EXPECT_FALSE(FileExists(dir + "/ZLAT1.SAV"));

  // Leave without saving: the statistics, then the main menu and the end.
  TmuxKeys(pane, "Escape");
  ASSERT_TRUE(TmuxWaitFor(pane, "Вы хотите закончить")) << TmuxCapture(pane);
  TmuxKeys(pane, "y");
  ASSERT_TRUE(TmuxWaitFor(pane, "Вы хотите сохранить")) << TmuxCapture(pane);
  TmuxKeys(pane, "n");
  ASSERT_TRUE(TmuxWaitFor(pane, "Анна Статистика курса")) << TmuxCapture(pane);
  EXPECT_TRUE(TmuxWaitFor(pane, "Капитал увеличился")) << TmuxCapture(pane);
  TmuxKeys(pane, "x");
  ASSERT_TRUE(TmuxWaitFor(pane, "Меню игрока")) << TmuxCapture(pane);
  TmuxKeys(pane, "Escape");
  ASSERT_TRUE(TmuxWaitFor(pane, "Вы согласны")) << TmuxCapture(pane);
  TmuxKeys(pane, "y");
  ASSERT_TRUE(TmuxWaitFor(pane, "EXIT=0")) << TmuxCapture(pane);

  // Read after the program has ended, so the record is final: no save is left, week 17 is the last
  // one reached, and the starting capital was $10,000.
  CatalogueEntry e = CatalogueRecordOf(ReadFile(dir + "/PLAYER.DAT"), 1);
  EXPECT_EQ(e.savedFlag, 'N');
  EXPECT_EQ(e.week[1], 17);
  EXPECT_EQ(e.initial[1], 10000);
  EXPECT_EQ(ReadFile(dir + "/stderr.txt"), "");
}

TEST(E2eCourse, SharesAreBoughtAndSoldInTheTerminal) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  std::string dir = MakeCourseDir("e2e_trading");
  ASSERT_FALSE(dir.empty());
  WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}}));
  TmuxPane pane = TmuxStartGame("trading", dir);
  TmuxScope kill{pane};

  StartCourse(pane);
  if (HasFatalFailure()) return;

  // Ten FRD from the board.
  TmuxKeys(pane, "Down Down Down Down Down Down Down Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Цены акций и опционов")) << TmuxCapture(pane);
  TmuxKeys(pane, "Enter");
  // Ten shares cost $387.60 below, or $38.76 each, and $10,000 / $38.76 is just under 258, so 257
  // can be paid for.
  ASSERT_TRUE(TmuxWaitFor(pane, "(Максимальное:  257)")) << TmuxCapture(pane);
  TmuxText(pane, "10");
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Отчет о покупке")) << TmuxCapture(pane);
  EXPECT_TRUE(TmuxWaitFor(pane, "Затрачено:       $387.60")) << TmuxCapture(pane);
  TmuxKeys(pane, "x");
  ASSERT_TRUE(TmuxWaitFor(pane, "Главное меню")) << TmuxCapture(pane);

  // All ten sold again.
  TmuxKeys(pane, "Down Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Выберите вид продаж")) << TmuxCapture(pane);
  EXPECT_TRUE(TmuxWaitFor(pane, "FRD")) << TmuxCapture(pane);
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "(Максимальное:  10)")) << TmuxCapture(pane);
  TmuxText(pane, "10");
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Отчет о продаже")) << TmuxCapture(pane);
  // The week has not moved on, so the $10.64 lost against the $387.60 paid is the cost of buying
  // and selling, not a change of price.
  EXPECT_TRUE(TmuxWaitFor(pane, "Получено:       $376.96")) << TmuxCapture(pane);
  TmuxKeys(pane, "x");
  ASSERT_TRUE(TmuxWaitFor(pane, "Главное меню")) << TmuxCapture(pane);
  // The moves count from the item last chosen: selling is one below the board, the portfolio two
  // above selling.
  TmuxKeys(pane, "Up Up Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Ваш портфель пуст")) << TmuxCapture(pane);
  EXPECT_EQ(ReadFile(dir + "/stderr.txt"), "");
}
