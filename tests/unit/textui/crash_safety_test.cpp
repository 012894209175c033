// The game killed (SIGKILL) at random moments while it saves a course, rewrites
// catalogue records or writes the parameters: what it was writing is afterwards the
// old or the new version, whole, and everything else is untouched. Killed while it
// restores, saves and gives up courses: the next start finds every course reachable
// from the menu or cleanly gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "core/cp866.h"
#include "core/game.h"
#include "core/records.h"
#include "game/main_menu.h"
#include "players/catalogue.h"
#include "players/game_parameters.h"
#include "players/saved_games.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/replay_util.h"
#include "textui/rfile.h"

namespace {

using CrashSafetyTest = DialogTest;

constexpr int kKills = 40;

// Kills of the course cycle in the normal run; ZV_CRASH_KILLS asks for more.
int CourseKills() {
  const char* n = std::getenv("ZV_CRASH_KILLS");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 400;
}

// Runs work(0), work(1), work(2)... in a child, which says when its first round is done;
// kills it at a random moment after that, within `spread` microseconds, and returns.
template <class Work>
void KillDuring(std::mt19937& random, Work work, unsigned spread = 3000) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    for (unsigned round = 0;; ++round) {
      work(round);
      if (round == 0) {
        if (write(ready[1], "r", 1) != 1) _exit(2);
        close(ready[1]);
      }
    }
  }
  close(ready[1]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  usleep(std::uniform_int_distribution<unsigned>(0, spread)(random));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
}

std::string SaveImage() {
  uint8_t player[kPlayerRecordBytes], market[kGameStateBytes], params[kSessionParamsBytes];
  Encode(game.players[0], player);
  Encode(game.gameState, market);
  Encode(game.params, params);
  return std::string(reinterpret_cast<char*>(player), sizeof player) +
         std::string(reinterpret_cast<char*>(market), sizeof market) +
         std::string(reinterpret_cast<char*>(params), sizeof params);
}

void SetCourse(unsigned version) {
  game.players[0].catalogueSlot = 4;
  game.players[0].cash = 1000.0 + version;
  game.gameState.week = static_cast<int16_t>(20 + version);
}

CatalogueEntry Version(int slot, unsigned version) {
  CatalogueEntry e = CataloguePlayer("Игрок" + std::to_string(slot), 'N');
  e.initial[0] = static_cast<int32_t>(slot * 1000 + version);
  return e;
}

// One round of a player's courses: restored when one is saved, else begun anew (which
// gives up any saved course), played a little and saved; every third round the saved
// course is given up again as a new course does. The cash tells the rounds apart.
void CourseRound(unsigned round) {
  OpenCatalogue();
  game.mainMenuItem = 1;
  if (game.slotSaved[4] != 'Y' || ReadBackSavedCourse() != RestoreOutcome::kLoaded) {
    ForgetSavedCourse(4);
    rfile('c', 1);
    game.players[0] = PlayerRecord{};
    std::strcpy(game.players[0].name, "Анна"_cp);
    game.players[0].catalogueSlot = 4;
    game.players[0].startCapital = 7500;
    game.gameState = GameState{};
  }
  game.bothPlaying = 0;
  game.playerCount = 1;
  game.currentPlayer = 0;
  game.players[0].cash = 1000.0 + round;
  game.players[0].capital = 1000.0 + round;
  game.gameState.week = static_cast<int16_t>(14 + round % 70);
  if (SaveGame()) UpdateHistory(true);
  if (round % 3 == 2) {
    OpenCatalogue();
    ForgetSavedCourse(4);
    rfile('c', 1);
  }
}

}  // namespace

// Kills while courses are restored, saved and given up; after each, the next start of
// the main menu finds Anna's course either saved and to be taken up with the history
// entry it was saved with, or gone with its flag, and no half-written file.
TEST_F(CrashSafetyTest, KilledWhileCoursesComeAndGoLeavesEveryCourseReachableOrGone) {
  std::mt19937 random(std::random_device{}());
  const std::string before =
      CatalogueImage({{2, CataloguePlayer("Борис")}, {4, CataloguePlayer("Анна")}});
  WriteFile("PLAYER.DAT", before);
  // How long one round takes here, so that the kills spread over a few rounds.
  const auto start = std::chrono::steady_clock::now();
  CourseRound(0);
  const auto round = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  const unsigned spread = static_cast<unsigned>(std::max<long long>(3 * round.count(), 200));
  int saved = 0;
  const int kills = CourseKills();
  for (int k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    ResetWorld();
    KillDuring(random, CourseRound, spread);
    ResetWorld();
    ASSERT_TRUE(Run("{Esc}{Enter}", [] { MainMenu(); }));  // the next start, and leaving
    for (int slot = 1; slot <= 9; ++slot)
      EXPECT_FALSE(FileExists("ZLAT" + std::to_string(slot) + ".NEW")) << slot;
    const std::string cat = ReadFile("PLAYER.DAT");
    ASSERT_EQ(cat.size(), before.size());
    EXPECT_EQ(cat.substr(0, 3 * kCatalogueEntryBytes), before.substr(0, 3 * kCatalogueEntryBytes));
    const CatalogueEntry anna = CatalogueRecordOf(cat, 4);
    EXPECT_EQ(CatalogueName(anna), "Анна");
    if (anna.savedFlag != 'Y') {
      EXPECT_EQ(anna.savedFlag, 'N');
      EXPECT_FALSE(FileExists("ZLAT4.SAV")) << "a saved course the menu cannot reach";
      continue;
    }
    ++saved;
    // Taken up as the menu would, in debug mode so that the next round finds it again.
    OpenCatalogue();
    game.mainMenuItem = 1;
    game.debugMode = true;
    RestoreOutcome outcome = RestoreOutcome::kNothing;
    ASSERT_TRUE(Run("", [&] { outcome = ReadBackSavedCourse(); }));
    ASSERT_EQ(outcome, RestoreOutcome::kLoaded);
    EXPECT_STREQ(game.players[0].name, "Анна"_cp);
    EXPECT_GE(game.players[0].cash, 1000.0);
    EXPECT_EQ(anna.week[0], game.gameState.week) << "the history entry is the saved course's";
    EXPECT_EQ(anna.final[0], static_cast<int32_t>(game.players[0].capital));
  }
  // Both ends were met often enough to mean something.
  EXPECT_GT(saved, 0);
  EXPECT_LT(saved, kills);
}

