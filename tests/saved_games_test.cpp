// Saving and reading back a course: the free-space test, a save that fails midway,
// the blocks read back byte for byte, the partner question, missing and short files,
// debug mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/records.h"
#include "players/catalogue.h"
#include "players/saved_games.h"
#include "tests/dialog_fixture.h"
#include "tests/replay_util.h"
#include "textui/pc.h"
#include "textui/rfile.h"

namespace {

// What the installed backend reports as free disk space. It is a global that outlives a test, so
// SetUp brings it back to 1 GiB; the free-space test leaves it at 6963.
uint32_t freeBytes = 0;
uint32_t FreeBytes() { return freeBytes; }

// Encodes a record into the bytes a save file holds, so that a whole record is compared in one
// check. The images of player, market and parameters joined in this order make up the file.
std::string Image(const PlayerRecord& p) {
  uint8_t b[kPlayerRecordBytes];
  Encode(p, b);
  return std::string(reinterpret_cast<char*>(b), sizeof b);
}
std::string Image(const GameState& g) {
  uint8_t b[kGameStateBytes];
  Encode(g, b);
  return std::string(reinterpret_cast<char*>(b), sizeof b);
}
std::string Image(const SessionParams& s) {
  uint8_t b[kSessionParamsBytes];
  Encode(s, b);
  return std::string(reinterpret_cast<char*>(b), sizeof b);
}

// Records whose every field holds a value of its own, so that a field moved to the
// wrong place or lost shows.
PlayerRecord SomePlayer(const char* name, int slot, double base) {
  PlayerRecord p;
  // strncpy fills what is left of the 14 bytes with zeros: "Anna" is followed by ten of them, so
  // equal names give equal images.
  std::strncpy(p.name, name, 14);
  p.status = 2;
  p.catalogueSlot = static_cast<uint8_t>(slot);
  for (int i = 0; i < 3; ++i) {
    Position& pos = p.positions[i];
    pos.kind = static_cast<uint8_t>(i + 1);
    pos.stock = static_cast<uint8_t>(3 * i + 2);
    pos.strike = static_cast<float>(base / 1000 + i);
    pos.quantity = 100 * (i + 1);
    pos.unitCost = 12.5f + static_cast<float>(i);
    pos.expiryWeek = static_cast<uint8_t>(40 + i);
    pos.marginLoan = 250.25f * static_cast<float>(i);
  }
  p.startCapital = base;
  p.bestCapital = base * 1.5;
  p.cash = base / 3;
  // The cast drops the fraction before the week is added: with a base of 12345.5, week 1 holds
  // 12346 and week 91 holds 12436.
  for (int w = 1; w <= 91; ++w) p.capitalHistory[w] = static_cast<int32_t>(base) + w;
  p.lastWeekCapital = base + 1.25;
  p.monthStartCash = base - 2.5;
  p.monthInterestPaid = 3.75;
  p.monthInterestEarned = 4.5;
  p.capital = base + 7.125;
  p.weekInterestPaid = 0.875;
  p.weekInterestEarned = 1.0625;
  return p;
}

// The drive is a parameter because it is the one market field that a restore does not take from
// the file.
GameState SomeMarket(int16_t drive) {
  GameState g;
  // The factor 21 is the number of columns, so no two cells are equal: week 1 ends at 1041 in
  // column 20 and week 2 starts at 1042 in column 0. The largest value, 2931, fits in 16 bits.
  for (int w = 1; w <= 91; ++w)
    for (int c = 0; c <= 20; ++c) g.priceTable[w][c] = static_cast<uint16_t>(1000 + 21 * w + c);
  g.week = 37;
  for (int s = 1; s <= 15; ++s) g.quotes[s] = Quote{0, 50.0 + s, 30.0 + s, 40.0 + s, 41.0 + s};
  g.newsCount = 3;
  for (int n = 1; n <= 3; ++n) g.news[n] = NewsItem{static_cast<int16_t>(n), static_cast<int16_t>(20 + n), 5, 121};
  g.dataDrive = drive;
  return g;
}

// Called before a restore, so that a player found afterwards can only have come from the save
// file.
void ClearPlayers() {
  static const PlayerRecord empty;
  game.players[0] = empty;
  game.players[1] = empty;
}

SessionParams SomeParams() {
  SessionParams s;
  s.marginRate = 0.1f;
  s.depositRate = 0.05f;
  s.commissionRate = 0.02f;
  s.taxRate = 0.3f;
  s.showJournal = 1;
  return s;
}

class SavedGamesTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Backend b;
    b.diskFree = FreeBytes;
    InstallKeyFeed(b);
    freeBytes = 1u << 30;
  }
  // PLAYER.DAT with the given players, opened as the main menu has it, with the
  // restore item chosen.
  void Catalogue(const std::vector<std::pair<int, CatalogueEntry>>& players) {
    WriteFile("PLAYER.DAT", CatalogueImage(players));
    OpenCatalogue();
    game.mainMenuItem = 1;
  }
  // Builds a save file without SaveGame, so the restore tests do not depend on it. The blocks must
  // stand in this order, the one the first save test expects of SaveGame.
  static void WriteSave(int slot, const PlayerRecord& p, const GameState& g, const SessionParams& s) {
    WriteFile("ZLAT" + std::to_string(slot) + ".SAV", Image(p) + Image(g) + Image(s));
  }
  // Entries with the same nonzero pair number are partners; with the default 0 no partner question
  // is expected. Week 37 agrees with SomeMarket.
  static CatalogueEntry Saved(const char* name, int pair = 0) {
    CatalogueEntry e = CataloguePlayer(name, 'Y');
    e.pairNumber = static_cast<uint8_t>(pair);
    e.week[0] = 37;
    return e;
  }
  // Reads the flag from the file on disk, not from memory, so it shows that the restore really
  // wrote it.
  static char Flag(int slot) { return static_cast<char>(CatalogueRecordOf(ReadFile("PLAYER.DAT"), slot).savedFlag); }
};

