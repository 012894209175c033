// Every screen of the game whole, text and attributes, against the reviewed golden
// screens of tests/golden (see tests/golden.h; tools/goldens makes them anew). Each
// case plays one replay and names the screens it prints, in order; "" skips a print.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/records.h"
#include "game/main_menu.h"
#include "players/catalogue.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/replay_util.h"
#include "textui/dosfile.h"

namespace {

enum class Dir {
  kShell,   // the game data, the fixture configuration and a catalogue of two
  kCourse,  // the flat-price course data set, Анна in slot 1
  kInfo,    // the course data set whose prices move, Анна in slot 1, every display on
  kQuiet,   // the same with no weekly display
  kPair,    // the flat-price course data set, Анна and Борис in slots 1 and 2
};

struct Flow {
  const char* what;
  Dir dir;
  bool mono;
  std::string script;
  std::vector<std::string> names;
};

std::string MakeDir(Dir kind, const std::string& name) {
  std::string dir;
  if (kind == Dir::kShell) {
    if (!HaveGameData()) return "";
    dir = MakeGameDir(name);
    WriteFixtureConfig(dir);
    CatalogueEntry veteran = CataloguePlayer("Ветеран");
    veteran.week[0] = 91;
    veteran.initial[0] = 10000;
    veteran.final[0] = 23456;
    veteran.status[0] = 2;
    WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}, {3, veteran}}));
    return dir;
  }
  dir = kind == Dir::kCourse || kind == Dir::kPair ? MakeCourseDir(name) : MakeInfoCourseDir(name);
  if (dir.empty()) return dir;
  if (kind == Dir::kPair)
    WriteFile(dir + "/PLAYER.DAT",
              CatalogueImage({{1, CataloguePlayer("Анна")}, {2, CataloguePlayer("Борис")}}));
  else WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}}));
  if (kind == Dir::kQuiet) SetWeeklyDisplays(dir, 0);
  return dir;
}

void Play(const Flow& f, const std::string& dirName, std::string dir = "") {
  SCOPED_TRACE(f.what);
  if (dir.empty()) dir = MakeDir(f.dir, dirName);
  ASSERT_FALSE(dir.empty());
  ReplayResult r = RunReplay(dir, f.script, true, f.mono);
  ASSERT_GE(r.screens.size(), f.names.size()) << r.output;
  for (size_t i = 0; i < f.names.size(); ++i)
    if (!f.names[i].empty()) ExpectGolden(f.names[i], r.screens[i]);
}

// A new course of the one player at a starting status; the week menu's items from
// "Переход" down.
std::string StartAt(int status) { return "{Enter}" + Times("{Down}", status) + "{Enter}"; }
const std::string kToBuying = Times("{Down}", 7) + "{Enter}";
// Three quick week changes from the start, the bar left on "Быстро".
const std::string kToWeek18 = StartAt(0) + "{Down}{Enter}" + Times("{Enter}", 3);
// A new course of Анна and Борис, both at the first status.
const std::string kStartTwo = "{Enter}2{Enter}{Enter}{Enter}{Enter}";
// The adjustment screen from the week menu: the week kept, then status and cash.
std::string Cheat(const std::string& status, const std::string& cash) {
  return "`~{Enter}" + status + "{Enter}" + cash + "{Enter}";
}
// From the week menu with the bar on "Покупка": one unit of the board item `downs`
// rows down and `rights` columns right of FRD "Лонг".
std::string BuyOne(int downs, int rights = 0) {
  return "{Enter}" + Times("{Right}", rights) + Times("{Down}", downs) + "{Enter}1{Enter}x";
}

}  // namespace

