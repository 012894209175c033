/*
 * Drives the editor for the game's four rates and four display switches, and checks how
 * SESSION.VAR is read and written. Each test sets game.params, sends scripted keys through
 * EditGameParameters and then looks at the parameters, the screen, the bell count and the file. An
 * accepted edit changes game.params at once; the question on leaving only decides whether it also
 * reaches the file. That question appears only when something really changed, so the key scripts
 * need a final answer in some cases and not in others.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <limits>
#include <string>

#include "core/cp866.h"
#include "core/game.h"
#include "core/records.h"
#include "players/game_parameters.h"
#include "tests/support/diagnostics.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/replay_util.h"
#include "textui/pc.h"
#include "textui/rfile.h"
#include "textui/screen.h"

namespace {

using GameParametersTest = DialogTest;

// A failed EXPECT does not end the function, so the length is tested again before Decode reads 32
// bytes. With a shorter file the caller gets a SessionParams that was never filled from it.
SessionParams FileParams() {
  std::string bytes = ReadFile("SESSION.VAR");
  SessionParams p;
  EXPECT_EQ(bytes.size(), 32u);
  if (bytes.size() >= 32) Decode(reinterpret_cast<const uint8_t*>(bytes.data()), p);
  return p;
}

// A rate is typed in percent and stored as a fraction: 9.99 is cut to 9.9 and stored as 0.099. The
// limits 1 and 50 are themselves accepted, while 0.9 and 50.1 ring the bell and leave the old
// rate.
TEST_F(GameParametersTest, RatesAreTruncatedToATenthOfAPercentWithinOneToFifty) {
  struct Case {
    const char* typed;
    float stored;  // the rate afterwards; 0.1 means unchanged
    bool refused;  // bell, value kept
    const char* shown;
  };
  const Case cases[] = {
      {"9.99", 0.099f, false, " 9.9%"}, {"1.05", 0.01f, false, " 1.0%"},
      {"50", 0.5f, false, "50.0%"},     {"1", 0.01f, false, " 1.0%"},
      {"50.1", 0.1f, true, "10.0%"},    {"0.9", 0.1f, true, "10.0%"},
      {"6600", 0.1f, true, "10.0%"},    {"", 0.1f, true, "10.0%"},
      {"10", 0.1f, false, "10.0%"},
  };
  for (const Case& c : cases) {
    // Each case starts from the same rate, so 0.1 afterwards means nothing changed. That includes
    // the typed 10, which is accepted without a bell but is no change, so no question follows.
    game.params.marginRate = 0.1f;
    bells = 0;
    const bool changed = c.stored != 0.1f;
    // Item 0, the entry, then Esc out of the menu and "Нет" to the question if asked.
    std::string keys = std::string("{Enter}") + c.typed + "{Enter}{Esc}" + (changed ? "N" : "");
    ASSERT_TRUE(Run(keys, [] { EditGameParameters(); })) << c.typed;
    EXPECT_EQ(game.params.marginRate, c.stored) << c.typed;
    EXPECT_EQ(bells, c.refused ? 1 : 0) << c.typed;
    EXPECT_EQ(ScreenText(8, 44, 5), c.shown) << c.typed;
    EXPECT_EQ(ScreenText(21, 19, 32),
              changed ? " Вы хотите сохранить изменения ?" : "              Выберите пункт... ")
        << c.typed;
    // Either nothing changed or the question was answered with "Нет", so no case may create the
    // file.
    EXPECT_FALSE(FileExists(dir + "/SESSION.VAR")) << c.typed;
  }
  // Esc in the entry field is refused like an empty entry.
  bells = 0;
  ASSERT_TRUE(Run("{Enter}12{Esc}{Esc}", [] { EditGameParameters(); }));
  EXPECT_EQ(game.params.marginRate, 0.1f);
  EXPECT_EQ(bells, 1);
}

TEST_F(GameParametersTest, RateEntryPromptsOnRow21) {
  game.params = SessionParams{0.1f, 0.05f, 0.02f, 0.3f, 1, 0, 1, 0};
  ASSERT_FALSE(Run("{Enter}", [] { EditGameParameters(); }));  // stops at the entry
  EXPECT_EQ(ScreenText(21, 25, 29, atWait), "          Процент на маржу : ");
  // cells counts from 0, so this is row 21, column 25, where the prompt begins.
  EXPECT_EQ(atWait.cells[20][24].attr & 0x0F, RoleColour(kRoleEmphasis));
}

TEST_F(GameParametersTest, EditorLayout) {
  game.params = SessionParams{0.1f, 0.05f, 0.02f, 0.3f, 1, 0, 1, 0};
  ASSERT_TRUE(Run("{Esc}", [] { EditGameParameters(); }));
  EXPECT_EQ(ScreenText(3, 33, 16), "Модификация игры");
  EXPECT_EQ(ScreenText(5, 21, 9), "Параметры");
  EXPECT_EQ(ScreenText(5, 40, 13), "Текущее знач.");
  EXPECT_EQ(ScreenText(5, 58, 8), "Диапазон");
  EXPECT_EQ(ScreenText(4, 38, 1), "╤");
  EXPECT_EQ(ScreenText(6, 54, 1), "┼");
  EXPECT_EQ(ScreenText(21, 33, 17), "Выберите пункт...");
  struct Line {
    int row;
    const char* label;
    const char* value;
    const char* range;
  };
  const Line lines[] = {
      {8, "Процент на маржу ", "10.0%", "1% - 50%"},
      {9, "Процент по вкладам", " 5.0%", "1% - 50%"},
      {10, "Ставка комиссионных", " 2.0%", "1% - 50%"},
      {11, "Ставка налога", "30.0%", "1% - 50%"},
      {13, "График рынка акций", "   Да", "Да   Нет"},
      {14, "График отрасли", "  Нет", "Да   Нет"},
      {15, "Финансовый журнал", "   Да", "Да   Нет"},
      {16, "Сводка изменения цен", "  Нет", "Да   Нет"},
  };
  for (const Line& l : lines) {
    std::string label = l.label;
    int n = 0;
    // Counts characters instead of bytes by skipping UTF-8 continuation bytes, whose top bits are
    // 10. "Ставка налога" takes 25 bytes but only 13 screen columns, and ScreenText needs the
    // columns.
    for (unsigned char ch : label) n += (ch & 0xC0) != 0x80;
    EXPECT_EQ(ScreenText(l.row, 14, n), l.label);
    EXPECT_EQ(ScreenText(l.row, 44, 5), l.value) << l.row;
    EXPECT_EQ(ScreenText(l.row, 58, 8), l.range) << l.row;
    EXPECT_EQ(ScreenAttr(l.row, 58) & 0x0F, RoleColour(kRoleEmphasis)) << l.row;
    EXPECT_EQ(ScreenAttr(l.row, 46) & 0x0F, RoleColour(kRoleEmphasis)) << l.row;
  }
}

// Converting a NaN or 1.0e20 to an integer is undefined in C++, so the editor has to handle them
// before showing them. For the switches, 0.9 truncates to 0 and shows "Нет", while -2 is not 0 and
// shows "Да".
TEST_F(GameParametersTest, DamagedValuesAreShownWithoutFault) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  game.params = SessionParams{nan, 1.0e20f, -0.5f, 0.3f, 1.0e20f, nan, 0.9f, -2.0f};
  ASSERT_TRUE(Run("{Esc}", [] { EditGameParameters(); }));
  EXPECT_EQ(ScreenText(8, 44, 1), "%");  // too large for the picture
  EXPECT_EQ(ScreenText(9, 44, 1), "%");
  const char* shown[] = {" Да", "Нет", "Нет", " Да"};  // on when the truncated value is not 0
  for (int k = 0; k < 4; ++k) EXPECT_EQ(ScreenText(13 + k, 46, 3), shown[k]) << k;
}

TEST_F(GameParametersTest, SwitchesAskYesOrNo) {
  game.params.showMarketChart = 1;
  game.params.showJournal = 0;
  // Market chart: "Нет" is a change; journal: "Нет" again is none, Esc is none.
  ASSERT_TRUE(Run("{Down}{Down}{Down}{Down}{Enter}N{Down}{Down}{Enter}N{Enter}{Esc}{Esc}N",
                  [] { EditGameParameters(); }));
  EXPECT_EQ(game.params.showMarketChart, 0.0f);
  EXPECT_EQ(game.params.showJournal, 0.0f);
  EXPECT_EQ(ScreenText(13, 46, 3), "Нет");

  game.params.showMarketChart = 1;
  ASSERT_FALSE(Run("{Down}{Down}{Down}{Down}{Enter}", [] { EditGameParameters(); }));
  EXPECT_EQ(ScreenText(21, 17, 50, atWait), "График рынка акций-еженедельный показ?    Да   Нет");
  // The first item takes the blank before "Да".
  const int bar = RoleColour(kRoleMenuBarBack) * 16 + RoleColour(kRoleMenuBarText);
  // "Да" stands in columns 59 and 60, which are cells 58 and 59 here; the bar starts one cell
  // earlier, at 57.
  EXPECT_EQ(atWait.cells[20][57].attr, bar);
  EXPECT_EQ(atWait.cells[20][59].attr, bar);
  EXPECT_NE(atWait.cells[20][60].attr, bar);

  // Choosing "Да" for a switch already on changes nothing: no question at the end.
  ASSERT_TRUE(Run("{Down}{Down}{Down}{Down}{Enter}Y{Esc}", [] { EditGameParameters(); }));
  EXPECT_EQ(game.params.showMarketChart, 1.0f);
}

// The file already holds a full record, so a save that appended instead of overwriting would fail
// the 32-byte check in FileParams.
TEST_F(GameParametersTest, SavingWritesExactlyOneRecord) {
  SessionParams old{0.2f, 0.2f, 0.2f, 0.2f, 0, 0, 0, 0};
  uint8_t image[kSessionParamsBytes];
  Encode(old, image);
  WriteFile("SESSION.VAR", std::string(reinterpret_cast<char*>(image), sizeof image));
  game.params = old;
  // The Enter after Esc accepts "Да", the answer highlighted first, so the edit is written.
  ASSERT_TRUE(Run("{Down}{Enter}4.5{Enter}{Esc}{Enter}", [] { EditGameParameters(); }));
  EXPECT_EQ(ScreenText(21, 19, 47), " Вы хотите сохранить изменения ?       Да   Нет");
  SessionParams p = FileParams();
  EXPECT_EQ(p.depositRate, 0.045f);
  EXPECT_EQ(p.marginRate, 0.2f);

  // "Нет" keeps the edit in force but not in the file; a read brings the file back.
  ASSERT_TRUE(Run("{Enter}7{Enter}{Esc}N", [] { EditGameParameters(); }));
  EXPECT_EQ(game.params.marginRate, 0.07f);
  EXPECT_EQ(FileParams().marginRate, 0.2f);
  ReadGameParameters();
  EXPECT_EQ(game.params.marginRate, 0.2f);
  EXPECT_EQ(game.params.depositRate, 0.045f);
}

TEST_F(GameParametersTest, ReadKeepsTheParametersWhenTheFileIsShortOrMissing) {
  AllowDiagnostics unreadable;
  game.params = SessionParams{0.1f, 0.05f, 0.02f, 0.3f, 1, 0, 1, 0};
  ReadGameParameters();  // missing: created empty, nothing read
  EXPECT_EQ(game.params.taxRate, 0.3f);
  EXPECT_EQ(ReadFile("SESSION.VAR").size(), 0u);
  // Ten bytes would cover the first two rates and part of the third. The unchanged margin rate
  // shows that a short record is dropped whole instead of being applied as far as it goes.
  WriteFile("SESSION.VAR", std::string(10, '\x55'));
  ReadGameParameters();
  EXPECT_EQ(game.params.marginRate, 0.1f);
  EXPECT_EQ(game.params.showJournal, 1.0f);
}

}  // namespace
