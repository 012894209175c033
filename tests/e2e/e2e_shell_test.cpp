// The shell in a real terminal: a player typed with a Cyrillic name reaches the
// catalogue panel and PLAYER.DAT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp866.h"
#include "tests/support/replay_util.h"
#include "tests/support/tmux_util.h"

TEST(E2eShell, CyrillicNameTypedInTerminalJoinsTheCatalogue) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(HaveGameData());
  std::string dir = MakeGameDir("e2e_shell_add");
  TmuxPane pane = TmuxStartGame("shell_add", dir);

  TmuxScope kill{pane};

  ASSERT_TRUE(TmuxToMainMenu(pane)) << TmuxCapture(pane);

  // The empty catalogue puts the bar on "Ввод нового игрока".
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Введите Ваше имя")) << TmuxCapture(pane);
  TmuxText(pane, "Иван Петров");
  ASSERT_TRUE(TmuxWaitFor(pane, "Иван Петров")) << TmuxCapture(pane);
  TmuxKeys(pane, "Enter");
  // The new player heads the list, without a saved course; the name's window is gone.
  std::string shown;
  EXPECT_TRUE(TmuxWaitUntil(pane, [&](const std::string& text) {
    shown = text;
    const std::vector<std::string> lines = Lines(text);
    return lines.size() >= 9 && Columns(lines[8], 53, 11) == "Иван Петров" &&
           Columns(lines[8], 71, 3) == "Нет" && text.find("Введите Ваше имя") == std::string::npos;
  })) << shown;

  TmuxKeys(pane, "Escape");
  ASSERT_TRUE(TmuxWaitFor(pane, "Вы согласны")) << TmuxCapture(pane);
  TmuxKeys(pane, "y");
  ASSERT_TRUE(TmuxWaitFor(pane, "EXIT=0")) << TmuxCapture(pane);

  std::string cat = ReadFile(dir + "/PLAYER.DAT");
  ASSERT_EQ(cat.size(), 882u);
  EXPECT_EQ(cat.substr(0, 12), std::string("Иван Петров"_cp) + '\0');
  EXPECT_EQ(cat[16], 'N');
  EXPECT_EQ(ReadFile(dir + "/stderr.txt"), "");
}