TEST(GoldenScreens, MainMenuAndItsWindows) {
  const Flow flows[] = {
      {"title", Dir::kShell, true, "{screen}{timed}x{screen}", {"title", "main_menu"}},
      {"opening picture in colour",
       Dir::kShell,
       false,
       "{screen}{timed}x",
       {"opening_picture_colour"}},
      {"new course",
       Dir::kShell,
       true,
       "{Enter}{screen}{Enter}{screen}{Enter}{screen}",
       {"player_count", "course_player", "starting_status"}},
      {"add a player", Dir::kShell, true, "{Down}{Enter}{screen}", {"add_player"}},
      {"delete a player",
       Dir::kShell,
       true,
       "{Down}{Down}{Enter}{screen}{Enter}{screen}",
       {"delete_player", "delete_question"}},
      {"history",
       Dir::kShell,
       true,
       "{Down}{Down}{Down}{Enter}{screen}{Enter}{screen}x{Enter}{Down}{Enter}{screen}",
       {"history_choice", "history_none", "history_table"}},
      {"parameters",
       Dir::kShell,
       true,
       "{Up}{Up}{Enter}{screen}{Enter}{screen}",
       {"parameters", "parameters_entry"}},
      // The switch's "*** DEBUG ON ***" goes with the redraw that follows it at once.
      {"debug switch",
       Dir::kShell,
       true,
       "{Down}{Enter}`{Enter}{screen}",
       {"main_menu_after_debug_switch"}},
      {"two-player course",
       Dir::kShell,
       true,
       "{Enter}2{screen}{Enter}{Enter}{screen}",
       {"course_first_of_two", "course_second_of_two"}},
      {"leaving", Dir::kShell, true, "{Esc}{screen}", {"leave_question"}},
      {"a switch changed",
       Dir::kShell,
       true,
       "{Up}{Up}{Enter}" + Times("{Down}", 4) + "{Enter}{screen}{Enter}{Esc}{screen}",
       {"parameters_switch", "parameters_save_question"}},
      {"help and legend",
       Dir::kShell,
       true,
       "{F1}{screen}x{F2}{screen}",
       {"help_main_menu", "legend"}},
  };
  for (const Flow& f : flows) Play(f, "golden_shell");
}

TEST(GoldenScreens, WeekMenuTradingAndReports) {
  const Flow flows[] = {
      {"buying",
       Dir::kCourse,
       true,
       StartAt(0) + "{screen}" + kToBuying + "{screen}{Enter}{screen}12{Enter}{screen}x" +
           "{Up}{Enter}{screen}{Esc}{Down}{Down}{Enter}{Enter}13{Enter}{screen}x{Enter}{screen}5{Enter}{screen}x" +
           "{Enter}{Enter}7{Enter}x{Up}{Up}{Enter}{screen}x{Down}{Down}{Enter}{screen}",
       {"week_menu", "buying_board", "quantity_window", "purchase_report", "portfolio",
        "no_such_quantity", "sale_quantity", "sale_report", "portfolio_empty", "nothing_to_sell"}},
      {"expiry",
       Dir::kCourse,
       true,
       StartAt(2) + kToBuying + "{Right}{Enter}3{Enter}x{Home}{Down}{Enter}" +
           Times("{Enter}", 24) + "{screen}{Enter}{screen}",
       {"week_menu_expiry_mark", "option_expiry"}},
      // Every kind on the board; the quantity window's other three places; a put
      // bought, a short and a long; the short and the put sold; too little cash.
      {"a broker's trades",
       Dir::kCourse,
       true,
       StartAt(4) + kToBuying + "{screen}" + Times("{Down}", 7) + "{Enter}{screen}{Esc}" +
           "{Right}{Right}{Enter}{screen}{Esc}" + Times("{Up}", 7) + "{Enter}{screen}{Esc}" +
           "{Right}{Enter}1{Enter}{screen}x" + "{Enter}{Right}{Enter}100{Enter}x" +
           "{Enter}{Enter}10{Enter}x" + "{Up}{Enter}{screen}{Esc}" +
           "{Down}{Down}{Enter}{Down}{Enter}100{Enter}{screen}x" +
           "{Enter}{Enter}1{Enter}{screen}x" + Cheat("", "10") + "{Up}{Enter}{Enter}{screen}",
       {"buying_board_broker", "quantity_window_lower", "quantity_window_option_lower",
        "quantity_window_option_upper", "purchase_report_option", "portfolio_options",
        "sale_report_short", "sale_report_option", "no_money"}},
      {"selling the ninth position",
       Dir::kCourse,
       true,
       [] {
         std::string keys = StartAt(2) + Times("{Down}", 7);
         for (int k = 0; k < 9; ++k) keys += BuyOne(k);
         return keys + "{Down}{Enter}" + Times("{Down}", 8) + "{Enter}{screen}";
       }(),
       {"sale_quantity_lower"}},
      {"descriptions item",
       Dir::kCourse,
       true,
       StartAt(0) + "{Down}{Down}{screen}",
       {"week_menu_descriptions_item"}},
      {"monthly report",
       Dir::kCourse,
       true,
       StartAt(0) + "{Enter}{Enter}{screen}",
       {"monthly_report"}},
      {"saving",
       Dir::kCourse,
       true,
       StartAt(0) + "{Esc}{screen}Y{screen}Y{screen}",
       {"leave_course_question", "save_question", "saved_course_history"}},
      {"help in a course", Dir::kCourse, true, StartAt(0) + "{F1}{screen}", {"help_week_menu"}},
      {"cheat screen",
       Dir::kCourse,
       true,
       StartAt(0) + "`~{screen}{Enter}{Enter}{screen}",
       {"cheat_week", "cheat_player"}},
  };
  for (const Flow& f : flows) Play(f, "golden_course");
}

