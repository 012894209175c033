/*
 * Checks the menu, input-field, key-reading, timed-wait and help-bar routines without a terminal,
 * by comparing return values, bell counts and cells of the in-memory screen. A test queues keys,
 * then calls a routine; whenever that routine waits, the installed backend moves one key from the
 * queue to the emulated PC keyboard. Queue, counters and screen are globals, so the table tests
 * call SetUp again for each row to keep one case from colouring the next.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/cp866.h"
#include "core/game.h"
#include "textui/menus.h"
#include "textui/pc.h"
#include "textui/screen.h"

namespace {

// A keyboard that types from a queue whenever the program waits, and a clock that
// ticks one second per timed wait (a timed wait may also receive the next key).
// Running out of keys ends the call under test with OutOfKeys, so that a menu that
// would wait for ever fails the test instead.
struct OutOfKeys {};
std::deque<uint16_t> keyQueue;
int bells = 0;
int clockSecond = 0;
// Timed waits since SetUp; the cap on it is what stops a wait loop that never looks at the clock.
int timedWaits = 0;

void QueueWait(bool timed) {
  if (timed) {
    // Wraps like the seconds of a wall clock, so code that measures time must cope with 59 being
    // followed by 0.
    clockSecond = (clockSecond + 1) % 60;
    // An empty queue is normal in a timed wait, so only the count can end a runaway loop: the
    // 501st wait throws.
    if (++timedWaits > 500) throw OutOfKeys{};
    if (!keyQueue.empty()) {
      PcPushKey(keyQueue.front());
      keyQueue.pop_front();
    }
    return;
  }
  if (keyQueue.empty()) throw OutOfKeys{};
  PcPushKey(keyQueue.front());
  keyQueue.pop_front();
}

// A key is one word with the scan code in the high byte and the character in the low byte.
// Extended keys have character 0, so Ext(0x52) is 0x5200.
constexpr uint16_t Ext(int scan) { return static_cast<uint16_t>(scan << 8); }
constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kBksp = 0x0E08, kTab = 0x0F09;
const uint16_t kUp = Ext(kScanUp), kDown = Ext(kScanDown), kLeft = Ext(kScanLeft),
               kRight = Ext(kScanRight), kHome = Ext(kScanHome), kEnd = Ext(kScanEnd),
               kPgUp = Ext(kScanPgUp), kPgDn = Ext(kScanPgDn);

// Keys of a plain string, one character each.
std::vector<uint16_t> Typed(const std::string& s) {
  std::vector<uint16_t> k;
  // The loop variable is unsigned because a signed char from 0x80 up would sign-extend and put
  // 0xFF where the scan code belongs.
  for (unsigned char c : s) k.push_back(c);
  return k;
}

class MenuTest : public ::testing::Test {
 protected:
  // Also called by hand inside the loops, so it has to reset everything a case can change.
  void SetUp() override {
    ResetGame();
    ResetMenus();
    Backend b;
    b.wait = QueueWait;
    b.seconds = [] { return clockSecond; };
    b.bell = [] { ++bells; };
    PcInstall(b);
    keyQueue.clear();
    bells = 0;
    clockSecond = 0;
    timedWaits = 0;
    // Clears to background 1, which is why an untouched cell has attribute 0x10 in the checks
    // below.
    clrscr(1);
  }
  // Replaces whatever is still queued. Nothing reaches the program until it waits, unlike
  // PcPushKey, which makes a key available at once.
  void Keys(const std::vector<uint16_t>& k) { keyQueue.assign(k.begin(), k.end()); }
  // Takes rows and columns counted from 1, as curset does, while the cells are indexed from 0.
  static int Attr(int row, int col) { return Screen().cells[row - 1][col - 1].attr; }
  // Returns raw CP866 bytes, so expected Cyrillic text needs the _cp suffix.
  static std::string Text(int row, int col, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(Screen().cells[row - 1][col - 1 + i].ch);
    return s;
  }
};

constexpr int kW = 6, kNormal = 7, kDisabled = 8, kHigh = 15, kHighBack = 4;
// An attribute is background * 16 + foreground: the highlight is 4 * 16 + 15 = 0x4F, a normal item
// 0x17 and a disabled one 0x18.
constexpr int kHighAttr = kHighBack * 16 + kHigh, kNormalAttr = 0x10 | kNormal,
              kDisabledAttr = 0x10 | kDisabled;

// Five items in column 10, rows 5..9.
std::vector<MenuEntry> Column(std::vector<int> disabled = {}) {
  std::vector<MenuEntry> e;
  for (int i = 0; i < 5; ++i) e.push_back({static_cast<int16_t>(5 + i), 10, 1});
  // The numbers are item indexes and are not checked; they must be 0 to 4.
  for (int d : disabled) e[d].enabled = 0;
  // An empty entry marks the end of the list; menu() gets no count, so a list without it would be
  // read past its end.
  e.push_back({});
  return e;
}

// The chart chooser: the market, five industries, fifteen companies.
std::vector<MenuEntry> ChartChooser() {
  // Item numbers follow the order of insertion: market 0, industries 1 to 5 on every third row
  // from 6 to 18, companies 6 to 20.
  std::vector<MenuEntry> e{{6, 7, 1}};
  for (int i = 0; i < 5; ++i) e.push_back({static_cast<int16_t>(6 + 3 * i), 31, 1});
  for (int i = 0; i < 15; ++i) e.push_back({static_cast<int16_t>(6 + i), 55, 1});
  e.push_back({});
  return e;
}

int RunMenu(std::vector<MenuEntry>& e, int start, int mode, const char* hot = "") {
  return menu(kW, e.data(), start, mode, kNormal, kDisabled, kHigh, kHighBack, hot);
}

// In mode 1 the menu returns after one key with -(item + 1), so item 0 gives -1 and cannot be
// confused with Enter on item 0. For example, Down from item 1 with item 2 disabled lands on item
// 3 and returns -4.
TEST_F(MenuTest, MovesWrapAndSkipDisabledItems) {
  struct Case {
    const char* name;
    std::vector<int> disabled;
    int start;
    uint16_t key;
    int result;
  } cases[] = {
      {"up from the top wraps", {}, 0, kUp, -5},
      {"down from the bottom wraps", {}, 4, kDown, -1},
      {"down skips a disabled item", {2}, 1, kDown, -4},
      {"up skips a disabled item", {2}, 3, kUp, -2},
      {"up wraps past a disabled bottom", {4}, 0, kUp, -4},
      {"home goes to the first enabled", {0}, 3, kHome, -2},
      {"end goes to the last enabled", {4}, 1, kEnd, -4},
      {"pgup goes to the top of the run", {0}, 4, kPgUp, -2},
      {"pgdn goes to the bottom of the run", {4}, 0, kPgDn, -4},
      {"left in one column changes nothing", {}, 2, kLeft, -3},
  };
  for (const Case& c : cases) {
    SetUp();
    auto e = Column(c.disabled);
    Keys({c.key});
    EXPECT_EQ(RunMenu(e, c.start, 1), c.result) << c.name;
    // Undoes the encoding: -4 becomes item 3.
    int now = -c.result - 1;
    EXPECT_EQ(Attr(e[now].row, 10), kHighAttr) << c.name;
    EXPECT_EQ(Attr(e[now].row, 10 + kW - 1), kHighAttr) << c.name;
    // Items cover columns 10 to 15, so column 16 must still have the cleared background.
    EXPECT_EQ(Attr(e[now].row, 10 + kW), 0x10) << c.name << ": highlight wider than the item";
    if (now != c.start) {
      EXPECT_EQ(Attr(e[c.start].row, 10), kNormalAttr) << c.name;
    }
  }
}

// The search for an enabled item runs downwards from the start and wraps: 4 is disabled, so it
// goes on to 0. The menu must repaint every item itself, since the rows were recoloured
// beforehand.
TEST_F(MenuTest, StartOnDisabledItemShowsItDisabledAndOpensOnTheNextEnabled) {
  auto e = Column({4});
  modscreen(1, 5, 1, 9, 80, kHigh);  // items start in a wrong colour
  Keys({kEnter});
  EXPECT_EQ(RunMenu(e, 4, 0), 0);  // wrapped to item 0
  EXPECT_EQ(Attr(9, 10), kDisabledAttr);
  EXPECT_EQ(Attr(5, 10), kHighAttr);
  for (int r = 6; r <= 8; ++r) EXPECT_EQ(Attr(r, 12), kNormalAttr) << "row " << r;
}

// Enter returns the item and Esc 100 + item, so three Downs from 0 give 3 or 103. Mode 1 also
// returns after a key that does not move, and mode 2 hands the debug key to the caller as 97.
TEST_F(MenuTest, ModesDecideWhenTheMenuReturns) {
  struct Case {
    const char* name;
    int mode;
    int start;
    std::vector<uint16_t> keys;
    int result;
    int bells;
  } cases[] = {
      {"mode 0 Esc", 0, 0, {kDown, kDown, kDown, kEsc}, 103, 0},
      {"mode 0 Enter", 0, 0, {kDown, kDown, kDown, kEnter}, 3, 0},
      {"mode 1 move", 1, 3, {kDown}, -5, 0},
      {"mode 1 Enter", 1, 3, {kEnter}, 3, 0},
      {"mode 1 Esc", 1, 2, {kEsc}, 102, 0},
      {"mode 2 debug key passes", 2, 1, {static_cast<uint16_t>(kDebugKey)}, 97, 1},
      {"mode 0 debug key only rings", 0, 1, {static_cast<uint16_t>(kDebugKey), kEnter}, 1, 1},
      {"mode 1 debug key is a key without a move", 1, 1, {static_cast<uint16_t>(kDebugKey)}, -2, 1},
      {"a key without meaning rings", 0, 1, {static_cast<uint16_t>('!'), kEnter}, 1, 1},
      {"a Cyrillic key rings", 0, 1, {0xA0, kEnter}, 1, 1},
      {"other extended keys are ignored", 0, 1, {Ext(0x52), kEnter}, 1, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    auto e = Column();
    Keys(c.keys);
    EXPECT_EQ(RunMenu(e, c.start, c.mode), c.result) << c.name;
    EXPECT_EQ(bells, c.bells) << c.name;
    // A key left over would mean that the menu returned too early.
    EXPECT_TRUE(keyQueue.empty()) << c.name;
  }
}

TEST_F(MenuTest, MenuWithoutAnEnabledItemLeavesAtOnce) {
  auto e = Column({0, 1, 2, 3, 4});
  // No keys are queued, so a menu that waited would throw. The result is that of Esc on the start
  // item, 100 + 2.
  EXPECT_EQ(RunMenu(e, 2, 0), 102);
  MenuEntry none[] = {{}};  // only the end mark: nothing is read beyond it
  EXPECT_EQ(menu(kW, none, 0, 0, kNormal, kDisabled, kHigh, kHighBack, ""), 100);
  e = Column();
  Keys({kEnter});
  EXPECT_EQ(RunMenu(e, 9, 0), 0) << "a start beyond the list opens on the first item";
}

// The position of a character in the hot key string is the item it chooses, and a lower-case key
// matches too: 'b' finds index 1 in "AB" and returns at once, without Enter.
TEST_F(MenuTest, HotKeysChooseEnabledItems) {
  auto e = Column();
  Keys({'b'});
  EXPECT_EQ(RunMenu(e, 0, 0, "AB"), 1);
  EXPECT_EQ(Attr(6, 10), kHighAttr);
  EXPECT_EQ(Attr(5, 10), kNormalAttr);

  SetUp();
  e = Column();
  // 'C' is not in the string, so it only rings; the Enter after it ends the call on the unchanged
  // item.
  Keys({'C', kEnter});
  EXPECT_EQ(RunMenu(e, 0, 0, "AB"), 0);
  EXPECT_EQ(bells, 1);

  SetUp();
  e = Column({1});  // a hot key of a disabled item rings
  Keys({'B', kEnter});
  EXPECT_EQ(RunMenu(e, 0, 0, "AB"), 0);
  EXPECT_EQ(bells, 1);

  SetUp();
  e = Column();  // a hot key string longer than the menu reaches no item beyond it
  // 'Z' is at index 6, but the list holds items 0 to 4 and the end mark at 5, so using that index
  // would read outside the vector.
  Keys({'Z', kEsc});
  EXPECT_EQ(RunMenu(e, 2, 0, "ABCDEFZ"), 102);
  EXPECT_EQ(bells, 1);
}

TEST_F(MenuTest, ChartChooserLeftAndRight) {
  // Items: 0 market; 1..5 industries at rows 6, 9, 12, 15, 18; 6..20 companies at rows 6..20.
  struct Case {
    const char* name;
    int start;
    uint16_t key;
    int item;
  } cases[] = {
      {"left from the company on row 20 to the industry on row 18", 20, kLeft, 5},
      {"left from the company on row 7 to the industry on row 6", 7, kLeft, 1},
      {"left from the company on row 12 to the industry on row 12", 12, kLeft, 3},
      {"left from an industry to the market", 4, kLeft, 0},
      {"left from the market changes nothing", 0, kLeft, 0},
      {"right from the market to the first industry", 0, kRight, 1},
      {"right from the industry on row 9 to the company on row 9", 2, kRight, 9},
      {"right from a company changes nothing", 10, kRight, 10},
      {"pgdn in the companies", 8, kPgDn, 20},
      {"pgup in the industries", 4, kPgUp, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    auto e = ChartChooser();
    Keys({c.key});
    // Left from the company on row 20 finds the industry on row 18, item 5, and so returns -6.
    EXPECT_EQ(RunMenu(e, c.start, 1), -(c.item + 1)) << c.name;
  }

  // Left looks for the nearest enabled item at or above; Right at or below.
  SetUp();
  auto e = ChartChooser();
  e[5].enabled = 0;  // industry on row 18
  Keys({kLeft});
  // With row 18 disabled the nearest industry above row 20 is the one on row 15, item 4.
  EXPECT_EQ(RunMenu(e, 20, 1), -(4 + 1));
  SetUp();
  e = ChartChooser();
  e[0 + 6].enabled = 0;  // company on row 6
  Keys({kRight});
  EXPECT_EQ(RunMenu(e, 0, 1), -2);  // the same row in the industries comes first
  // No SetUp in between: Keys alone replaces the queue, and the start item is passed afresh.
  Keys({kRight});
  EXPECT_EQ(RunMenu(e, 1, 1), -(7 + 1));  // company on row 7
}

// menuSideExit works both ways: 1 on entry lets Left and Right end even a mode 0 menu, and on
// return it holds the direction. The item itself does not change.
TEST_F(MenuTest, SideExitReturnsTheItemAndLeavesTheDirection) {
  struct Case {
    uint16_t key;
    int flag;
  } cases[] = {{kLeft, kMenuLeft}, {kRight, kMenuRight}};
  for (const Case& c : cases) {
    SetUp();
    auto e = Column();
    menuSideExit = 1;
    Keys({c.key});
    EXPECT_EQ(RunMenu(e, 2, 0), 2);
    EXPECT_EQ(menuSideExit, c.flag);
    EXPECT_EQ(Attr(7, 10), kHighAttr);
  }
  // The flag is a global that outlives this test, so it is switched off here.
  menuSideExit = 0;
}

// Two small values stand for no number: 0.001 after Esc and 0.002 after Enter on an empty field.
// The limit counts characters including the point, so "12" with a limit of 2 refuses a point.
TEST_F(MenuTest, InnumResults) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int max;
    double result;
    int bells;
  } cases[] = {
      {"12.5", {'1', '2', '.', '5', kEnter}, 6, 12.5, 0},
      {"second point rings", {'.', '.', '5', kEnter}, 6, 0.5, 1},
      {"Esc", {'1', kEsc}, 6, 0.001, 0},
      {"empty Enter", {kEnter}, 6, 0.002, 0},
      {"seventh digit rings", {'1', '2', '3', '4', '5', '6', '7', kEnter}, 6, 123456, 1},
      {"point at the limit rings", {'1', '2', '.', kEnter}, 2, 12, 1},
      {"letters ring", {'a', '-', '4', kEnter}, 6, 4, 2},
      {"backspace removes a point", {'1', '.', kBksp, '.', '5', kEnter}, 6, 1.5, 0},
      {"DEL is backspace", {'9', 127, '8', kEnter}, 6, 8, 0},
      {"backspace at the start is ignored", {kBksp, '3', kEnter}, 6, 3, 0},
      {"all erased counts as empty", {'3', kBksp, kEnter}, 6, 0.002, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Keys(c.keys);
    // The field is drawn at the cursor, which has to be placed again after each SetUp.
    curset(3, 1);
    EXPECT_DOUBLE_EQ(innum("Q"_cp, c.max, 14, 0, 2), c.result) << c.name;
    EXPECT_EQ(bells, c.bells) << c.name;
  }
}

TEST_F(MenuTest, InnumPaintsAndEchoesTheField) {
  Keys({'4', '2', kBksp, kEnter});
  curset(3, 1);
  EXPECT_DOUBLE_EQ(innum("Сумма:"_cp, 4, 14, 0, 2), 4);
  // Six columns of prompt, the remaining digit and three blanks of the four-wide field, and one
  // cell beyond it make 11.
  EXPECT_EQ(Text(3, 1, 11), "Сумма:4    "_cp);  // no "? " after a number prompt
  EXPECT_EQ(Attr(3, 1), 0x1E);
  // The last arguments are prompt colour, field text colour and field background: the prompt is 14
  // on 1, the field 0 on 2.
  for (int c = 7; c <= 10; ++c) EXPECT_EQ(Attr(3, c), 0x20) << "column " << c;
  EXPECT_EQ(Attr(3, 11), 0x10);
  // The field holds at most 19 characters whatever the caller asks for.
  SetUp();
  // Of 25 digits 19 are accepted and the other 6 ring. The comparison allows rounding, as a double
  // cannot hold every 19-digit number exactly.
  std::vector<uint16_t> k(25, '1');
  k.push_back(kEnter);
  Keys(k);
  curset(4, 1);
  EXPECT_DOUBLE_EQ(innum("", 40, 14, 0, -1), 1111111111111111111.0);
  EXPECT_EQ(bells, 6);
}

// Mode 0 takes any text, mode 1 only digits, point and minus, and mode 2 turns letters to upper
// case. Mode 1 filters characters and does not check the number: "1a-2.5-" loses only the letter,
// with one bell, and keeps both minus signs.
TEST_F(MenuTest, InfieldLimitsAndModes) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int max;
    int mode;
    std::string text;
    int bells;
  } cases[] = {
      {"any text", Typed("ab c"), 8, 0, "ab c", 0},
      {"limit rings", Typed("abcdef"), 4, 0, "abcd", 2},
      {"tab ignored", {'a', kTab, 'b'}, 8, 0, "ab", 0},
      {"backspace", {'a', 'b', kBksp, 'c'}, 8, 0, "ac", 0},
      {"backspace at the limit still works", {'a', 'b', kBksp, 'c'}, 2, 0, "ac", 0},
      {"mode 1 refuses letters", Typed("1a-2.5-"), 8, 1, "1-2.5-", 1},
      {"mode 2 upper case", Typed("ab1"), 8, 2, "AB1", 0},
      {"Cyrillic is kept", {0xA0, 0xA1}, 8, 0, "аб"_cp, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    std::vector<uint16_t> k = c.keys;
    k.push_back(kEnter);
    Keys(k);
    char buf[32];
    curset(10, 1);
    EXPECT_EQ(std::string(infield("Имя"_cp, c.max, buf, c.mode, 14, 0, 2)), c.text) << c.name;
    EXPECT_EQ(bells, c.bells) << c.name;
  }
  SetUp();
  Keys({'a', 'b', kEsc});
  // Filled beforehand, so that an Esc which merely returned the old contents would be noticed.
  char buf[16] = "zzz";
  curset(10, 1);
  EXPECT_STREQ(infield("", 8, buf, 0, 14, 0, 2), "");
  EXPECT_EQ(Text(10, 1, 3), "ab ");  // no "? " after an empty prompt
}

// The prompt starts in column 3 and takes three columns, "? " takes columns 6 and 7, and the field
// covers 8 to 12. Column 13 must stay untouched, and the erased 'z' must leave a blank.
TEST_F(MenuTest, InfieldScreen) {
  Keys({'x', 'y', 'z', kBksp, kEnter});
  char buf[16];
  curset(10, 3);
  infield("Имя"_cp, 5, buf, 0, 14, 0, 2);
  EXPECT_EQ(Text(10, 3, 10), "Имя? xy   "_cp);
  EXPECT_EQ(Attr(10, 3), 0x1E);
  EXPECT_EQ(Attr(10, 7), 0x1E);  // the blank after "?"
  for (int c = 8; c <= 12; ++c) EXPECT_EQ(Attr(10, c), 0x20) << "column " << c;
  EXPECT_EQ(Attr(10, 13), 0x10);
  // cursorCol counts from 0, so screen column 10 is stored as 9.
  EXPECT_EQ(Screen().cursorCol, 10 - 1);  // after "xy"
}

TEST_F(MenuTest, WaitsecsEndsAfterItsSecondsOrOnAKey) {
  clockSecond = 50;
  waitsecs(15);
  // 50 + 15 is 65, which the clock shows as 5: the wait counts correctly across the minute.
  EXPECT_EQ(clockSecond, 5);

  SetUp();
  clockSecond = 20;
  Keys({Ext(kScanF1)});  // a key ends the wait and is used up, both bytes of it
  waitsecs(5);
  // The key arrives during the first timed wait, which has already advanced the clock by one.
  EXPECT_EQ(clockSecond, 21);
  EXPECT_FALSE(DosKeyWaiting());

  SetUp();
  PcPushKey('x');  // a key typed before the wait is thrown away
  Keys({});
  waitsecs(3);
  // All three seconds pass, which shows that the early 'x' did not end the wait.
  EXPECT_EQ(clockSecond, 3);

  SetUp();
  clockSecond = 7;
  secondsTimer(1);
  clockSecond = 2;
  // Started at 7 and read at 2, the timer takes the minute as wrapped: 2 - 7 + 60 = 55.
  EXPECT_EQ(secondsTimer(0), 55);
}

// The first keys are pushed directly, so the readers find them without waiting and take them in
// order.
TEST_F(MenuTest, KeyReaders) {
  PcPushKey(Ext(kScanUp));
  PcPushKey('q');
  PcPushKey(0xE0);
  EXPECT_EQ(getkey(), kScanUp);  // the extended key's 0 is skipped
  EXPECT_EQ(getkeyup(), 'Q');
  EXPECT_EQ(keypoll(), -32);  // 0xE0 sign-extended
  // With nothing typed keypoll returns 0 instead of waiting; a wait here would throw.
  EXPECT_EQ(keypoll(), 0);
  PcPushKey(Ext(kScanDown));
  PcPushKey('a');
  kbflush();
  EXPECT_FALSE(DosKeyWaiting());
  // This key goes through the queue, so kbdread gets it only by really waiting.
  Keys({'z'});
  EXPECT_EQ(kbdread(), 'z');
}

TEST_F(MenuTest, HelpBarKinds) {
  helpbar(2, 14, 3);
  EXPECT_EQ(Text(25, 31, 21), "Выход - любая клавиша"_cp);
  EXPECT_EQ(Text(25, 55, 9), "F1-Помощь"_cp);
  EXPECT_EQ(Text(25, 66, 14), "F2-Сокращения "_cp);
  EXPECT_EQ(Text(25, 1, 30), std::string(30, ' '));
  EXPECT_EQ(Attr(25, 1), 0x30);
  EXPECT_EQ(Attr(25, 31), 0x3E);

  // The bar is redrawn without clearing the screen, so each kind must overwrite the one before.
  helpbar(0, 14, 3);
  EXPECT_EQ(Text(25, 2, 22), "\x19\x1A\x18\x1B <Enter>  - Выбор "_cp);
  EXPECT_EQ(Text(25, 33, 13), "<Esc> - Выход"_cp);
  EXPECT_EQ(Text(25, 55, 9), "F1-Помощь"_cp);
  helpbar(1, 14, 3);
  EXPECT_EQ(Text(25, 2, 9), "PgUp PgDn");
  // Kind 0 left a letter of "<Enter>" in column 11; a blank shows that the shorter text erased it.
  EXPECT_EQ(Text(25, 11, 1), " ");
  EXPECT_EQ(Text(25, 33, 13), "<Esc> - Выход"_cp);
}

}  // namespace
