/*
 * Checks that one reset clears the whole process state, and how menus treat the help keys and
 * report their end. The first test dirties the files, keys, screen, random seed and game fields,
 * resets, and looks at each again. The menu tests queue their keys beforehand and install a
 * backend whose wait hook throws when the keys run out. Since this state is shared by the process,
 * tests that change it also reset it at their end.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/game.h"
#include "game/startup.h"
#include "market/random.h"
#include "tests/support/replay_util.h"
#include "textui/focus.h"
#include "textui/keys.h"
#include "textui/menus.h"
#include "textui/pc.h"
#include "textui/rfile.h"
#include "textui/screen.h"
#include "textui/text_machine.h"

namespace {

int helpShown = 0, legendShown = 0;
void CountHelp() { ++helpShown; }
void CountLegend() { ++legendShown; }

// Keys already in the buffer are all a menu gets; running out ends the program.
void NoMoreKeys(bool timed) {
  // An untimed wait with an empty buffer would never end, so it is broken off by a throw; timed
  // waits may simply pass.
  if (!timed) throw std::string("out of keys");
}

TEST(ProcessState, OneResetPutsTheGameAndTheTextMachineBackAsAtStart) {
  std::string dir = MakeScratchDir("reset_all");
  InDir in(dir);
  ResetProcessState();
  uint8_t buffer[4] = {};
  // Slot 2 is left open on purpose, so that the reset has a file to close.
  ASSERT_EQ(rfile('o', 2, buffer, 4, "A.DAT"), 0);
  PcPushKey('x');
  secondsTimer(1);
  SetHelpKeys(CountHelp, CountLegend);
  WriteFile("B.DAT", "");
  // With a second match pending, a null result after the reset cannot just mean that the search
  // had run out.
  ASSERT_NE(ffind(0, "*.DAT", 1), nullptr);  // B.DAT is still to come
  game.currentPlayer = 1;
  game.slotSaved[3] = 'Y';
  game.catalogueImage[0] = 'Z';
  rnd(1, 10);
  // Rows and columns count from 1 here, so this lands in cells[0][0], checked below.
  prtat(1, 1, "x", 15);
  SetMenuHint(20, 8, 29);
  uint8_t window[RectBytes(2, 2, 4, 10)];
  popwin(WindowStep::kOpen, 2, 2, 4, 10, window, 3);

  ResetProcessState();
  EXPECT_EQ(PcFocus().window.top, 0);
  EXPECT_EQ(PcFocus().windows, 0u);
  EXPECT_EQ(textMachine.menuHint.row, 0);
  EXPECT_EQ(game.currentPlayer, 0);
  EXPECT_EQ(game.slotSaved[3], 0);
  EXPECT_EQ(game.catalogueImage[0], 0);
  EXPECT_EQ(RandomSeed(), kInitialSeed);
  EXPECT_EQ(Screen().cells[0][0].ch, ' ');
  EXPECT_FALSE(DosKeyWaiting());
  EXPECT_EQ(ffind(1, "*.DAT", 1), nullptr) << "the previous search is forgotten";
  // The slot was closed: it opens again without an "already open" report.
  EXPECT_EQ(rfile('o', 2, buffer, 4, "A.DAT"), 0);
  EXPECT_EQ(rfile('c', 2), 0);
  EXPECT_EQ(PcBackend().wait, nullptr);

  // The help keys are gone too: F1 and F2 in a menu mean nothing until reinstalled.
  helpShown = legendShown = 0;
  Backend b;
  b.wait = NoMoreKeys;
  PcInstall(b);
  MenuEntry e[] = {{5, 10, 1}, {6, 10, 1}, {}};
  PcPushKey(ExtendedKey(kScanF1));
  PcPushKey(ExtendedKey(kScanF2));
  PcPushKey(kKeyEnter);
  // Had F1 or F2 ended the menu, the result would not be Enter.
  EXPECT_EQ(DecodeMenu(menu(3, e, 0, MenuMode::kChoose, {7, 8, 15, 4}, "")).end, MenuEnd::kEnter);
  EXPECT_EQ(helpShown + legendShown, 0);
  ResetProcessState();
}

TEST(ProcessState, MenuKeysOpenTheInstalledHelpAndLegend) {
  ResetProcessState();
  Backend b;
  b.wait = NoMoreKeys;
  PcInstall(b);
  helpShown = legendShown = 0;
  SetHelpKeys(CountHelp, CountLegend);
  MenuEntry e[] = {{5, 10, 1}, {6, 10, 1}, {}};
  // One F1 against two F2 shows that each key reaches its own handler; Esc then ends the menu with
  // the item unchanged.
  for (uint16_t k : {ExtendedKey(kScanF1), ExtendedKey(kScanF2), ExtendedKey(kScanF2), kKeyEsc})
    PcPushKey(k);
  const MenuChoice m = DecodeMenu(menu(3, e, 1, MenuMode::kChoose, {7, 8, 15, 4}, ""));
  EXPECT_EQ(m.end, MenuEnd::kEsc);
  EXPECT_EQ(m.item, 1);
  EXPECT_EQ(helpShown, 1);
  EXPECT_EQ(legendShown, 2);
  ResetProcessState();
}

// The number carries both the end and the item: 104 is Esc on item 4, 305 is right on item 5.
// Moves are stored as -1 - item, so -21 means item 20 and a move on item 0 differs from Enter on
// it.
TEST(MenuResult, DecodesEveryKindOfEnd) {
  struct Case {
    int result;
    MenuEnd end;
    int item;
  } cases[] = {
      {0, MenuEnd::kEnter, 0},          {6, MenuEnd::kEnter, 6},  {100, MenuEnd::kEsc, 0},
      {104, MenuEnd::kEsc, 4},          {-1, MenuEnd::kMove, 0},  {-21, MenuEnd::kMove, 20},
      {kMenuDebug, MenuEnd::kDebug, 0}, {200, MenuEnd::kLeft, 0}, {305, MenuEnd::kRight, 5},
  };
  for (const Case& c : cases) {
    const MenuChoice m = DecodeMenu(c.result);
    EXPECT_EQ(m.end, c.end) << c.result;
    EXPECT_EQ(m.item, c.item) << c.result;
  }
}

}  // namespace