TEST(GoldenScreens, StatusChangesAndTheEnd) {
  const Flow flows[] = {
      {"bankruptcy",
       Dir::kCourse,
       true,
       StartAt(0) + Cheat("", "1") + "{Down}{Enter}{screen}x{screen}",
       {"bankruptcy", "after_bankruptcy"}},
      {"bankruptcy in colour",
       Dir::kCourse,
       false,
       StartAt(0) + Cheat("", "1") + "{Down}{Enter}{screen}{timed}x",
       {"bankruptcy_picture_colour"}},
      {"promotion",
       Dir::kCourse,
       true,
       StartAt(0) + Cheat("", "12000") + "{Down}{Enter}{screen}",
       {"promotion"}},
      {"promotion to 2",
       Dir::kCourse,
       true,
       StartAt(1) + Cheat("", "18000") + "{Down}{Enter}{screen}",
       {"promotion_2"}},
      {"promotion to 3",
       Dir::kCourse,
       true,
       StartAt(2) + Cheat("", "40000") + "{Down}{Enter}{screen}",
       {"promotion_3"}},
      {"promotion to 4",
       Dir::kCourse,
       true,
       StartAt(3) + Cheat("", "100000") + "{Down}{Enter}{screen}",
       {"promotion_4"}},
      {"two pages of lapsed options",
       Dir::kCourse,
       true,
       [] {
         std::string keys = StartAt(2) + Times("{Down}", 7);
         for (int k = 0; k < 10; ++k) keys += BuyOne(k, 1);
         return keys + "{Home}{Down}{Enter}" + Times("{Enter}", 24) + "{Enter}x{screen}";
       }(),
       {"option_expiry_second_page"}},
      {"the end of a course with a loss",
       Dir::kCourse,
       true,
       StartAt(0) + Cheat("", "5000") + "{Down}{Enter}" + Times("{Enter}", 72) + "x" +
           Times("{Enter}", 4) + "x{screen}",
       {"statistics_end_of_course_loss"}},
      {"top status",
       Dir::kCourse,
       true,
       StartAt(0) + Cheat("", "1000000") + "{Down}{Enter}{screen}x{screen}",
       {"top_status", "statistics"}},
      // The remembered menu positions start afresh with the next course of the session.
      {"a second course",
       Dir::kCourse,
       true,
       StartAt(1) + "{Esc}YNx{Home}{Enter}{screen}",
       {"starting_status"}},
      {"the end of the course",
       Dir::kCourse,
       true,
       StartAt(0) + "{Down}{Enter}" + Times("{Enter}", 72) + "{screen}x" + Times("{Enter}", 4) +
           "{screen}x{screen}x{screen}",
       {"four_weeks_warning", "end_of_course", "statistics_end_of_course",
        "main_menu_after_course"}},
      {"top status in colour",
       Dir::kCourse,
       false,
       StartAt(0) + Cheat("", "1000000") + "{Down}{Enter}{screen}{timed}x",
       {"top_status_picture_colour"}},
  };
  for (const Flow& f : flows) Play(f, "golden_status");
}

