// The information screens in a real terminal: the weekly displays of a course's
// first week, the journal paged, and a chart from the chooser.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/replay_util.h"
#include "tests/support/tmux_util.h"

TEST(E2eInfo, JournalAndChartsAreShownInTheTerminal) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  std::string dir = MakeInfoCourseDir("e2e_info");
  ASSERT_FALSE(dir.empty());
  WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}}));
  TmuxPane pane = TmuxStartGame("info", dir);
  TmuxScope kill{pane};

  ASSERT_TRUE(TmuxToMainMenu(pane)) << TmuxCapture(pane);

  // The first week: the market's chart, the first industry's, the journal and the
  // summary, each left with a key.
  TmuxKeys(pane, "Enter Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Рынок акций")) << TmuxCapture(pane);
  EXPECT_TRUE(TmuxWaitFor(pane, "Недели")) << TmuxCapture(pane);
  TmuxKeys(pane, "x");
  ASSERT_TRUE(TmuxWaitFor(pane, "Автомобильная отр.")) << TmuxCapture(pane);
  TmuxKeys(pane, "x");
  ASSERT_TRUE(TmuxWaitFor(pane, "Финансовый журнал")) << TmuxCapture(pane);
  EXPECT_TRUE(TmuxWaitFor(pane, "Нет новостей за эту неделю")) << TmuxCapture(pane);
  TmuxKeys(pane, "x");
  ASSERT_TRUE(TmuxWaitFor(pane, "Средняя цена")) << TmuxCapture(pane);
  TmuxKeys(pane, "x");
  ASSERT_TRUE(TmuxWaitFor(pane, "Главное меню")) << TmuxCapture(pane);

  // A quick change to week 15, then its news: the first page asks for a key.
  TmuxKeys(pane, "Down Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Неделя  15")) << TmuxCapture(pane);
  TmuxKeys(pane, "Down Down Down Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Нажмите любую клавишу")) << TmuxCapture(pane);
  EXPECT_TRUE(TmuxWaitFor(pane, "Рынок ждёт перемен")) << TmuxCapture(pane);
  // Two more pages, the last with the closing line.
  TmuxKeys(pane, "x x");
  ASSERT_TRUE(TmuxWaitFor(pane, "**    Сообщения    **")) << TmuxCapture(pane);
  EXPECT_TRUE(TmuxWaitFor(pane, "'s: новость дня")) << TmuxCapture(pane);
  TmuxKeys(pane, "Home");
  ASSERT_TRUE(TmuxWaitFor(pane, "Нет новостей за эту неделю")) << TmuxCapture(pane);
  TmuxKeys(pane, "Escape");
  ASSERT_TRUE(TmuxWaitFor(pane, "Средняя цена")) << TmuxCapture(pane);
  TmuxKeys(pane, "x");

  // The chooser: the first company twice gives its chart alone.
  TmuxKeys(pane, "Up Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Выберите первый график")) << TmuxCapture(pane);
  TmuxKeys(pane, "Right Right Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Выберите второй график")) << TmuxCapture(pane);
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Ford Motor")) << TmuxCapture(pane);
  EXPECT_TRUE(TmuxWaitFor(pane, "▓")) << TmuxCapture(pane);
  TmuxKeys(pane, "x");
  ASSERT_TRUE(TmuxWaitFor(pane, "Выберите первый график")) << TmuxCapture(pane);
  TmuxKeys(pane, "Escape");
  ASSERT_TRUE(TmuxWaitFor(pane, "Главное меню")) << TmuxCapture(pane);
  EXPECT_EQ(ReadFile(dir + "/stderr.txt"), "");
}
