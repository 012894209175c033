// A new course chosen in the main menu builds its market from the seed that rnd.rnd
// gives this run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp866.h"
#include "core/game.h"
#include "core/records.h"
#include "game/main_menu.h"
#include "market/market_init.h"
#include "market/random.h"
#include "players/saved_games.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/replay_util.h"

namespace {

using NewCourseTest = DialogTest;

std::string OnePlayerCatalogue() {
  std::string out;
  for (int slot = 1; slot <= 9; ++slot) {
    CatalogueEntry e;
    if (slot == 1) {
      std::string name = "Анна"_cp;
      name.copy(e.name, name.size());
      e.savedFlag = 'N';
    }
    uint8_t image[kCatalogueEntryBytes];
    Encode(e, image);
    out.append(reinterpret_cast<char*>(image), sizeof image);
  }
  return out;
}

std::vector<uint8_t> Image(const GameState& s) {
  std::vector<uint8_t> b(kGameStateBytes);
  Encode(s, b.data());
  return b;
}

}  // namespace

TEST_F(NewCourseTest, BuildsItsMarketFromTheSeedFile) {
  ASSERT_TRUE(HaveGameData());
  CopyGameData(dir);
  const std::string seedFiles[] = {std::string("\x05\x00\x07\x00", 4),
                                   std::string("\x06\x00\x07\x00", 4)};
  std::vector<std::vector<uint8_t>> courses;
  for (const std::string& counters : seedFiles) {
    ResetWorld();
    WriteFile("PLAYER.DAT", OnePlayerCatalogue());
    WriteFile("rnd.rnd", counters);
    // The first item, the only player, the first status; the course ends at once or
    // waits for keys, either way after its market was built.
    EXPECT_FALSE(Run("{Enter}{Enter}{Enter}", [] { MainMenu(); }));
    EXPECT_TRUE(pendingKeys.empty());
    const GameState course = game.gameState;
    courses.push_back(Image(course));

    // The market the game builds from the same seed file, made directly.
    ResetWorld();
    WriteFile("rnd.rnd", counters);
    SeedRandom();
    InitMarket();
    EXPECT_EQ(std::vector<uint16_t>(&course.priceTable[0][0], &course.priceTable[0][0] + 92 * 21),
              std::vector<uint16_t>(&game.gameState.priceTable[0][0],
                                    &game.gameState.priceTable[0][0] + 92 * 21));
    for (int s = 1; s <= 15; ++s) EXPECT_NE(course.priceTable[13][s], 0) << s;
    EXPECT_EQ(course.newsCount, game.gameState.newsCount);
  }
  EXPECT_NE(courses[0], courses[1]) << "another seed file, another course";
}

// A scenario file found damaged while the market is built ends the program before
// anything was given up: the chosen player's saved course and its flag stay.
TEST_F(NewCourseTest, DamagedScenarioFileCostsNoSavedCourse) {
  ASSERT_TRUE(HaveGameData());
  for (const char* damaged : {"COMMON", "INDUST", "STOCKS"}) {
    SCOPED_TRACE(damaged);
    CopyGameData(dir);
    ResetWorld();
    WriteFile(damaged, "\xff");
    WriteFile("PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна", 'Y')}}));
    const std::string course(kSaveFileBytes, '\x11');
    WriteFile("ZLAT1.SAV", course);
    int code = -1;
    try {
      Run("{Enter}{Enter}{Enter}", [] { MainMenu(); });
    } catch (const ProgramEnded& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(ScreenText(1, 1, 25) + ScreenText(1, 26, 6),
              "Повреждён файл сценариев " + std::string(damaged));
    EXPECT_TRUE(ReadFile("ZLAT1.SAV") == course) << "the saved course was lost";
    EXPECT_EQ(CatalogueRecordOf(ReadFile("PLAYER.DAT"), 1).savedFlag, 'Y');
  }
}