TEST(GoldenScreens, InformationScreens) {
  const Flow flows[] = {
      {"information",
       Dir::kQuiet,
       true,
       kToWeek18 + "{Down}{Down}{Down}{Down}{Enter}{screen}x" +
           "{Up}{Up}{Up}{Enter}{screen}{Enter}{screen}x{Esc}" +
           "{Down}{Down}{Enter}{screen}{Esc}{screen}x",
       {"prices", "descriptions_menu", "description", "journal", "price_summary"}},
      {"charts",
       Dir::kQuiet,
       true,
       kToWeek18 + "{Down}{Down}{Enter}{screen}{Enter}{screen}{Enter}{screen}x" +
           "{Down}{Enter}{Right}{Enter}{screen}",
       {"charts_menu", "chart_second_choice", "chart_market", "chart_two_series"}},
      {"charts menu after a chart",
       Dir::kQuiet,
       true,
       kToWeek18 + "{Down}{Down}{Enter}{Down}{Enter}{screen}{Enter}x{screen}",
       {"chart_second_choice_industry", "charts_menu_after_chart"}},
      {"capital chart",
       Dir::kQuiet,
       true,
       kToWeek18 + Times("{Down}", 8) + "{Enter}{screen}",
       {"capital_chart"}},
      {"the journal's pages",
       Dir::kQuiet,
       true,
       kToWeek18 + Times("{Down}", 3) + "{Enter}{Up}{Up}{screen}k{Home}{Up}{screen}",
       {"journal_page_break", "journal_end"}},
      {"a chart of week 80",
       Dir::kQuiet,
       true,
       StartAt(0) + "{Down}{Enter}`~80{Enter}{Enter}{Enter}" +
           "{Down}{Down}{Enter}{Down}{Enter}{Enter}{screen}{Home}{screen}",
       {"chart_week_80", "chart_week_80_scrolled"}},
      {"weekly displays",
       Dir::kInfo,
       true,
       StartAt(0) + "{Enter}{screen}x{screen}x{screen}",
       {"weekly_industry_chart", "weekly_journal", "weekly_price_summary"}},
  };
  for (const Flow& f : flows) Play(f, "golden_info");
}

TEST(GoldenScreens, MarginCallAndForcedSale) {
  // 100 FRD bought at $40 with a loan of 1,500 fall to $20: the call is paid from the
  // cash, or the stock is sold. A loan of 2,000 on CYR costs more than the cash.
  struct Case {
    const char* what;
    double cash;
    Position position;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"call paid", 5000, Position{kLong, 1, 0, 100, 40, 0, 1500}, {"margin_call"}},
      {"call sells",
       400,
       Position{kLong, 1, 0, 100, 40, 0, 1500},
       {"margin_call_sells", "margin_call_sale_report"}},
      {"forced sale", 1, Position{kLong, 2, 0, 100, 40, 0, 2000}, {"forced_sale"}},
  };
  for (const Case& c : cases) {
    PlayerRecord p;
    p.status = 1;
    p.cash = c.cash;
    p.positions[0] = c.position;
    const std::string dir = MakeSavedCourseDir("golden_margin", p, 29);
    ASSERT_FALSE(dir.empty());
    Play({c.what, Dir::kCourse, true, "{Down}{Enter}{screen}x{screen}", c.names}, "", dir);
  }
}

TEST(GoldenScreens, TwoPlayers) {
  const Flow f = {
      "two players",
      Dir::kPair,
      true,
      kStartTwo + "{screen}{Right}{screen}" + kToBuying + "{screen}{Enter}5{Enter}{screen}x" +
          "{Up}{Enter}{screen}{Esc}{Down}{Down}{Enter}{Enter}2{Enter}{screen}x{Home}{Enter}{screen}",
      {"week_menu_pair", "week_menu_second_player", "buying_board_second_player",
       "purchase_report_second_player", "portfolio_second_player", "sale_report_second_player",
       "confirm_week_change"}};
  Play(f, "golden_pair");
  Play({"capital of two",
        Dir::kPair,
        true,
        kStartTwo + "{Down}{Enter}{Enter}{Enter}" + Times("{Down}", 8) + "{Enter}{screen}",
        {"capital_chart_pair"}},
       "golden_pair");
}