TEST_F(SavedGamesTest, SaveNeedsRoomForThePlayerAndMarketBlocksOnly) {
  game.players[0] = SomePlayer("Anna", 4, 12345.5);
  game.gameState = SomeMarket(3);
  game.params = SomeParams();
  struct Case {
    uint32_t free;
    bool saved;
  };
  // One byte decides between refusal and saving, although the saved file holds the session
  // parameters as well. The refused case must come first: after the other one ZLAT4.SAV would
  // exist and the check for its absence would fail.
  for (Case c : {Case{6962, false}, Case{6963, true}}) {
    SCOPED_TRACE(c.free);
    freeBytes = c.free;
    bool result = true;
    // The refusal waits for a key at its message, and "x" supplies it; a successful save asks for
    // none.
    ASSERT_TRUE(Run(c.saved ? "" : "x", [&] { result = SaveGame(); }));
    EXPECT_EQ(result, c.saved);
    if (!c.saved) {
      EXPECT_EQ(ScreenText(13, 27, 30, atWait), "   Увы! Нет места на диске    ");
      EXPECT_EQ(bells, 1);
      EXPECT_FALSE(FileExists("ZLAT4.SAV"));
    } else {
      EXPECT_EQ(ScreenText(11, 31, 22), "Сохранение курса игры ");
      EXPECT_EQ(ReadFile("ZLAT4.SAV"), Image(game.players[0]) + Image(game.gameState) + Image(game.params));
    }
  }
}

TEST_F(SavedGamesTest, SaveFailingAfterItsFirstBlockKeepsThePreviousSavedCourse) {
  game.players[0] = SomePlayer("Anna", 4, 12345.5);
  game.gameState = SomeMarket(3);
  // Filler that no encoded course here equals, so any write to the old file would show.
  const std::string previous(kSaveFileBytes, 'o');
  WriteFile("ZLAT4.SAV", previous);
  // The file system refuses to let any file grow past 1 KiB: the player's block fits,
  // the market's does not.
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays, which lets an ordinary user raise the
  // soft one again afterwards.
  small.rlim_cur = 1024;
  // A write beyond the limit raises SIGXFSZ, which by default kills the process. Ignored, it lets
  // the write fail with an error that SaveGame can see.
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool result = true;
  bool ran = Run("x", [&] { result = SaveGame(); });
  // Limit and handler are put back before the result of Run is checked, because a failed ASSERT
  // leaves the test at once and the limit would then bind every later test in the process.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(ran);
  EXPECT_FALSE(result);
  EXPECT_EQ(ScreenText(13, 27, 30, atWait), "   Увы! Нет места на диске    ");
  EXPECT_EQ(ReadFile("ZLAT4.SAV"), previous);
  EXPECT_FALSE(FileExists("ZLAT4.NEW"));
}

