// The terminal's cursor in a real terminal, where braille displays and screen readers
// that follow it look: hidden on the highlighted menu item, and after the last typed
// character of an entry field.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/replay_util.h"
#include "tests/support/tmux_util.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Columns of a UTF-8 prefix: its code points.
int Columns(const std::string& utf8) {
  int n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// "x,y" of where the text starts in the pane, 0-based, plus `after` columns; "" when
// the pane does not show it.
std::string PlaceOf(const std::string& pane, const std::string& text, int after = 0) {
  const std::vector<std::string> lines = Lines(pane);
  for (std::size_t y = 0; y < lines.size(); ++y) {
    const auto x = lines[y].find(text);
    if (x != std::string::npos)
      return std::to_string(Columns(lines[y].substr(0, x)) + after) + "," + std::to_string(y);
  }
  return "";
}

std::string Cursor(const TmuxPane& p) { return TmuxFormat(p, "#{cursor_x},#{cursor_y}"); }

// Polls until the cursor stands at `want`; its last place otherwise.
std::string CursorAt(const TmuxPane& p, const std::string& want) {
  std::string got;
  PollUntil([&] { return (got = Cursor(p)) == want; });
  return got;
}

TEST(E2eCursor, HiddenCursorRestsOnTheHighlightedItemAndFollowsTyping) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  std::string dir = MakeCourseDir("e2e_cursor");
  ASSERT_FALSE(dir.empty());
  WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}}));
  TmuxPane pane = TmuxStartGame("cursor", dir);
  TmuxScope kill{pane};
  ASSERT_TRUE(TmuxToMainMenu(pane)) << TmuxCapture(pane);

  // The menu opens on its first item; Down skips the disabled restore to "add a
  // player", whose description then shows. The cursor stays hidden all the while.
  const std::string opening = PlaceOf(TmuxCapture(pane), "Начало новой игры", -1);
  EXPECT_EQ(CursorAt(pane, opening), opening);
  TmuxKeys(pane, "Down");
  ASSERT_TRUE(TmuxWaitFor(pane, "Добавление нового игрока")) << TmuxCapture(pane);
  const std::string item = PlaceOf(TmuxCapture(pane), "Ввод нового игрока", -1);
  ASSERT_NE(item, "") << TmuxCapture(pane);
  EXPECT_EQ(CursorAt(pane, item), item);
  EXPECT_EQ(TmuxFormat(pane, "#{cursor_flag}"), "0");
  TmuxKeys(pane, "Up");
  ASSERT_TRUE(TmuxWaitFor(pane, "Создание новой игры")) << TmuxCapture(pane);
  const std::string first = PlaceOf(TmuxCapture(pane), "Начало новой игры", -1);
  EXPECT_EQ(CursorAt(pane, first), first);

  // The name field: the cursor after the last character typed, and after a rub-out.
  TmuxKeys(pane, "Down Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Введите Ваше имя")) << TmuxCapture(pane);
  TmuxText(pane, "Борис");
  ASSERT_TRUE(TmuxWaitFor(pane, "Борис")) << TmuxCapture(pane);
  const std::string typed = PlaceOf(TmuxCapture(pane), "Борис", 5);
  EXPECT_EQ(CursorAt(pane, typed), typed);
  TmuxKeys(pane, "BSpace");
  ASSERT_TRUE(TmuxWaitUntil(pane, [](const std::string& s) {
    return s.find("Борис") == std::string::npos;
  })) << TmuxCapture(pane);
  const std::string rubbed = PlaceOf(TmuxCapture(pane), "Бори", 4);
  EXPECT_EQ(CursorAt(pane, rubbed), rubbed);
}

}  // namespace
