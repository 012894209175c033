/*
 * Checks the help pages, the firm legend and the title by calling the real code against a screen
 * kept in memory. A test puts its help files into a scratch directory, queues keys and calls the
 * screen; the key feed keeps one copy of the screen in seen for each key it hands over, so seen[0]
 * is what stood there when the first key was taken. Pop-ups are judged twice: by the cells they
 * drew at a wait, and by whether the covered screen is the same again afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/cp866.h"
#include "core/game.h"
#include "core/tables.h"
#include "game/startup.h"
#include "players/title_screen.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/replay_util.h"
#include "textui/keys.h"
#include "textui/menus.h"
#include "textui/pc.h"
#include "textui/screen.h"
#include "textui/textfile.h"
#include "widgets/help_screens.h"

namespace {

// All nine values differ, so a cell painted with the wrong role shows up. An attribute is
// background times 16 plus foreground: text on the normal background is 1 * 16 + 14 = 30.
constexpr int kBack = 1, kText = 14, kEmph = 15, kFrame = 11, kWindow = 10, kBarBack = 4,
              kBarText = 13, kHelpBack = 3, kHelpText = 0;

// Rows and columns count from 1, as on the screen, while the array counts from 0. The bytes come
// back raw in CP866, so they are compared with _cp literals or hex escapes. Nothing checks the
// range: col + n - 1 must stay within the row.
std::string Text(const TextScreen& g, int row, int col, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(g.cells[row - 1][col - 1 + i].ch);
  return s;
}
int Attr(const TextScreen& g, int row, int col) { return g.cells[row - 1][col - 1].attr; }
// Compares characters and attributes of the whole screen, but not the cursor, which lies outside
// cells.
bool Same(const TextScreen& a, const TextScreen& b) {
  return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

class HelpScreens : public ::testing::Test {
 protected:
  // Two tests call this again halfway through to start afresh, so it must work more than once
  // within a test.
  void SetUp() override {
    ResetProcessState();
    game.setup.roles[kRoleBackground][0] = kBack;
    game.setup.roles[kRoleText][0] = kText;
    game.setup.roles[kRoleEmphasis][0] = kEmph;
    game.setup.roles[kRoleFrame][0] = kFrame;
    game.setup.roles[kRoleWindow][0] = kWindow;
    game.setup.roles[kRoleMenuBarBack][0] = kBarBack;
    game.setup.roles[kRoleMenuBarText][0] = kBarText;
    game.setup.roles[kRoleHelpBarBack][0] = kHelpBack;
    game.setup.roles[kRoleHelpBarText][0] = kHelpText;
    InstallKeyFeed();
    // Taken the first time only: on a later call in the same test the current directory is already
    // the scratch one, and TearDown would go back to the wrong place.
    if (home.empty()) {
      char here[4096];
      ASSERT_NE(getcwd(here, sizeof here), nullptr);
      home = here;
    }
    dir = MakeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The help files are opened by bare name, so the scratch directory has to be the current one.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // Something on the screen for the pop-ups to cover and give back.
    clrscr(2);
    prtat(10, 60, "под окном"_cp, 7);
  }
  void TearDown() override { ASSERT_EQ(chdir(home.c_str()), 0); }
  static inline std::string home;  // the directory the tests started in
  std::string dir;
};

std::string Line(const std::string& s) { return s + "\r\n"; }

TEST_F(HelpScreens, HelpTextColoursHeadingsAndKeepsEmptyLines) {
  // One line for each case: a heading with a rule after it, a line starting with blanks, an empty
  // line, a heading without a rule, and single rule characters (C4) between letters. The 1A byte
  // is Ctrl-Z, the DOS end-of-text mark.
  std::string text = std::string() + Line("Покупка ── выбор акции"_cp) + Line("  подробнее"_cp) +
                     Line("") + Line("Итог"_cp) + Line("x\xC4y\xC4z") + "\x1A" +
                     Line("после конца"_cp);
  WriteFile(dir + "/MAIN.HLP", text);
  game.helpContext = 0;
  TextScreen before = Screen();
  QueueKeys("q");
  ShowHelp();
  ASSERT_EQ(seen.size(), 1u);
  const TextScreen& g = seen[0];
  EXPECT_EQ(Text(g, 2, 37, 9), " Меню    "_cp);
  EXPECT_EQ(Text(g, 1, 2, 2), "\xC9\xCD");
  EXPECT_EQ(Text(g, 3, 2, 2), "\xC7\xC4");
  EXPECT_EQ(Text(g, 3, 79, 1), "\xB6");
  EXPECT_EQ(Text(g, 23, 79, 1), "\xBC");
  // Help text starts at row 4, column 5. The seven letters of the first word fill columns 5 to 11,
  // the blank is 12 and the rule begins at 13.
  EXPECT_EQ(Text(g, 4, 5, 22), "Покупка ── выбор акции"_cp);
  EXPECT_EQ(Attr(g, 4, 5), kBack * 16 + kText);
  EXPECT_EQ(Attr(g, 4, 12), kBack * 16 + kText);  // the blank before the rule
  EXPECT_EQ(Attr(g, 4, 13), kBack * 16 + kEmph);  // the rule and all after it
  EXPECT_EQ(Attr(g, 4, 20), kBack * 16 + kEmph);
  EXPECT_EQ(Text(g, 5, 5, 11), "  подробнее"_cp);
  // A line that begins with a blank is in the emphasis colour from its first cell, letters
  // included.
  EXPECT_EQ(Attr(g, 5, 5), kBack * 16 + kEmph);
  EXPECT_EQ(Attr(g, 5, 9), kBack * 16 + kEmph);
  EXPECT_EQ(Text(g, 6, 5, 10), std::string(10, ' '));
  EXPECT_EQ(Text(g, 7, 5, 4), "Итог"_cp);
  EXPECT_EQ(Attr(g, 7, 5), kBack * 16 + kText);
  // Once the rule turned the heading colour off it stays off for the line.
  EXPECT_EQ(Attr(g, 8, 5), kBack * 16 + kText);
  EXPECT_EQ(Attr(g, 8, 6), kBack * 16 + kEmph);
  EXPECT_EQ(Attr(g, 8, 7), kBack * 16 + kEmph);
  EXPECT_EQ(Attr(g, 8, 8), kBack * 16 + kEmph);
  // Ctrl-Z ended the text.
  EXPECT_EQ(Text(g, 9, 5, 11), std::string(11, ' '));
  EXPECT_EQ(Text(g, 25, 29, 25), "  Нажмите любую клавишу  "_cp);
  EXPECT_EQ(Attr(g, 25, 1), kHelpBack * 16 + kHelpText);
  EXPECT_TRUE(Same(Screen(), before)) << "the covered screen comes back";
}

TEST_F(HelpScreens, HelpShowsOnlyTheFirst1500Bytes) {
  // 20 lines of 74 characters and CR LF: 1520 bytes; the 1500th byte is column 60 of
  // the twentieth line, which is row 23.
  std::string text;
  for (int i = 0; i < 20; ++i) text += Line(std::string(74, static_cast<char>('a' + i)));
  ASSERT_EQ(text.size(), 1520u);
  WriteFile(dir + "/PLAYER.HLP", text);
  game.helpContext = 1;
  QueueKeys("q");
  ShowHelp();
  const TextScreen& g = seen.at(0);
  EXPECT_EQ(Text(g, 2, 36, 11), "Меню Игрока"_cp);
  // The letter s is 'a' + 18, the nineteenth line, which stands on row 3 + 19 = 22 and is still
  // complete.
  EXPECT_EQ(Text(g, 22, 5, 74), std::string(74, 's'));
  // Nineteen full lines take 19 * 76 = 1444 bytes, which leaves 1500 - 1444 = 56 for the
  // twentieth: columns 5 to 60.
  EXPECT_EQ(Text(g, 23, 5, 56), std::string(56, 't'));
  EXPECT_NE(Text(g, 23, 61, 1), "t");

  uint8_t buf[1500];
  // A longer file gives the number of bytes that fitted, a missing one -1.
  EXPECT_EQ(DosReadFile("PLAYER.HLP", buf, 1500), 1500);
  EXPECT_EQ(DosReadFile("NONE.HLP", buf, 1500), -1);
}

TEST_F(HelpScreens, OverlongHelpTextStaysOnTheScreen) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += Line(std::string(i == 0 ? 90 : 3, 'w'));
  WriteFile(dir + "/MAIN.HLP", text.substr(0, 1500));
  QueueKeys("q");
  ShowHelp();
  const TextScreen& g = seen.at(0);
  // Columns 5 to 80 hold 76 of the 90 letters; the other 14 are dropped, and the right frame on
  // this row is written over.
  EXPECT_EQ(Text(g, 4, 5, 76), std::string(76, 'w'));
  EXPECT_EQ(Text(g, 5, 1, 4), "\x20\xBA\x20\x20") << "nothing wrapped into the next row";
  // The text runs past the frame's bottom on row 23. Row 24 takes the twenty-first line, and the
  // remaining nine must not touch the key bar on row 25 or scroll the frame's top off row 1.
  EXPECT_EQ(Text(g, 24, 5, 3), "www");
  EXPECT_EQ(Text(g, 25, 29, 25), "  Нажмите любую клавишу  "_cp);
  EXPECT_EQ(Text(g, 1, 1, 8), std::string(" \xC9") + std::string(6, '\xCD'));
}

TEST_F(HelpScreens, MissingHelpFileInTheMainMenuEndsTheProgram) {
  game.helpContext = 1;
  // The statement runs in a child process whose screen dies with it, so the exit hook prints row
  // 22 to stderr first. The parent then matches that text and the exit code 1.
  EXPECT_EXIT(
      {
        Backend b;
        b.exit = [](int code) {
          std::fprintf(stderr, "[%s]", ScreenRowUtf8(22).c_str());
          std::exit(code);
        };
        PcInstall(b);
        ShowHelp();
      },
      ::testing::ExitedWithCode(1), "\\[О Ш И Б К А !!PLAYER\\.HLP═");
}

// In a course the help is not worth ending the program for: the restore has used up
// the saved course, which would be lost with it.
TEST_F(HelpScreens, MissingHelpFileInACourseIsShownInAWindowAndTheWaitGoesOn) {
  game.helpContext = 0;
  // F1 asks for the missing file, x closes the error window, and Home ends the wait: three keys,
  // three screens.
  QueueKeys("{F1}x{Home}");
  WaitKey();  // a ProgramEnded thrown out of here fails the test
  ASSERT_EQ(seen.size(), 3u);
  const std::string box = Text(seen[1], 13, 1, 80);
  EXPECT_NE(box.find("О Ш И Б К А !!MAIN.HLP"_cp), std::string::npos) << box;
  EXPECT_EQ(Text(seen[1], 10, 60, 9), "под окном"_cp)
      << "the window stands over the course's screen";
  EXPECT_EQ(bells, 1);
  EXPECT_TRUE(Same(seen[2], seen[0])) << "the screen comes back as it was";
  EXPECT_TRUE(pendingKeys.empty());
}

TEST_F(HelpScreens, F1InAMenuOpensHelpAndGivesTheScreenBack) {
  WriteFile(dir + "/PLAYER.HLP", Line("Помощь"_cp));
  game.helpContext = 1;
  SetHelpKeys(ShowHelp, ShowFirmLegend);
  MenuEntry e[] = {{5, 10, 1}, {6, 10, 1}, {}};
  QueueKeys("{F1}{F1}{Enter}");
  EXPECT_EQ(menu(6, e, 0, MenuMode::kChoose, {7, 8, 15, 4}, ""), 0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(Text(seen[1], 2, 36, 11), "Меню Игрока"_cp);
  EXPECT_EQ(Text(seen[1], 4, 5, 6), "Помощь"_cp);
  // The second F1 only closed the help screen: the menu is back as it was.
  EXPECT_TRUE(Same(seen[2], seen[0]));
  EXPECT_EQ(Text(seen[2], 10, 60, 9), "под окном"_cp);
}

TEST_F(HelpScreens, WaitKeyServesF1AndF2AndEndsOnAnyOtherKey) {
  WriteFile(dir + "/MAIN.HLP", Line("Помощь"_cp));
  // F2 opens the legend and x closes it; F1 opens the help and the second F2 closes it; Home ends
  // the wait. So seen[0], seen[2] and seen[4] are the plain screen, seen[1] the legend and seen[3]
  // the help.
  QueueKeys("{F2}x{F1}{F2}{Home}");
  WaitKey();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_TRUE(Same(seen[2], seen[0])) << "the legend gave the screen back";
  EXPECT_EQ(Text(seen[3], 4, 5, 6), "Помощь"_cp);
  EXPECT_TRUE(Same(seen[4], seen[0])) << "F2 in the help screen only closed it";
  EXPECT_TRUE(pendingKeys.empty());

  SetUp();
  QueueKeys("ab");
  WaitKey();
  // Only the a was taken; the b stays for the next reader.
  EXPECT_EQ(pendingKeys.size(), 1u);
}

TEST_F(HelpScreens, FirmLegend) {
  TextScreen before = Screen();
  QueueKeys("x");
  ShowFirmLegend();
  const TextScreen& g = seen.at(0);
  EXPECT_EQ(Text(g, 4, 53, 2), "\xC9\xCD");
  EXPECT_EQ(Text(g, 6, 53, 2), "\xCC\xCD");
  EXPECT_EQ(Text(g, 6, 80, 1), "\xB9");
  EXPECT_EQ(Text(g, 5, 59, 16), "Обозначения фирм"_cp);
  EXPECT_EQ(Attr(g, 4, 53), 0x20 + kWindow);  // the base colour of cell (1, 1) is 2
  for (int s = 1; s <= 15; ++s) {
    // Three cells are read and cut to the ticker's length, so blanks after a shorter ticker do not
    // matter. The tables count from 1, which puts the firms on rows 7 to 21.
    EXPECT_EQ(Text(g, 6 + s, 55, 3).substr(0, std::strlen(kTickers[s])), kTickers[s]);
    EXPECT_EQ(Text(g, 6 + s, 62, static_cast<int>(std::strlen(kCompanyNames[s]))),
              kCompanyNames[s]);
    EXPECT_EQ(Attr(g, 6 + s, 55), 0x20 + kText);
  }
  EXPECT_EQ(Text(g, 22, 59, 15), " Выход-клавиша "_cp);
  // The label is 15 characters long and fills columns 59 to 73; at 74 the frame's colour is back.
  EXPECT_EQ(Attr(g, 22, 59), kBarBack * 16 + kBarText);
  EXPECT_EQ(Attr(g, 22, 73), kBarBack * 16 + kBarText);
  EXPECT_EQ(Attr(g, 22, 74), 0x20 + kWindow);
  EXPECT_TRUE(Same(Screen(), before));
  // Checked apart, because Same looks at cells only.
  EXPECT_EQ(Screen().cursorRow, 25);
  EXPECT_EQ(Screen().cursorCol, 78);
}

TEST_F(HelpScreens, TitleWaitsFiveSecondsOrForAKeyItUses) {
  ShowTitle();
  EXPECT_EQ(clockSecond, 5);
  // No key was queued, so seen has nothing to offer; the title is still on the screen after the
  // call.
  TextScreen g = Screen();
  EXPECT_EQ(Text(g, 3, 14, 1), "\xC9");
  EXPECT_EQ(Text(g, 4, 16, 1), "\xDA");
  EXPECT_EQ(Text(g, 22, 63, 1), "\xD9");
  EXPECT_EQ(Text(g, 7, 37, 9), "ЗЛАТОВРАТ"_cp);
  EXPECT_EQ(Attr(g, 7, 37), kBack * 16 + kText);
  EXPECT_EQ(Text(g, 9, 29, 25), "Модель рынка ценных бумаг"_cp);
  EXPECT_EQ(Attr(g, 1, 1), kBack * 16);
  // The credit lines, each centred over columns 19..62 inside the inner frame.
  const struct {
    int row;
    const char* text;
  } credits[] = {
      {11, "        Игра-модель биржевой торговли       "},
      {13, "        Для одного или двух игроков:        "},
      {14, "       пятнадцать акций пяти отраслей       "},
      {15, "       и девяносто одна игровая неделя      "},
      {17, "         Версия для терминалов UTF-8        "},
      {18, "          Написана заново на C++20          "},
      {19, "                  2026 год                  "},
  };
  for (const auto& c : credits) {
    // Turned into UTF-8 so that a mismatch prints readably. Each line is 44 characters with its
    // blanks, from column 19 to 62, between the frame sides at 18 and 63.
    EXPECT_EQ(cp866::ToUtf8(Text(g, c.row, 19, 44)), c.text) << "credit line on row " << c.row;
    EXPECT_EQ(Attr(g, c.row, 37), kBack * 16 + kText) << c.row;
    EXPECT_EQ(Text(g, c.row, 18, 1), "\xB3");
    EXPECT_EQ(Text(g, c.row, 63, 1), "\xB3");
  }

  SetUp();
  // Starting away from zero shows that the wait is measured from the call: the key after two
  // seconds gives 32, where a full wait would give 35.
  clockSecond = 30;
  // A key typed during the wait ends it and is not left for the next reader.
  TypeDuringTimedWait(2, ExtendedKey(kScanDown));
  ShowTitle();
  EXPECT_EQ(clockSecond, 32);
  // DOS hands over an extended key as a zero and then its scan code; taking only the first half
  // would leave the second waiting here.
  EXPECT_FALSE(DosKeyWaiting());
}

}  // namespace
