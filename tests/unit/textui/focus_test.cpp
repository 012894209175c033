// The focus the text machine keeps for screen readers: the highlighted item, its
// description line, the field being typed and the window last opened, as they stand
// at every key wait.
#include <gtest/gtest.h>

#include <vector>

#include "core/cp866.h"
#include "game/startup.h"
#include "tests/support/dialog_fixture.h"
#include "textui/focus.h"
#include "textui/keys.h"
#include "textui/menus.h"
#include "textui/pc.h"
#include "textui/screen.h"

namespace {

class FocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    InstallKeyFeed();
    clrscr(1);
  }
  void TearDown() override { ResetProcessState(); }
};

bool Same(const FocusSpan& a, const FocusSpan& b) {
  return a.row == b.row && a.col == b.col && a.width == b.width;
}

testing::AssertionResult Is(const FocusSpan& got, FocusSpan want) {
  if (Same(got, want)) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "row " << got.row << " col " << got.col << " width " << got.width << ", not row "
         << want.row << " col " << want.col << " width " << want.width;
}

// Three items in column 10 (rows 5, 6, 7; the middle one disabled) and one in column
// 30 (row 7).
std::vector<MenuEntry> Items() { return {{5, 10, 1}, {6, 10, 0}, {7, 10, 1}, {7, 30, 1}, {}}; }

int RunMenu(std::vector<MenuEntry>& e, int start, int mode) {
  return menu(6, e.data(), start, static_cast<MenuMode>(mode), {7, 8, 15, 4}, "");
}

TEST_F(FocusTest, TheItemFollowsTheBarAndGoesWithTheMenu) {
  auto e = Items();
  SetMenuHint(20, 8, 29);
  QueueKeys("{Down}{Right}{End}{Enter}");
  EXPECT_EQ(RunMenu(e, 0, 0), 3);
  const FocusSpan want[] = {{5, 10, 6}, {7, 10, 6}, {7, 30, 6}, {7, 30, 6}};
  ASSERT_EQ(focusSeen.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(Is(focusSeen[i].item, want[i])) << "wait " << i;  // the disabled item is skipped
    EXPECT_TRUE(Is(focusSeen[i].hint, {20, 8, 29})) << "wait " << i;
  }
  EXPECT_EQ(PcFocus().item.row, 0) << "no menu reads keys any more";
  // Enter leaves the menu that had the hint: the next menu has none.
  QueueKeys("{Enter}");
  RunMenu(e, 0, 0);
  EXPECT_EQ(focusSeen.back().hint.row, 0);
}

TEST_F(FocusTest, AMenuThatReturnsOnMovesKeepsItsHintUntilEnterOrEsc) {
  auto e = Items();
  SetMenuHint(20, 26, 31);
  QueueKeys("{Down}");
  EXPECT_EQ(DecodeMenu(RunMenu(e, 0, 1)).end, MenuEnd::kMove);
  QueueKeys("{Esc}");
  EXPECT_EQ(DecodeMenu(RunMenu(e, 2, 1)).end, MenuEnd::kEsc);
  ASSERT_EQ(focusSeen.size(), 2u);
  EXPECT_TRUE(Is(focusSeen[1].item, {7, 10, 6}));
  EXPECT_TRUE(Is(focusSeen[1].hint, {20, 26, 31})) << "the menu called again after the move";
  QueueKeys("{Enter}");
  RunMenu(e, 0, 1);
  EXPECT_EQ(focusSeen.back().hint.row, 0) << "Esc ended the menu with the hint";
}

// Help opened from a menu holds the attention while it shows: its own key wait has no
// item, and the menu's item is back once it returns.
std::vector<InputFocus> duringHelp;
void Help() {
  getkey();
  duringHelp.push_back(focusSeen.back());
}

