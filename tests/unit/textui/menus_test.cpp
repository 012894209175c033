/*
 * Runs the menu, the number and text fields, the timed wait, the key readers and the help bar
 * against scripted keys. A test queues its keys first, calls the routine, then compares the
 * returned value, the bell count and the characters and colours left on the text screen. Process
 * state, key feed and screen are shared by these routines, so tables of cases call SetUp again
 * before each row. A menu result packs the item and the way the menu ended into one integer: the
 * item itself for Enter, 100 plus the item for Esc, and minus the item minus 1 for a return after
 * a move.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp866.h"
#include "core/game.h"
#include "game/startup.h"
#include "tests/support/dialog_fixture.h"
#include "textui/keys.h"
#include "textui/menus.h"
#include "textui/pc.h"
#include "textui/screen.h"

namespace {

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    InstallKeyFeed();
    clrscr(1);
  }
  // Rows and columns count from 1 here and from 0 in the cell grid. The attribute is background
  // times 16 plus foreground, and the position is not range checked.
  static int Attr(int row, int col) { return Screen().cells[row - 1][col - 1].attr; }
  // Returns the raw screen bytes, which is why Cyrillic expectations carry the _cp suffix. The
  // caller must keep col + n - 1 within the row.
  static std::string Text(int row, int col, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(Screen().cells[row - 1][col - 1 + i].ch);
    return s;
  }
};

constexpr int kW = 6, kNormal = 7, kDisabled = 8, kHigh = 15, kHighBack = 4;
// The highlight replaces both colours: 4 * 16 + 15 is 0x4F. Normal and disabled items change the
// foreground only and keep background 1 from clrscr(1), giving 0x17 and 0x18.
constexpr int kHighAttr = kHighBack * 16 + kHigh, kNormalAttr = 0x10 | kNormal,
              kDisabledAttr = 0x10 | kDisabled;

// Five items in column 10, rows 5..9.
std::vector<MenuEntry> Column(std::vector<int> disabled = {}) {
  // The numbers in disabled are item indexes and must lie in 0..4, because they index the vector
  // unchecked. The empty entry appended last is the end mark that stops the menu's scan.
  std::vector<MenuEntry> e;
  for (int i = 0; i < 5; ++i) e.push_back({static_cast<int16_t>(5 + i), 10, 1});
  for (int d : disabled) e[d].enabled = 0;
  e.push_back({});
  return e;
}

// The chart chooser: the market, five industries, fifteen companies.
std::vector<MenuEntry> ChartChooser() {
  std::vector<MenuEntry> e{{6, 7, 1}};
  for (int i = 0; i < 5; ++i) e.push_back({static_cast<int16_t>(6 + 3 * i), 31, 1});
  for (int i = 0; i < 15; ++i) e.push_back({static_cast<int16_t>(6 + i), 55, 1});
  e.push_back({});
  return e;
}

// The mode is a plain integer so that case tables can list it; it must match a MenuMode value.
int RunMenu(std::vector<MenuEntry>& e, int start, int mode, const char* hot = "") {
  return menu(kW, e.data(), start, static_cast<MenuMode>(mode),
              {kNormal, kDisabled, kHigh, kHighBack}, hot);
}

TEST_F(MenuTest, MovesWrapAndSkipDisabledItems) {
  // Mode 1 returns after a single key, so one key per case is enough. A result of -5 means item 4,
  // and -3 for Left from item 2 shows that a key which moves nothing still returns.
  struct Case {
    const char* name;
    std::vector<int> disabled;
    int start;
    const char* key;
    int result;
  } cases[] = {
      {"up from the top wraps", {}, 0, "{Up}", -5},
      {"down from the bottom wraps", {}, 4, "{Down}", -1},
      {"down skips a disabled item", {2}, 1, "{Down}", -4},
      {"up skips a disabled item", {2}, 3, "{Up}", -2},
      {"up wraps past a disabled bottom", {4}, 0, "{Up}", -4},
      {"home goes to the first enabled", {0}, 3, "{Home}", -2},
      {"end goes to the last enabled", {4}, 1, "{End}", -4},
      {"pgup goes to the top of the run", {0}, 4, "{PgUp}", -2},
      {"pgdn goes to the bottom of the run", {4}, 0, "{PgDn}", -4},
      {"left in one column changes nothing", {}, 2, "{Left}", -3},
  };
  for (const Case& c : cases) {
    // The framework calls SetUp once per test, not per row; without this call, colours from the
    // previous case would still be on the screen.
    SetUp();
    auto e = Column(c.disabled);
    QueueKeys(c.key);
    EXPECT_EQ(RunMenu(e, c.start, 1), c.result) << c.name;
    // Undoes the move code: -5 gives 4, the item that must now be highlighted.
    int now = -c.result - 1;
    EXPECT_EQ(Attr(e[now].row, 10), kHighAttr) << c.name;
    EXPECT_EQ(Attr(e[now].row, 10 + kW - 1), kHighAttr) << c.name;
    // The item covers columns 10 to 15, so column 16 must still have the cleared screen's
    // attribute.
    EXPECT_EQ(Attr(e[now].row, 10 + kW), 0x10) << c.name << ": highlight wider than the item";
    // When the bar did not move, the start item is the highlighted one and cannot also have the
    // normal colour.
    if (now != c.start) {
      EXPECT_EQ(Attr(e[c.start].row, 10), kNormalAttr) << c.name;
    }
  }
}

TEST_F(MenuTest, StartOnDisabledItemShowsItDisabledAndOpensOnTheNextEnabled) {
  auto e = Column({4});
  // Without this wrong colour, the checks below could not tell whether the menu paints the items
  // itself.
  modscreen(CellPart::kForeground, 5, 1, 9, 80, kHigh);  // items start in a wrong colour
  QueueKeys("{Enter}");
  EXPECT_EQ(RunMenu(e, 4, 0), 0);  // wrapped to item 0
  EXPECT_EQ(Attr(9, 10), kDisabledAttr);
  EXPECT_EQ(Attr(5, 10), kHighAttr);
  for (int r = 6; r <= 8; ++r) EXPECT_EQ(Attr(r, 12), kNormalAttr) << "row " << r;
}

TEST_F(MenuTest, ModesDecideWhenTheMenuReturns) {
  // In mode 0 moves stay inside the menu, so three Downs and Esc give 100 + 3. In mode 1 the first
  // Down from item 3 already returns -(4 + 1).
  struct Case {
    const char* name;
    int mode;
    int start;
    const char* keys;
    int result;
    int bells;
  } cases[] = {
      {"mode 0 Esc", 0, 0, "{Down}{Down}{Down}{Esc}", 103, 0},
      {"mode 0 Enter", 0, 0, "{Down}{Down}{Down}{Enter}", 3, 0},
      {"mode 1 move", 1, 3, "{Down}", -5, 0},
      {"mode 1 Enter", 1, 3, "{Enter}", 3, 0},
      {"mode 1 Esc", 1, 2, "{Esc}", 102, 0},
      {"mode 2 debug key passes", 2, 1, "`", 97, 1},
      {"mode 0 debug key only rings", 0, 1, "`{Enter}", 1, 1},
      {"mode 1 debug key is a key without a move", 1, 1, "`", -2, 1},
      {"a key without meaning rings", 0, 1, "!{Enter}", 1, 1},
      {"a Cyrillic key rings", 0, 1, "а{Enter}", 1, 1},
  };
  // The table spells the debug key as a literal character, so a changed constant has to stop the
  // build rather than quietly test another key.
  static_assert(kDebugKey == '`');
  for (const Case& c : cases) {
    SetUp();
    auto e = Column();
    QueueKeys(c.keys);
    EXPECT_EQ(RunMenu(e, c.start, c.mode), c.result) << c.name;
    EXPECT_EQ(bells, c.bells) << c.name;
    // An empty queue proves that the menu read up to the last key and did not return early.
    EXPECT_TRUE(pendingKeys.empty()) << c.name;
  }
  // An extended key without a meaning here (Insert, which the notation has no name
  // for) is passed over in silence.
  SetUp();
  auto e = Column();
  // Enter has to follow because mode 0 does not return for a key it passes over. Getting the start
  // item 1 back shows that the first key moved nothing.
  QueueRawKeys({ExtendedKey(0x52), kKeyEnter});
  EXPECT_EQ(RunMenu(e, 1, 0), 1);
  EXPECT_EQ(bells, 0);
  EXPECT_TRUE(pendingKeys.empty());
}

TEST_F(MenuTest, MenuWithoutAnEnabledItemLeavesAtOnce) {
  auto e = Column({0, 1, 2, 3, 4});
  // No key is queued: the menu must give the Esc code for its start item, 100 + 2, without waiting
  // for input.
  EXPECT_EQ(RunMenu(e, 2, 0), 102);
  MenuEntry none[] = {{}};  // only the end mark: nothing is read beyond it
  EXPECT_EQ(menu(kW, none, 0, MenuMode::kChoose, {kNormal, kDisabled, kHigh, kHighBack}, ""), 100);
  e = Column();
  QueueKeys("{Enter}");
  EXPECT_EQ(RunMenu(e, 9, 0), 0) << "a start beyond the list opens on the first item";
}

TEST_F(MenuTest, HotKeysChooseEnabledItems) {
  auto e = Column();
  QueueKeys("b");
  // The position of the letter in the hot key string is the item number, and case does not matter:
  // b is at index 1 of "AB". The bar moves to the chosen item as well.
  EXPECT_EQ(RunMenu(e, 0, 0, "AB"), 1);
  EXPECT_EQ(Attr(6, 10), kHighAttr);
  EXPECT_EQ(Attr(5, 10), kNormalAttr);

  SetUp();
  e = Column();
  QueueKeys("C{Enter}");
  EXPECT_EQ(RunMenu(e, 0, 0, "AB"), 0);
  EXPECT_EQ(bells, 1);

  SetUp();
  e = Column({1});  // a hot key of a disabled item rings
  QueueKeys("B{Enter}");
  EXPECT_EQ(RunMenu(e, 0, 0, "AB"), 0);
  EXPECT_EQ(bells, 1);

  // On a Russian layout Д answers yes and Н no, as "(Да или Нет)" reads, in either
  // case, wherever Y and N are the hot keys.
  for (const char* key : {"Д", "д", "Н", "н"}) {
    SetUp();
    e = Column();
    QueueKeys(key);
    const bool yes = std::string(key) == "Д" || std::string(key) == "д";
    // The yes letters stand for index 0 of the hot keys and the no letters for index 1.
    EXPECT_EQ(RunMenu(e, 0, 0, kYesNoKeys), yes ? 0 : 1) << key;
    EXPECT_EQ(bells, 0) << key;
  }
  SetUp();
  e = Column();  // elsewhere they are letters like any other, with no item to choose
  QueueKeys("Д{Enter}");
  EXPECT_EQ(RunMenu(e, 1, 0, "AB"), 1);
  EXPECT_EQ(bells, 1);

  SetUp();
  e = Column();  // a hot key string longer than the menu reaches no item beyond it
  QueueKeys("Z{Esc}");
  // Z is at index 6, but the list has items 0 to 4 and its end mark at 5. The key must ring,
  // leaving Esc to return 100 + 2.
  EXPECT_EQ(RunMenu(e, 2, 0, "ABCDEFZ"), 102);
  EXPECT_EQ(bells, 1);
}

TEST_F(MenuTest, ChartChooserLeftAndRight) {
  // Items: 0 market; 1..5 industries at rows 6, 9, 12, 15, 18; 6..20 companies at rows 6..20.
  struct Case {
    const char* name;
    int start;
    const char* key;
    int item;
  } cases[] = {
      {"left from the company on row 20 to the industry on row 18", 20, "{Left}", 5},
      {"left from the company on row 7 to the industry on row 6", 7, "{Left}", 1},
      {"left from the company on row 12 to the industry on row 12", 12, "{Left}", 3},
      {"left from an industry to the market", 4, "{Left}", 0},
      {"left from the market changes nothing", 0, "{Left}", 0},
      {"right from the market to the first industry", 0, "{Right}", 1},
      {"right from the industry on row 9 to the company on row 9", 2, "{Right}", 9},
      {"right from a company changes nothing", 10, "{Right}", 10},
      {"pgdn in the companies", 8, "{PgDn}", 20},
      {"pgup in the industries", 4, "{PgUp}", 1},
  };
  for (const Case& c : cases) {
    SetUp();
    auto e = ChartChooser();
    QueueKeys(c.key);
    EXPECT_EQ(RunMenu(e, c.start, 1), -(c.item + 1)) << c.name;
  }

  // Left looks for the nearest enabled item at or above; Right at or below.
  SetUp();
  auto e = ChartChooser();
  e[5].enabled = 0;  // industry on row 18
  QueueKeys("{Left}");
  // With row 18 disabled, the nearest enabled industry at or above row 20 is on row 15, which is
  // item 4.
  EXPECT_EQ(RunMenu(e, 20, 1), -(4 + 1));
  SetUp();
  e = ChartChooser();
  e[0 + 6].enabled = 0;  // company on row 6
  QueueKeys("{Right}");
  EXPECT_EQ(RunMenu(e, 0, 1), -2);  // the same row in the industries comes first
  // The screen is not reset here: this call starts on item 1, where the previous one ended. Row 6
  // is disabled among the companies, so the search goes down to row 7.
  QueueKeys("{Right}");
  EXPECT_EQ(RunMenu(e, 1, 1), -(7 + 1));  // company on row 7
}

// With SideKeys::kExit, Left and Right end even a mode 0 menu. The item stays 2 and keeps its
// highlight, so the caller can tell where the menu was left.
TEST_F(MenuTest, SideExitReturnsTheItemAndTheDirection) {
  struct Case {
    const char* key;
    MenuEnd end;
  } cases[] = {{"{Left}", MenuEnd::kLeft}, {"{Right}", MenuEnd::kRight}};
  for (const Case& c : cases) {
    SetUp();
    auto e = Column();
    QueueKeys(c.key);
    const MenuChoice m =
        DecodeMenu(menu(kW, e.data(), 2, MenuMode::kChoose, {kNormal, kDisabled, kHigh, kHighBack},
                        "", SideKeys::kExit));
    EXPECT_EQ(m.end, c.end);
    EXPECT_EQ(m.item, 2);
    EXPECT_EQ(Attr(7, 10), kHighAttr);
  }
}

TEST_F(MenuTest, InnumResults) {
  // Two results are markers rather than typed numbers: 0.001 for Esc and 0.002 for Enter on an
  // empty field. The limit counts the point as a character, so "12." rings at a limit of 2.
  struct Case {
    const char* name;
    const char* keys;
    int max;
    double result;
    int bells;
  } cases[] = {
      {"12.5", "12.5{Enter}", 6, 12.5, 0},
      {"second point rings", "..5{Enter}", 6, 0.5, 1},
      {"Esc", "1{Esc}", 6, 0.001, 0},
      {"empty Enter", "{Enter}", 6, 0.002, 0},
      {"seventh digit rings", "1234567{Enter}", 6, 123456, 1},
      {"point at the limit rings", "12.{Enter}", 2, 12, 1},
      {"letters ring", "a-4{Enter}", 6, 4, 2},
      {"backspace removes a point", "1.{Bksp}.5{Enter}", 6, 1.5, 0},
      {"DEL is backspace", "9{Del}8{Enter}", 6, 8, 0},
      {"backspace at the start is ignored", "{Bksp}3{Enter}", 6, 3, 0},
      {"all erased counts as empty", "3{Bksp}{Enter}", 6, 0.002, 0},
      // Keys without a character ring; their scan codes are no characters.
      {"cursor and function keys ring", "4{Left}{Home}{Up}{F1}{Del}2{Enter}", 6, 2, 4},
  };
  for (const Case& c : cases) {
    SetUp();
    QueueKeys(c.keys);
    // The prompt is drawn from the cursor position, so the cursor must be set after SetUp and
    // before the call.
    curset(3, 1);
    EXPECT_DOUBLE_EQ(innum("Q"_cp, c.max, 14, 0, 2), c.result) << c.name;
    EXPECT_EQ(bells, c.bells) << c.name;
  }
}

TEST_F(MenuTest, InnumPaintsAndEchoesTheField) {
  QueueKeys("42{Bksp}{Enter}");
  curset(3, 1);
  EXPECT_DOUBLE_EQ(innum("Сумма:"_cp, 4, 14, 0, 2), 4);
  // The prompt takes columns 1 to 6 and the field 7 to 10; the eleventh character checks that
  // nothing was painted beyond it.
  EXPECT_EQ(Text(3, 1, 11), "Сумма:4    "_cp);  // no "? " after a number prompt
  EXPECT_EQ(Attr(3, 1), 0x1E);
  for (int c = 7; c <= 10; ++c) EXPECT_EQ(Attr(3, c), 0x20) << "column " << c;
  EXPECT_EQ(Attr(3, 11), 0x10);
  // The field holds at most 19 characters whatever the caller asks for.
  SetUp();
  QueueKeys(std::string(25, '1') + "{Enter}");
  curset(4, 1);
  EXPECT_DOUBLE_EQ(innum("", 40, 14, 0, -1), 1111111111111111111.0);
  // Of the 25 digits typed, 19 are accepted and the other 6 ring.
  EXPECT_EQ(bells, 6);
}

TEST_F(MenuTest, InfieldLimitsAndModes) {
  struct Case {
    const char* name;
    const char* keys;
    int max;
    int mode;
    std::string text;
    int bells;
  } cases[] = {
      {"any text", "ab c", 8, 0, "ab c", 0},
      {"limit rings", "abcdef", 4, 0, "abcd", 2},
      {"tab ignored", "a{Tab}b", 8, 0, "ab", 0},
      {"backspace", "ab{Bksp}c", 8, 0, "ac", 0},
      {"backspace at the limit still works", "ab{Bksp}c", 2, 0, "ac", 0},
      {"backspace in an empty field is ignored", "{Bksp}Ива", 8, 0, "Ива"_cp, 0},
      {"mode 1 refuses letters", "1a-2.5-", 8, 1, "1-2.5-", 1},
      {"mode 2 upper case", "ab1", 8, 2, "AB1", 0},
      {"Cyrillic is kept", "аб", 8, 0, "аб"_cp, 0},
      // Keys without a character ring in every mode, never typing their scan codes.
      {"arrows and Home ring", "Пётр{Left}{Left}{Bksp}{Home}{Up}{Down}{Right}{End}", 8, 0, "Пёт"_cp,
       7},
      {"function keys and paging ring", "a{F1}{F2}{PgUp}{PgDn}b", 8, 0, "ab", 4},
      {"in mode 1 and 2 too", "1{Left}2", 8, 1, "12", 1},
      {"mode 2", "k{Left}", 8, 2, "K", 1},
  };
  for (const Case& c : cases) {
    SetUp();
    // Enter is added here for every case, so the table lists just the keys under test.
    QueueKeys(std::string(c.keys) + "{Enter}");
    char buf[32];
    curset(10, 1);
    EXPECT_EQ(std::string(infield("Имя"_cp, c.max, buf, c.mode, 14, 0, 2)), c.text) << c.name;
    EXPECT_EQ(bells, c.bells) << c.name;
  }
  SetUp();
  QueueKeys("ab{Esc}");
  // The old contents must not come back: Esc returns an empty string, although the typed "ab"
  // stays on the screen.
  char buf[16] = "zzz";
  curset(10, 1);
  EXPECT_STREQ(infield("", 8, buf, 0, 14, 0, 2), "");
  EXPECT_EQ(Text(10, 1, 3), "ab ");  // no "? " after an empty prompt
}

TEST_F(MenuTest, InfieldScreen) {
  // A Backspace in the empty field leaves the blank before it alone.
  QueueKeys("{Bksp}xyz{Bksp}{Enter}");
  char buf[16];
  curset(10, 3);
  infield("Имя"_cp, 5, buf, 0, 14, 0, 2);
  // From column 3, the prompt with its question mark and blank fills columns 3 to 7, and the field
  // of five fills 8 to 12.
  EXPECT_EQ(Text(10, 3, 10), "Имя? xy   "_cp);
  EXPECT_EQ(Attr(10, 3), 0x1E);
  EXPECT_EQ(Attr(10, 7), 0x1E);  // the blank after "?"
  for (int c = 8; c <= 12; ++c) EXPECT_EQ(Attr(10, c), 0x20) << "column " << c;
  EXPECT_EQ(Attr(10, 13), 0x10);
  EXPECT_EQ(Screen().cursorCol, 10 - 1);  // after "xy"
}

TEST_F(MenuTest, WaitsecsEndsAfterItsSecondsOrOnAKey) {
  clockSecond = 50;
  waitsecs(15);
  // Seconds wrap at the minute: 50 + 15 is 65, which reads as 5.
  EXPECT_EQ(clockSecond, 5);

  SetUp();
  clockSecond = 20;
  TypeDuringTimedWait(
      1, ExtendedKey(kScanF1));  // a key ends the wait and is used up, both bytes of it
  waitsecs(5);
  // The key arrives after one second, so the clock stops at 21 instead of running on to 25.
  EXPECT_EQ(clockSecond, 21);
  EXPECT_FALSE(DosKeyWaiting());

  SetUp();
  PcPushKey('x');  // a key typed before the wait is thrown away
  waitsecs(3);
  EXPECT_EQ(clockSecond, 3);

  SetUp();
  clockSecond = 7;
  secondsTimer(1);
  clockSecond = 2;
  // The timer was started at second 7 and is read at second 2 of the next minute: 2 - 7 + 60 is
  // 55.
  EXPECT_EQ(secondsTimer(0), 55);
}

TEST_F(MenuTest, KeyReaders) {
  PcPushKey(ExtendedKey(kScanUp));
  PcPushKey('q');
  PcPushKey(0xE0);
  EXPECT_EQ(getkey(), kScanUp);  // the extended key's 0 is skipped
  EXPECT_EQ(getkeyup(), 'Q');
  // As a signed char, 224 becomes 224 - 256. The next poll finds no key and returns 0 instead of
  // waiting.
  EXPECT_EQ(keypoll(), -32);  // 0xE0 sign-extended
  EXPECT_EQ(keypoll(), 0);
  PcPushKey(ExtendedKey(kScanDown));
  PcPushKey('a');
  kbflush();
  EXPECT_FALSE(DosKeyWaiting());
  QueueKeys("z");
  EXPECT_EQ(kbdread(), 'z');
}

TEST_F(MenuTest, HelpBarKinds) {
  helpbar(kHelpBarAnyKey, 14, 3);
  EXPECT_EQ(Text(25, 31, 21), "Выход - любая клавиша"_cp);
  EXPECT_EQ(Text(25, 55, 9), "F1-Помощь"_cp);
  EXPECT_EQ(Text(25, 66, 14), "F2-Сокращения "_cp);
  EXPECT_EQ(Text(25, 1, 30), std::string(30, ' '));
  EXPECT_EQ(Attr(25, 1), 0x30);
  EXPECT_EQ(Attr(25, 31), 0x3E);

  // The screen is not cleared between the bars, so each one has to overwrite what the last one
  // left.
  helpbar(kHelpBarChoose, 14, 3);
  EXPECT_EQ(Text(25, 2, 22), "\x19\x1A\x18\x1B <Enter>  - Выбор "_cp);
  EXPECT_EQ(Text(25, 33, 13), "<Esc> - Выход"_cp);
  EXPECT_EQ(Text(25, 55, 9), "F1-Помощь"_cp);
  helpbar(kHelpBarPaging, 14, 3);
  EXPECT_EQ(Text(25, 2, 9), "PgUp PgDn");
  // Column 11 held a letter of "<Enter>" in the previous bar; it must be blank now.
  EXPECT_EQ(Text(25, 11, 1), " ");
  EXPECT_EQ(Text(25, 33, 13), "<Esc> - Выход"_cp);
}

}  // namespace