TEST_F(SavedGamesTest, SaveFileThatCannotBeCreatedEndsTheProgram) {
  game.players[0] = SomePlayer("Anna", 4, 1);
  const std::string previous(kSaveFileBytes, 'o');
  WriteFile("ZLAT4.SAV", previous);
  std::filesystem::create_directory("ZLAT4.NEW");  // nothing can be created under its name
  // No exit code the test accepts, so a SaveGame that returns normally fails the check below.
  int code = -1;
  try {
    Run("", [] { SaveGame(); });
  } catch (const ProgramEnded& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 1);
  // The message names the save file, although it is ZLAT4.NEW that cannot be created.
  EXPECT_EQ(ScreenText(23, 1, 23), "   ОШИБКА !   ZLAT4.SAV");
  EXPECT_EQ(ReadFile("ZLAT4.SAV"), previous);
}

TEST_F(SavedGamesTest, SavedCourseReadsBackByteForByteExceptTheDrive) {
  PlayerRecord anna = SomePlayer("Anna", 4, 12345.5);
  GameState market = SomeMarket(3);
  SessionParams params = SomeParams();
  game.players[0] = anna;
  game.gameState = market;
  game.params = params;
  ASSERT_TRUE(Run("", [] { EXPECT_TRUE(SaveGame()); }));

  ClearPlayers();
  game.gameState = SomeMarket(0);
  game.params = SessionParams();
  // Three different drives tell the sources apart: the file holds 3, memory holds 0, and the
  // expected 5 can only come from savedDrive.
  game.savedDrive = 5;
  Catalogue({{4, Saved("Anna")}});
  RestoreOutcome outcome = RestoreOutcome::kNothing;
  ASSERT_TRUE(Run("", [&] { outcome = ReadBackSavedCourse(); }));
  EXPECT_EQ(outcome, RestoreOutcome::kLoaded);
  EXPECT_EQ(ScreenText(12, 26, 24), "Вызов сохраненной игры..");
  EXPECT_EQ(game.bothPlaying, 0);
  EXPECT_EQ(Image(game.players[0]), Image(anna));
  EXPECT_EQ(Image(game.params), Image(params));
  // The expected market is the saved one with just the drive replaced, so the image comparison
  // still covers every other encoded field.
  market.dataDrive = 5;
  EXPECT_EQ(Image(game.gameState), Image(market));
  // Used up: the file is gone and the flag says so.
  EXPECT_FALSE(FileExists("ZLAT4.SAV"));
  EXPECT_EQ(Flag(4), 'N');
}