TEST(GoldenScreens, MissingSetup) {
  Play({"no SETUP.DAT", Dir::kShell, true, "", {"no_setup"}}, "",
       MakeScratchDir("golden_no_setup"));
}

TEST(GoldenScreens, PairedCourseRestored) {
  // Both leave with saving in one week; the restore asks about the partner, and Esc at
  // the question brings the main screen back, the bar on the restore.
  const std::string dir = MakeDir(Dir::kPair, "golden_pair_saved");
  ASSERT_FALSE(dir.empty());
  Play({"saving both",
        Dir::kPair,
        true,
        kStartTwo + "{Esc}YYx{Esc}YYx{screen}",
        {"main_menu_after_saving"}},
       "", dir);
  Play({"restoring",
        Dir::kPair,
        true,
        "{Down}{Enter}{screen}{Enter}{screen}{Esc}{screen}",
        {"restore_choice", "partner_question", "main_menu_after_partner_question"}},
       "", dir);
}

// Screens that stand without a key wait, caught in process where the game opens a
// file.
using GoldenScreensInGame = DialogTest;

namespace {

TextScreen atCourseFiles;  // the screen when the course opens its message file
bool courseFilesSeen = false;

int OpenNoting(const char* name) {
  if (!courseFilesSeen && std::strstr(name, "MESDATA.RND")) {
    atCourseFiles = Screen();
    courseFilesSeen = true;
  }
  return DosOpenReadWrite(name);
}

}  // namespace

// The window that stands while the market is built, its three dots drawn.
TEST_F(GoldenScreensInGame, CreatingANewCourse) {
  ASSERT_TRUE(HaveGameData());
  CopyGameData(dir);
  WriteFile("PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}}));
  Backend b;
  b.monochrome = true;
  b.openRecordFile = OpenNoting;
  InstallKeyFeed(b);
  courseFilesSeen = false;
  EXPECT_FALSE(Run("{Enter}{Enter}{Enter}", [] { MainMenu(); }));
  ASSERT_TRUE(courseFilesSeen);
  ExpectGolden("new_course_creating", atCourseFiles);
}

namespace {
uint32_t NoRoom() { return 0; }
}  // namespace

TEST_F(GoldenScreensInGame, NoRoomToSave) {
  ASSERT_TRUE(HaveGameData());
  CopyGameData(dir);
  WriteFile("PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна")}}));
  Backend b;
  b.monochrome = true;
  b.diskFree = NoRoom;
  InstallKeyFeed(b);
  EXPECT_FALSE(Run("{Enter}{Enter}{Esc}YY", [] { MainMenu(); }));
  ExpectGolden("no_room_to_save", atWait);
}

// Three completed courses written to the history, the box standing while it is
// written; then the history table with them.
TEST_F(GoldenScreensInGame, HistoryUpdateAndCompletedCourses) {
  WriteFile("PLAYER.DAT", CatalogueImage({{2, CataloguePlayer("Анна")}}));
  game.playerCount = 1;
  game.players[0].catalogueSlot = 2;
  const struct {
    int week, status;
    double start, end;
  } courses[] = {{91, 1, 10000, 14321.5}, {40, 0, 10000, 7500}, {67, 3, 40000, 123456.99}};
  for (const auto& c : courses) {
    game.gameState.week = static_cast<int16_t>(c.week);
    game.players[0].status = static_cast<uint8_t>(c.status);
    game.players[0].startCapital = c.start;
    game.players[0].capital = c.end;
    UpdateHistory(false);
  }
  ExpectGolden("history_update", Screen());
  OpenCatalogue();
  CatalogueEntry e;
  ASSERT_TRUE(ReadCatalogueRecord(2, e));
  ASSERT_TRUE(Run("x", [&] { EXPECT_FALSE(ShowHistory(e)); }));
  ExpectGolden("history_completed", atWait);
}
