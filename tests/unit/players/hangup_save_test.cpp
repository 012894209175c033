// The save of a hang-up, at the key waits of a course played in memory: the course as
// the week menu last showed it, for every player still in it, without a question or a
// key; and what it saved restores through the restore item like a save of the leave
// item.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/records.h"
#include "game/game_loop.h"
#include "players/catalogue.h"
#include "players/hangup_save.h"
#include "players/saved_games.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/replay_util.h"
#include "textui/rfile.h"

namespace {

class HangupSaveTest : public DialogTest {
 protected:
  // Anna (slot 1) and Boris (slot 2) at week 20 of a course, one or both playing.
  void Course(bool two) {
    ResetWorld();
    WriteFile("PLAYER.DAT",
              CatalogueImage({{1, CataloguePlayer("Anna")}, {2, CataloguePlayer("Boris")}}));
    game.bothPlaying = two ? 1 : 0;
    game.gameState.week = 20;
    const char* names[2] = {"Anna", "Boris"};
    for (int p = 0; p < 2; ++p) {
      PlayerRecord& r = game.players[p];
      std::strcpy(r.name, names[p]);
      r.catalogueSlot = static_cast<uint8_t>(p + 1);
      r.status = 4;  // far from any status change
      r.cash = r.capital = 50000;
    }
  }
  static CatalogueEntry Record(int slot) { return CatalogueRecordOf(ReadFile("PLAYER.DAT"), slot); }
  static int SavedWeek(int slot) {
    std::string save = ReadFile("ZLAT" + std::to_string(slot) + ".SAV");
    if (save.size() != static_cast<size_t>(kSaveFileBytes)) return -1;
    GameState g;
    Decode(reinterpret_cast<const uint8_t*>(save.data()) + kPlayerRecordBytes, g);
    return g.week;
  }
};

TEST_F(HangupSaveTest, SavesTheCourseAsTheWeekMenuLastShowedItForThePlayersStillInIt) {
  struct Case {
    const char* what;
    bool two;
    bool chart;        // the market chart among the weekly displays
    const char* keys;  // played until the wait at which the terminal goes
    int week[2];       // the week of ZLAT1.SAV and ZLAT2.SAV afterwards; 0 for none
    bool pair;
  };
  // The course opens with a change to week 21.
  const Case cases[] = {
      {"one player in the week menu", false, false, "", {21, 0}, false},
      {"one player during a full week change", false, true, "x{Enter}", {21, 0}, false},
      {"one player who left without saving", false, false, "{Esc}YN", {0, 0}, false},
      {"two players in the week menu", true, false, "", {21, 21}, true},
      {"two players, the first saved and left this week", true, false, "{Esc}YYx", {21, 21}, true},
      {"two players, the first left without saving", true, false, "{Esc}YNx", {0, 21}, false},
      {"two players, the first saved and left a week before",
       true,
       false,
       "{Esc}YYx{Home}{Enter}",
       {21, 22},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Course(c.two);
    game.params.showMarketChart = c.chart ? 1.0f : 0.0f;
    EXPECT_FALSE(Run(c.keys, [] { PlayCourse(); }));
    ASSERT_TRUE(game.courseFilesOpen);
    // The image a page keeps at this wait makes the same save at the next start, into
    // the files as they were, from a fresh program.
    const std::vector<uint8_t> image = HangupImage();
    EXPECT_EQ(image.empty(), c.week[0] == 0 && c.week[1] == 0);
    const std::string files[] = {"PLAYER.DAT", "ZLAT1.SAV", "ZLAT2.SAV"};
    std::string before[3], direct[3];
    for (int f = 0; f < 3; ++f) before[f] = FileExists(files[f]) ? ReadFile(files[f]) : "-";
    ASSERT_TRUE(Run("", [] { SaveCourseOnHangup(); })) << "it waited for a key";
    for (int f = 0; f < 3; ++f) direct[f] = FileExists(files[f]) ? ReadFile(files[f]) : "-";
    if (!image.empty()) {
      for (int f = 0; f < 3; ++f) {
        std::remove(files[f].c_str());
        if (before[f] != "-") WriteFile(files[f], before[f]);
      }
      CloseIfOpen(1);
      CloseIfOpen(2);
      ResetWorld();
      bool taken = false;
      ASSERT_TRUE(Run("", [&] { taken = SaveCourseFromHangupImage(image.data(), image.size()); }));
      EXPECT_TRUE(taken);
      EXPECT_FALSE(game.courseFilesOpen) << "the game state is as it was";
      for (int f = 0; f < 3; ++f)
        EXPECT_EQ(FileExists(files[f]) ? ReadFile(files[f]) : "-", direct[f]) << files[f];
    }

    for (int slot = 1; slot <= 2; ++slot) {
      SCOPED_TRACE(slot);
      const int week = c.week[slot - 1];
      EXPECT_EQ(FileExists("ZLAT" + std::to_string(slot) + ".SAV"), week != 0);
      EXPECT_FALSE(FileExists("ZLAT" + std::to_string(slot) + ".NEW"));
      if (week == 0) continue;
      EXPECT_EQ(SavedWeek(slot), week);
      EXPECT_EQ(Record(slot).savedFlag, 'Y');
      EXPECT_EQ(Record(slot).week[0], week);
      EXPECT_EQ(Record(slot).pairNumber, c.pair ? 1 : 0);  // a pair bears the first saver's number
    }

    // The next run: the restore item finds the course, as a pair where it is one.
    ResetWorld();
    OpenCatalogue();
    game.mainMenuItem = 1;
    const int first = c.week[0] ? 0 : c.week[1] ? 1 : -1;
    RestoreOutcome outcome = RestoreOutcome::kNothing;
    const std::string keys = c.week[0] && c.week[1] ? (c.pair ? "{Enter}Y" : "{Enter}") : "";
    ASSERT_TRUE(Run(keys, [&] { outcome = ReadBackSavedCourse(); }));
    EXPECT_EQ(outcome, first >= 0 ? RestoreOutcome::kLoaded : RestoreOutcome::kNothing);
    if (first >= 0) {
      EXPECT_EQ(game.bothPlaying, c.pair ? 1 : 0);
      EXPECT_STREQ(game.players[0].name, first == 0 ? "Anna" : "Boris");
      EXPECT_EQ(game.gameState.week, c.week[first]);
    }
    CloseIfOpen(1);
  }
}

TEST_F(HangupSaveTest, AnImageOfTheWrongSizeOrTagSavesNothing) {
  Course(false);
  EXPECT_FALSE(Run("", [] { PlayCourse(); }));
  std::vector<uint8_t> image = HangupImage();
  ASSERT_EQ(image.size(), kHangupImageBytes);
  std::vector<uint8_t> shorter(image.begin(), image.end() - 1), retagged = image;
  retagged[0] ^= 1;
  for (const std::vector<uint8_t>* bad : {&shorter, &retagged}) {
    bool taken = true;
    ASSERT_TRUE(Run("", [&] { taken = SaveCourseFromHangupImage(bad->data(), bad->size()); }));
    EXPECT_FALSE(taken);
    EXPECT_FALSE(FileExists("ZLAT1.SAV"));
  }
}

TEST_F(HangupSaveTest, OutsideACourseNothingIsWritten) {
  Course(false);
  const std::string catalogue = ReadFile("PLAYER.DAT");
  NoteResumePoint();
  EXPECT_TRUE(HangupImage().empty());
  ASSERT_TRUE(Run("", [] { SaveCourseOnHangup(); }));
  EXPECT_FALSE(FileExists("ZLAT1.SAV"));
  EXPECT_EQ(ReadFile("PLAYER.DAT"), catalogue);
}

}  // namespace