TEST_F(SavedGamesTest, PartnerQuestionDecidesBetweenThePairAndOnePlayer) {
  const PlayerRecord anna = SomePlayer("Anna", 2, 1000.5), boris = SomePlayer("Boris", 5, 2000.25);
  const GameState market = SomeMarket(9);
  const SessionParams params = SomeParams();
  struct Case {
    std::string keys;
    RestoreOutcome outcome;
    int bothPlaying;
  };
  // With a single saved course the restore needs no key. Here two are saved: {Enter} leads to
  // Anna's course, then Y, N or {Esc} answers the question about Boris. Only Y loads both players.
  const Case cases[] = {{"{Enter}Y", RestoreOutcome::kLoaded, 1},
                        {"{Enter}N", RestoreOutcome::kLoaded, 0},
                        {"{Enter}{Esc}", RestoreOutcome::kCancelled, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A load deletes the files it used and turns their flags to 'N', so each case writes both
    // files and the catalogue afresh.
    WriteSave(2, anna, market, params);
    WriteSave(5, boris, market, params);
    Catalogue({{2, Saved("Anna", 2)}, {3, CataloguePlayer("Vera")}, {5, Saved("Boris", 2)}});
    ClearPlayers();
    game.savedDrive = 3;
    RestoreOutcome outcome = RestoreOutcome::kNothing;
    ASSERT_TRUE(Run(c.keys, [&] { outcome = ReadBackSavedCourse(); }));
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(game.bothPlaying, c.bothPlaying);
    // Cancelling must use up nothing: Anna's file and flag stay, and the branch for bothPlaying
    // below checks the same for Boris.
    if (outcome == RestoreOutcome::kCancelled) {
      EXPECT_TRUE(FileExists("ZLAT2.SAV"));
      EXPECT_EQ(Flag(2), 'Y');
    } else {
      EXPECT_EQ(Image(game.players[0]), Image(anna));
      EXPECT_FALSE(FileExists("ZLAT2.SAV"));
      EXPECT_EQ(Flag(2), 'N');
    }
    if (c.bothPlaying) {
      EXPECT_EQ(Image(game.players[1]), Image(boris));
      EXPECT_FALSE(FileExists("ZLAT5.SAV"));
      EXPECT_EQ(Flag(5), 'N');
    } else {
      // The partner's saved course stays for a restore of its own.
      EXPECT_TRUE(FileExists("ZLAT5.SAV"));
      EXPECT_EQ(Flag(5), 'Y');
    }
    rfile('c', 1);  // the catalogue, opened again by the next case
  }
}

TEST_F(SavedGamesTest, PartnerQuestionNamesThePartnerInItsWindow) {
  WriteSave(2, SomePlayer("Anna", 2, 1), SomeMarket(3), SomeParams());
  WriteSave(5, SomePlayer("Boris", 5, 2), SomeMarket(3), SomeParams());
  Catalogue({{2, Saved("Anna", 7)}, {5, Saved("Boris", 7)}});
  // {Esc} comes at the question itself, so the checks on atWait see its window while it is still
  // open.
  ASSERT_TRUE(Run("{Enter}{Esc}", [] { ReadBackSavedCourse(); }));
  EXPECT_EQ(ScreenText(17, 34, 13, atWait), "  Вы хотите  ");
  EXPECT_EQ(ScreenText(18, 34, 13, atWait), "играть против");
  EXPECT_EQ(ScreenText(19, 39, 5, atWait), "Boris");
  EXPECT_EQ(ScreenText(20, 38, 6, atWait), "снова?");
  EXPECT_EQ(ScreenText(22, 38, 7, atWait), "Да  Нет");
  // Opposite corners of the frame: row 16, column 31 and row 23, column 50, a window of 20 columns
  // by 8 rows.
  EXPECT_EQ(ScreenText(16, 31, 1, atWait), "╔");
  EXPECT_EQ(ScreenText(23, 50, 1, atWait), "╝");
}

// Missing (-1), short, and whole but unreadable (-2; only where permissions bind:
// the superuser reads anything).
TEST_F(SavedGamesTest, MissingShortOrUnreadableSavedCourseOnlyClearsTheFlag) {
  // The short file lacks a single byte, the closest a wrong size can come to a whole course.
  for (long size : {-1L, static_cast<long>(kSaveFileBytes) - 1, -2L}) {
    SCOPED_TRACE(size);
    if (size == -2 && geteuid() == 0) continue;
    if (size >= 0) WriteFile("ZLAT3.SAV", std::string(static_cast<size_t>(size), 's'));
    if (size == -2) {
      WriteFile("ZLAT3.SAV", std::string(kSaveFileBytes, 's'));
      chmod("ZLAT3.SAV", 0);
    }
    Catalogue({{3, Saved("Vera")}});
    // A week that SomeMarket does not use, set after the catalogue is opened; it must survive the
    // failed restore.
    game.gameState.week = 42;
    // Starts at the outcome that would be wrong here, so kNothing has to come from the call.
    RestoreOutcome outcome = RestoreOutcome::kLoaded;
    ASSERT_TRUE(Run("", [&] { outcome = ReadBackSavedCourse(); }));
    EXPECT_EQ(outcome, RestoreOutcome::kNothing);
    EXPECT_EQ(game.gameState.week, 42);  // nothing loaded
    EXPECT_EQ(Flag(3), 'N');
    // The flag is kept twice, in the catalogue file and in memory, and both copies must be
    // cleared.
    EXPECT_EQ(game.slotSaved[3], 'N');
    EXPECT_EQ(FileExists("ZLAT3.SAV"), size != -1);  // nor deleted
    if (size == -2) std::remove("ZLAT3.SAV");
    rfile('c', 1);  // the catalogue, opened again by the next case
  }
}

TEST_F(SavedGamesTest, DebugModeKeepsTheFileAndTheFlagAtRestore) {
  const PlayerRecord anna = SomePlayer("Anna", 6, 999);
  WriteSave(6, anna, SomeMarket(3), SomeParams());
  // Taken before the restore, to show afterwards that the file was neither deleted nor rewritten.
  // Without debug mode the same restore removes it and sets the flag to 'N'.
  const std::string file = ReadFile("ZLAT6.SAV");
  Catalogue({{6, Saved("Anna")}});
  game.debugMode = true;
  ASSERT_TRUE(Run("", [] { EXPECT_EQ(ReadBackSavedCourse(), RestoreOutcome::kLoaded); }));
  EXPECT_EQ(Image(game.players[0]), Image(anna));
  EXPECT_EQ(ReadFile("ZLAT6.SAV"), file);
  EXPECT_EQ(Flag(6), 'Y');
}

}  // namespace