TEST_F(CrashSafetyTest, KilledWhileSavingLeavesTheOldOrTheNewCourse) {
  std::mt19937 random(std::random_device{}());
  SetCourse(0);
  const std::string old = SaveImage();
  SetCourse(1);
  const std::string fresh = SaveImage();
  for (int k = 0; k < kKills; ++k) {
    WriteFile("ZLAT4.SAV", old);
    KillDuring(random, [](unsigned round) {
      SetCourse(round % 2 ? 0 : 1);
      SaveGame();
    });
    std::string after = ReadFile("ZLAT4.SAV");
    EXPECT_TRUE(after == old || after == fresh) << "kill " << k << ": " << after.size() << " bytes";
  }
}

TEST_F(CrashSafetyTest, KilledWhileWritingTheCatalogueKeepsEveryRecordWhole) {
  std::mt19937 random(std::random_device{}());
  for (int k = 0; k < kKills; ++k) {
    // Half the kills fall into the first run's creation of the file.
    if (k % 2) {
      unlink("PLAYER.DAT");
    } else {
      WriteFile("PLAYER.DAT",
                CatalogueImage({{1, Version(1, 0)}, {5, Version(5, 0)}, {9, Version(9, 0)}}));
    }
    const std::string before = ReadFile("PLAYER.DAT");
    KillDuring(random, [](unsigned round) {
      rfile('c', 1);
      OpenCatalogue();
      for (int slot : {1, 5, 9}) WriteCatalogueRecord(slot, Version(slot, round % 2 ? 0 : 1));
    });
    const std::string after = ReadFile("PLAYER.DAT");
    ASSERT_EQ(after.size() % kCatalogueEntryBytes, 0u) << "kill " << k;
    for (int slot = 1; slot <= static_cast<int>(after.size() / kCatalogueEntryBytes); ++slot) {
      const std::string rec = after.substr((slot - 1) * kCatalogueEntryBytes, kCatalogueEntryBytes);
      if (slot == 1 || slot == 5 || slot == 9) {
        const CatalogueEntry e = CatalogueRecordOf(after, slot);
        const bool whole = e.initial[0] == slot * 1000 || e.initial[0] == slot * 1000 + 1;
        const bool free =
            e.savedFlag == ' ' && rec == CatalogueImage({}).substr(0, kCatalogueEntryBytes);
        EXPECT_TRUE(whole || (free && before.empty())) << "kill " << k << " slot " << slot;
      } else if (!before.empty()) {
        EXPECT_TRUE(rec == before.substr((slot - 1) * kCatalogueEntryBytes, kCatalogueEntryBytes))
            << "kill " << k << " slot " << slot;
      }
    }
    if (!before.empty()) {
      EXPECT_EQ(after.size(), before.size());
    }
  }
}

TEST_F(CrashSafetyTest, KilledWhileWritingTheParametersLeavesTheOldOrTheNewValues) {
  std::mt19937 random(std::random_device{}());
  const SessionParams values[2] = {{0.1f, 0.1f, 0.1f, 0.1f, 1, 1, 1, 1},
                                   {0.2f, 0.3f, 0.4f, 0.5f, 0, 0, 0, 0}};
  for (int k = 0; k < kKills; ++k) {
    game.params = values[0];
    WriteGameParameters();
    KillDuring(random, [&](unsigned round) {
      game.params = values[round % 2 ? 0 : 1];
      WriteGameParameters();
    });
    const std::string after = ReadFile("SESSION.VAR");
    ASSERT_EQ(after.size(), static_cast<size_t>(kSessionParamsBytes)) << "kill " << k;
    SessionParams p;
    Decode(reinterpret_cast<const uint8_t*>(after.data()), p);
    EXPECT_TRUE(std::memcmp(&p, &values[0], sizeof p) == 0 ||
                std::memcmp(&p, &values[1], sizeof p) == 0)
        << "kill " << k;
  }
}