TEST_F(FocusTest, HelpFromAMenuHidesTheItemUntilItReturns) {
  auto e = Items();
  SetHelpKeys(Help, nullptr);
  duringHelp.clear();
  QueueKeys("{Down}{F1}x{Enter}");
  EXPECT_EQ(RunMenu(e, 0, 0), 2);
  ASSERT_EQ(duringHelp.size(), 1u);
  EXPECT_EQ(duringHelp[0].item.row, 0);
  ASSERT_EQ(focusSeen.size(), 4u);
  EXPECT_TRUE(Is(focusSeen[3].item, {7, 10, 6})) << "the key after help";
}

TEST_F(FocusTest, AFieldHasItsPromptStartAndCursorWhileTyped) {
  struct Case {
    const char* name;
    bool number;
    const char* prompt;
    const char* keys;  // two characters, one rubbed out, one more
    int fieldCol;      // the prompt starts at column 3 of row 10
  } cases[] = {
      {"text entry", false, "Имя"_cp, "ab{Bksp}c{Enter}", 3 + 5},  // "Имя? "
      {"number entry", true, "Сумма:"_cp, "12{Bksp}3{Enter}", 3 + 6},
  };
  for (const Case& c : cases) {
    SetUp();
    QueueKeys(c.keys);
    curset(10, 3);
    char buf[16];
    if (c.number) innum(c.prompt, 6, 14, 0, 2);
    else infield(c.prompt, 6, buf, 0, 14, 0, 2);
    ASSERT_EQ(focusSeen.size(), 5u) << c.name;
    const int typed[] = {0, 1, 2, 1, 2};
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_TRUE(Is(focusSeen[i].field, {10, c.fieldCol, 6})) << c.name << ", wait " << i;
      EXPECT_EQ(focusSeen[i].promptCol, 3) << c.name;
      EXPECT_EQ(focusSeen[i].fieldCursor, c.fieldCol + typed[i]) << c.name << ", wait " << i;
      EXPECT_EQ(focusSeen[i].item.row, 0) << c.name;
    }
    EXPECT_EQ(PcFocus().field.row, 0) << c.name << ": the field is left";
  }
}

TEST_F(FocusTest, WindowsNestAndCloseInAnyOrder) {
  uint8_t outer[RectBytes(5, 10, 15, 60)], inner[RectBytes(8, 20, 10, 40)];
  popwin(WindowStep::kOpen, 5, 10, 15, 60, outer, 3);
  EXPECT_EQ(PcFocus().window.top, 5);
  EXPECT_EQ(PcFocus().windows, 1u);
  popwin(WindowStep::kOpen, 8, 20, 10, 40, inner, 3);
  EXPECT_EQ(PcFocus().window.left, 20);
  EXPECT_EQ(PcFocus().window.right, 40);
  popwin(WindowStep::kClose, 8, 20, 10, 40, inner, 3);
  EXPECT_EQ(PcFocus().window.top, 5) << "the outer window again";
  EXPECT_EQ(PcFocus().window.bottom, 15);
  // The same window opened again is a new one.
  popwin(WindowStep::kOpen, 8, 20, 10, 40, inner, 3);
  EXPECT_EQ(PcFocus().windows, 3u);
  popwin(WindowStep::kClose, 5, 10, 15, 60, outer, 3);  // the outer closed first
  EXPECT_EQ(PcFocus().window.top, 8);
  popwin(WindowStep::kClose, 8, 20, 10, 40, inner, 3);
  EXPECT_EQ(PcFocus().window.top, 0);
  // A screen that never closes its windows does not pile them up.
  uint8_t w[RectBytes(1, 1, 3, 5)];
  for (int i = 0; i < 100; ++i) popwin(WindowStep::kOpen, 1, 1, 3, 5, w, 3);
  for (int i = 0; i < 100; ++i) popwin(WindowStep::kClose, 1, 1, 3, 5, w, 3);
  EXPECT_EQ(PcFocus().window.top, 0);
}

}  // namespace
