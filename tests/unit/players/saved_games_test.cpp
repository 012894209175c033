// Saving and reading back a course: the free-space test, a save that fails midway,
// the blocks read back byte for byte, the partner question, missing and short files,
// debug mode.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/records.h"
#include "game/main_menu.h"
#include "players/catalogue.h"
#include "players/saved_games.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/replay_util.h"
#include "textui/pc.h"
#include "textui/rfile.h"

namespace {

uint32_t freeBytes = 0;
uint32_t FreeBytes() { return freeBytes; }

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

GameState SomeMarket(int16_t drive) {
  GameState g;
  for (int w = 1; w <= 91; ++w)
    for (int c = 0; c <= 20; ++c) g.priceTable[w][c] = static_cast<uint16_t>(1000 + 21 * w + c);
  g.week = 37;
  for (int s = 1; s <= 15; ++s) g.quotes[s] = Quote{0, 50.0 + s, 30.0 + s, 40.0 + s, 41.0 + s};
  g.newsCount = 3;
  for (int n = 1; n <= 3; ++n)
    g.news[n] = NewsItem{static_cast<int16_t>(n), static_cast<int16_t>(20 + n), 5, 121};
  g.dataDrive = drive;
  return g;
}

// The scratch directory handed to the user nobody, who then runs the rest of the child:
// the superuser reads and writes whatever the permissions say. Empty when done or not
// needed; otherwise why it could not be done, after a "!".
std::string BecomeNobody() {
  if (geteuid() != 0) return "";
  const passwd* pw = getpwnam("nobody");
  if (!pw) return "!there is no user nobody";
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (chown(e.path().c_str(), pw->pw_uid, pw->pw_gid) != 0)
      return "!cannot hand " + e.path().string() + " to nobody";
  if (chown(".", pw->pw_uid, pw->pw_gid) != 0)
    return "!cannot hand the scratch directory to nobody";
  if (setgroups(0, nullptr) != 0 || setgid(pw->pw_gid) != 0 || setuid(pw->pw_uid) != 0)
    return "!cannot become nobody";
  if (access(".", R_OK | W_OK | X_OK) != 0) return "!nobody cannot reach the scratch directory";
  return "";
}

// Runs f in a child process, as nobody when the tests run as the superuser, and returns
// the text f returned (or, after a "!", why it could not run).
std::string AsNobody(const std::function<std::string()>& f) {
  int out[2];
  if (pipe(out) != 0) return "!no pipe";
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) return "!no child process";
  if (child == 0) {
    close(out[0]);
    std::string result = BecomeNobody();
    if (result.empty()) {
      try {
        result = f();
      } catch (const OutOfKeys&) {
        result = "wanted more keys";
      } catch (const ProgramEnded& e) {
        result = "the program ended with " + std::to_string(e.code);
      }
    }
    for (size_t done = 0; done < result.size();) {
      ssize_t n = write(out[1], result.data() + done, result.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(out[1]);
  std::string result;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "!the child process died";
  return result;
}

// "shown" when the message window's line (row 13) held the text at the last key wait,
// else what it held.
std::string Shown(const std::string& text) {
  const std::string line = ScreenText(13, 1, 80, atWait);
  return line.find(text) != std::string::npos ? "shown" : line;
}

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
  static void WriteSave(int slot, const PlayerRecord& p, const GameState& g,
                        const SessionParams& s) {
    WriteFile("ZLAT" + std::to_string(slot) + ".SAV", Image(p) + Image(g) + Image(s));
  }
  static CatalogueEntry Saved(const char* name, int pair = 0) {
    CatalogueEntry e = CataloguePlayer(name, 'Y');
    e.pairNumber = static_cast<uint8_t>(pair);
    e.week[0] = 37;
    return e;
  }
  static char Flag(int slot) {
    return static_cast<char>(CatalogueRecordOf(ReadFile("PLAYER.DAT"), slot).savedFlag);
  }
};

TEST_F(SavedGamesTest, SaveNeedsRoomForThePlayerAndMarketBlocksOnly) {
  game.players[0] = SomePlayer("Anna", 4, 12345.5);
  game.gameState = SomeMarket(3);
  game.params = SomeParams();
  struct Case {
    uint32_t free;
    bool saved;
  };
  for (Case c : {Case{6962, false}, Case{6963, true}}) {
    SCOPED_TRACE(c.free);
    freeBytes = c.free;
    bool result = true;
    ASSERT_TRUE(Run(c.saved ? "" : "x", [&] { result = SaveGame(); }));
    EXPECT_EQ(result, c.saved);
    if (!c.saved) {
      EXPECT_EQ(ScreenText(13, 27, 30, atWait), "   Увы! Нет места на диске    ");
      EXPECT_EQ(bells, 1);
      EXPECT_FALSE(FileExists("ZLAT4.SAV"));
    } else {
      EXPECT_EQ(ScreenText(11, 31, 22), "Сохранение курса игры ");
      EXPECT_EQ(ReadFile("ZLAT4.SAV"),
                Image(game.players[0]) + Image(game.gameState) + Image(game.params));
    }
  }
}

TEST_F(SavedGamesTest, SaveFailingAfterItsFirstBlockKeepsThePreviousSavedCourse) {
  game.players[0] = SomePlayer("Anna", 4, 12345.5);
  game.gameState = SomeMarket(3);
  const std::string previous(kSaveFileBytes, 'o');
  WriteFile("ZLAT4.SAV", previous);
  // The file system refuses to let any file grow past 1 KiB: the player's block fits,
  // the market's does not.
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 1024;
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool result = true;
  bool ran = Run("x", [&] { result = SaveGame(); });
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(ran);
  EXPECT_FALSE(result);
  EXPECT_EQ(ScreenText(13, 27, 30, atWait), "   Увы! Нет места на диске    ");
  EXPECT_EQ(ReadFile("ZLAT4.SAV"), previous);
  EXPECT_FALSE(FileExists("ZLAT4.NEW"));
}

// The game would end here, and with it the course the restore had used up: the player
// is told in a window, stays in the course, and may try again.
TEST_F(SavedGamesTest, SaveFileThatCannotBeCreatedIsReportedAndThePlayerStays) {
  struct Case {
    const char* what;
    std::function<void()> spoil, mend;
    bool saved;  // the first try goes through
  };
  const Case cases[] = {
      {"ZLAT4.NEW is a directory", [] { std::filesystem::create_directory("ZLAT4.NEW"); },
       [] { std::filesystem::remove("ZLAT4.NEW"); }, false},
      {"the game directory is read-only", [] { chmod(".", 0555); }, [] { chmod(".", 0755); },
       false},
      {"an earlier ZLAT4.NEW cannot be written",
       [] {
         WriteFile("ZLAT4.NEW", "old");
         chmod("ZLAT4.NEW", 0444);
       },
       [] {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string previous(kSaveFileBytes, 'o');
    WriteFile("ZLAT4.SAV", previous);
    std::string report = AsNobody([&] {
      game.players[0] = SomePlayer("Anna", 4, 1);
      game.gameState = SomeMarket(3);
      c.spoil();
      std::string first;
      if (c.saved) {
        QueueKeys("");
        first = SaveGame() ? "saved" : "not saved";
      } else {
        // Leaving with saving: the window, its key, and the player is still in the course.
        QueueKeys("YYx");
        first = QuitCourse() == QuitOutcome::kSaveFailed ? "stays" : "left";
        first += "|" + Shown("   ОШИБКА !   ZLAT4.SAV");
      }
      first += ReadFile("ZLAT4.SAV") == previous ? "|kept" : "|replaced";
      c.mend();
      QueueKeys("");
      return first + (SaveGame() ? "|saved" : "|not saved");
    });
    if (report.rfind("!", 0) == 0) GTEST_SKIP() << report;
    // A saved course that cannot be written leaves the previous one and the player in the
    // course; once the cause is gone the save goes through.
    EXPECT_EQ(report, c.saved ? "saved|replaced|saved" : "stays|shown|kept|saved");
    EXPECT_EQ(ReadFile("ZLAT4.SAV"),
              Image(SomePlayer("Anna", 4, 1)) + Image(SomeMarket(3)) + Image(SessionParams()));
    EXPECT_FALSE(FileExists("ZLAT4.NEW"));
  }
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
  game.savedDrive = 5;
  Catalogue({{4, Saved("Anna")}});
  RestoreOutcome outcome = RestoreOutcome::kNothing;
  ASSERT_TRUE(Run("", [&] { outcome = ReadBackSavedCourse(); }));
  EXPECT_EQ(outcome, RestoreOutcome::kLoaded);
  EXPECT_EQ(ScreenText(12, 26, 24), "Вызов сохраненной игры..");
  EXPECT_EQ(game.bothPlaying, 0);
  EXPECT_EQ(Image(game.players[0]), Image(anna));
  EXPECT_EQ(Image(game.params), Image(params));
  market.dataDrive = 5;
  EXPECT_EQ(Image(game.gameState), Image(market));
  // Used up: the file is gone and the flag says so.
  EXPECT_FALSE(FileExists("ZLAT4.SAV"));
  EXPECT_EQ(Flag(4), 'N');
}

TEST_F(SavedGamesTest, PartnerQuestionDecidesBetweenThePairAndOnePlayer) {
  // Anna in the first slot, Boris in the fifth; either may be chosen, the other is the
  // partner asked about.
  const PlayerRecord anna = SomePlayer("Anna", 1, 1000.5), boris = SomePlayer("Boris", 5, 2000.25);
  const GameState market = SomeMarket(9);
  const SessionParams params = SomeParams();
  struct Case {
    std::string keys;
    RestoreOutcome outcome;
    int bothPlaying;
    bool borisChosen;
  };
  const Case cases[] = {{"{Enter}Y", RestoreOutcome::kLoaded, 1, false},
                        {"{Enter}N", RestoreOutcome::kLoaded, 0, false},
                        {"{Enter}{Esc}", RestoreOutcome::kCancelled, 0, false},
                        {"{Down}{Enter}Y", RestoreOutcome::kLoaded, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    WriteSave(1, anna, market, params);
    WriteSave(5, boris, market, params);
    Catalogue({{1, Saved("Anna", 1)}, {3, CataloguePlayer("Vera")}, {5, Saved("Boris", 1)}});
    ClearPlayers();
    game.savedDrive = 3;
    RestoreOutcome outcome = RestoreOutcome::kNothing;
    ASSERT_TRUE(Run(c.keys, [&] { outcome = ReadBackSavedCourse(); }));
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(game.bothPlaying, c.bothPlaying);
    const PlayerRecord& chosen = c.borisChosen ? boris : anna;
    const PlayerRecord& partner = c.borisChosen ? anna : boris;
    const int chosenSlot = c.borisChosen ? 5 : 1, partnerSlot = c.borisChosen ? 1 : 5;
    const std::string chosenFile = "ZLAT" + std::to_string(chosenSlot) + ".SAV";
    const std::string partnerFile = "ZLAT" + std::to_string(partnerSlot) + ".SAV";
    if (outcome == RestoreOutcome::kCancelled) {
      EXPECT_TRUE(FileExists(chosenFile));
      EXPECT_EQ(Flag(chosenSlot), 'Y');
    } else {
      EXPECT_EQ(Image(game.players[0]), Image(chosen));
      EXPECT_FALSE(FileExists(chosenFile));
      EXPECT_EQ(Flag(chosenSlot), 'N');
    }
    if (c.bothPlaying) {
      EXPECT_EQ(Image(game.players[1]), Image(partner));
      EXPECT_FALSE(FileExists(partnerFile));
      EXPECT_EQ(Flag(partnerSlot), 'N');
    } else {
      // The partner's saved course stays for a restore of its own.
      EXPECT_TRUE(FileExists(partnerFile));
      EXPECT_EQ(Flag(partnerSlot), 'Y');
    }
    CloseIfOpen(1);  // the catalogue, opened again by the next case
  }
}

TEST_F(SavedGamesTest, PartnerQuestionNamesThePartnerInItsWindow) {
  WriteSave(2, SomePlayer("Anna", 2, 1), SomeMarket(3), SomeParams());
  WriteSave(5, SomePlayer("Boris", 5, 2), SomeMarket(3), SomeParams());
  Catalogue({{2, Saved("Anna", 7)}, {5, Saved("Boris", 7)}});
  ASSERT_TRUE(Run("{Enter}{Esc}", [] { ReadBackSavedCourse(); }));
  EXPECT_EQ(ScreenText(17, 34, 13, atWait), "  Вы хотите  ");
  EXPECT_EQ(ScreenText(18, 34, 13, atWait), "играть против");
  EXPECT_EQ(ScreenText(19, 39, 5, atWait), "Boris");
  EXPECT_EQ(ScreenText(20, 38, 6, atWait), "снова?");
  EXPECT_EQ(ScreenText(22, 38, 7, atWait), "Да  Нет");
  EXPECT_EQ(ScreenText(16, 31, 1, atWait), "╔");
  EXPECT_EQ(ScreenText(23, 50, 1, atWait), "╝");
}

// Missing (-1) and short.
TEST_F(SavedGamesTest, MissingOrShortSavedCourseOnlyClearsTheFlag) {
  for (long size : {-1L, static_cast<long>(kSaveFileBytes) - 1}) {
    SCOPED_TRACE(size);
    if (size >= 0) WriteFile("ZLAT3.SAV", std::string(static_cast<size_t>(size), 's'));
    Catalogue({{3, Saved("Vera")}});
    game.gameState.week = 42;
    RestoreOutcome outcome = RestoreOutcome::kLoaded;
    ASSERT_TRUE(Run("", [&] { outcome = ReadBackSavedCourse(); }));
    EXPECT_EQ(outcome, RestoreOutcome::kNothing);
    EXPECT_EQ(game.gameState.week, 42);  // nothing loaded
    EXPECT_EQ(Flag(3), 'N');
    EXPECT_EQ(game.slotSaved[3], 'N');
    EXPECT_EQ(FileExists("ZLAT3.SAV"), size != -1);  // nor deleted
    rfile('c', 1);                                   // the catalogue, opened again by the next case
  }
}

// A file that is there but cannot be read is not a missing one: the player is told its
// name, and the course comes back once its permissions are put right.
TEST_F(SavedGamesTest, UnreadableSavedCourseIsNamedAndKeepsItsFlag) {
  const PlayerRecord vera = SomePlayer("Vera", 3, 4321);
  WriteSave(3, vera, SomeMarket(3), SomeParams());
  WriteFile("PLAYER.DAT", CatalogueImage({{3, Saved("Vera")}}));
  chmod("ZLAT3.SAV", 0);
  std::string report = AsNobody([&] {
    OpenCatalogue();
    game.mainMenuItem = 1;
    game.gameState.week = 42;
    QueueKeys("x");
    const RestoreOutcome refused = ReadBackSavedCourse();
    std::string r = std::to_string(static_cast<int>(refused)) + "|" +
                    Shown(" О Ш И Б К А! ZLAT3.SAV") + "|" + std::to_string(game.gameState.week) +
                    "|" + static_cast<char>(Flag(3)) + static_cast<char>(game.slotSaved[3]);
    ReconcileSavedCourses();  // the next start does not take it for a missing file either
    r += static_cast<char>(Flag(3));
    chmod("ZLAT3.SAV", 0644);
    QueueKeys("");
    const RestoreOutcome again = ReadBackSavedCourse();
    return r + "|" + std::to_string(static_cast<int>(again)) + "|" +
           (Image(game.players[0]) == Image(vera) ? "Vera" : "?");
  });
  if (report.rfind("!", 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report, std::to_string(static_cast<int>(RestoreOutcome::kNothing)) + "|shown|42|YYY|" +
                        std::to_string(static_cast<int>(RestoreOutcome::kLoaded)) + "|Vera");
}

// What a program stopped between two steps of saving or restoring leaves, put right by
// the next start of the main menu.
TEST_F(SavedGamesTest, StartOfTheMainMenuPutsHalfSavedCoursesRight) {
  PlayerRecord anna = SomePlayer("Anna", 4, 12345.5);
  anna.status = 3;
  GameState market = SomeMarket(3);
  market.week = 52;
  WriteSave(4, anna, market, SomeParams());                          // saved, flag not yet written
  WriteSave(6, SomePlayer("Somebody", 6, 1), market, SomeParams());  // not this slot's player
  WriteSave(7, SomePlayer("Gleb", 7, 1), SomeMarket(3), SomeParams());
  WriteFile("ZLAT7.SAV", ReadFile("ZLAT7.SAV").substr(0, 6000));  // short
  WriteFile("ZLAT2.NEW", std::string(100, 'n'));                  // half written
  WriteFile("ZLAT9.NEW", "");
  const CatalogueEntry boris = Saved("Boris", 5);
  WriteFile("PLAYER.DAT", CatalogueImage({{2, CataloguePlayer("Zoya")},
                                          {4, CataloguePlayer("Anna")},
                                          {5, boris},  // its file removed, its flag not yet
                                          {6, CataloguePlayer("Dina")},
                                          {7, CataloguePlayer("Gleb")}}));
  ASSERT_TRUE(Run("{Esc}{Enter}", [] { MainMenu(); }));

  const std::string cat = ReadFile("PLAYER.DAT");
  const CatalogueEntry a = CatalogueRecordOf(cat, 4);
  EXPECT_EQ(a.savedFlag, 'Y');
  EXPECT_EQ(a.pairNumber, 0);
  EXPECT_EQ(a.week[0], 52);
  EXPECT_EQ(a.initial[0], 12345);
  EXPECT_EQ(a.final[0], 12352);
  EXPECT_EQ(a.status[0], 3);
  EXPECT_EQ(CatalogueRecordOf(cat, 5).savedFlag, 'N');
  EXPECT_EQ(CatalogueRecordOf(cat, 6).savedFlag, 'N');
  EXPECT_EQ(CatalogueRecordOf(cat, 7).savedFlag, 'N');
  EXPECT_TRUE(FileExists("ZLAT6.SAV"));
  EXPECT_TRUE(FileExists("ZLAT7.SAV"));
  EXPECT_FALSE(FileExists("ZLAT2.NEW"));
  EXPECT_FALSE(FileExists("ZLAT9.NEW"));
  // Everything but those flags and Anna's entry as it was.
  EXPECT_EQ(cat.substr(0, 3 * kCatalogueEntryBytes),
            CatalogueImage({{2, CataloguePlayer("Zoya")}}).substr(0, 3 * kCatalogueEntryBytes));

  // Anna's course is there to be taken up.
  ResetWorld();
  OpenCatalogue();
  game.mainMenuItem = 1;
  RestoreOutcome outcome = RestoreOutcome::kNothing;
  ASSERT_TRUE(Run("", [&] { outcome = ReadBackSavedCourse(); }));
  EXPECT_EQ(outcome, RestoreOutcome::kLoaded);
  EXPECT_EQ(Image(game.players[0]), Image(anna));
}

// A flag is given back to a course of any week of the course, the first and the last
// among them, and to none outside it.
TEST_F(SavedGamesTest, FlagIsGivenBackToCoursesOfTheFirstAndLastWeekOnly) {
  const struct {
    int week;
    char flag;
  } cases[] = {{1, 'Y'}, {91, 'Y'}, {0, 'N'}, {92, 'N'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.week);
    ResetWorld();
    GameState market = SomeMarket(3);
    market.week = static_cast<int16_t>(c.week);
    WriteSave(4, SomePlayer("Anna", 4, 500), market, SomeParams());
    Catalogue({{4, CataloguePlayer("Anna")}});
    ReconcileSavedCourses();
    EXPECT_EQ(Flag(4), c.flag);
    EXPECT_EQ(CatalogueRecordOf(ReadFile("PLAYER.DAT"), 4).week[0], c.flag == 'Y' ? c.week : 0);
    EXPECT_TRUE(FileExists("ZLAT4.SAV"));
  }
}

TEST_F(SavedGamesTest, DebugModeKeepsTheFileAndTheFlagAtRestore) {
  const PlayerRecord anna = SomePlayer("Anna", 6, 999);
  WriteSave(6, anna, SomeMarket(3), SomeParams());
  const std::string file = ReadFile("ZLAT6.SAV");
  Catalogue({{6, Saved("Anna")}});
  game.debugMode = true;
  ASSERT_TRUE(Run("", [] { EXPECT_EQ(ReadBackSavedCourse(), RestoreOutcome::kLoaded); }));
  EXPECT_EQ(Image(game.players[0]), Image(anna));
  EXPECT_EQ(ReadFile("ZLAT6.SAV"), file);
  EXPECT_EQ(Flag(6), 'Y');
}

}  // namespace
