// A disk that fills up while the game writes: the free-space figure still says there is
// room, but a file may grow only by so many more bytes (rewriting bytes in place always
// succeeds, as on a real disk). Whatever fails, nothing that was on the disk is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/cp866.h"
#include "core/game.h"
#include "core/records.h"
#include "game/main_menu.h"
#include "players/catalogue.h"
#include "players/game_parameters.h"
#include "players/saved_games.h"
#include "tests/support/diagnostics.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/replay_util.h"
#include "textui/pc.h"
#include "textui/rfile.h"

namespace {

int64_t room = 0;  // bytes the disk still takes

int RoomLimitedWrite(int handle, const uint8_t* bytes, int count) {
  struct stat st;
  off_t pos = lseek(handle, 0, SEEK_CUR);
  if (fstat(handle, &st) != 0 || pos < 0) return 0;
  int64_t inPlace = std::max<int64_t>(0, st.st_size - pos);
  int64_t allowed = std::min<int64_t>(count, inPlace + room);
  ssize_t w = allowed > 0 ? write(handle, bytes, static_cast<size_t>(allowed)) : 0;
  if (w < 0) return 0;
  room -= std::max<int64_t>(0, pos + w - st.st_size);
  return static_cast<int>(w);
}

// A write that stops half-way once, whatever the room: a failing disk.
bool failOnce = false;
int FailingOnceWrite(int handle, const uint8_t* bytes, int count) {
  if (failOnce) {
    failOnce = false;
    return static_cast<int>(
        std::max<ssize_t>(0, write(handle, bytes, static_cast<size_t>(count / 2))));
  }
  return RoomLimitedWrite(handle, bytes, count);
}

class DiskFullTest : public DialogTest {
 protected:
  AllowDiagnostics fileErrors;  // a full disk is reported by the record-file lines
  void SetUp() override {
    DialogTest::SetUp();
    Backend b;
    b.fileWrite = RoomLimitedWrite;
    InstallKeyFeed(b);
  }
  static std::string Console() {
    std::string s;
    for (int r = 1; r <= kScreenRows; ++r) s += ScreenText(r, 1, kScreenCols);
    return s;
  }
};

}  // namespace

TEST_F(DiskFullTest, SaveThatRunsOutOfRoomKeepsThePreviousCourseAndThePlayerPlays) {
  game.players[0].catalogueSlot = 4;
  game.gameState.week = 40;
  const std::string previous(kSaveFileBytes, 'o');
  WriteFile("ZLAT4.SAV", previous);
  for (int64_t left : {0, 846, 3000, kSaveFileBytes - 1}) {
    SCOPED_TRACE(left);
    room = left;
    bool saved = true;
    ASSERT_TRUE(Run("x", [&] { saved = SaveGame(); }));
    EXPECT_FALSE(saved);
    EXPECT_EQ(ScreenText(13, 27, 30, atWait), "   Увы! Нет места на диске    ");
    EXPECT_TRUE(ReadFile("ZLAT4.SAV") == previous);
    EXPECT_FALSE(FileExists("ZLAT4.NEW"));
  }
}

TEST_F(DiskFullTest, CatalogueIsMadeWholeOrNotAtAllAndListsNobodyItCouldNotStore) {
  // The first run, on a disk with room for three and a half records, makes no catalogue
  // rather than a short one; a name typed then is reported and stored nowhere.
  room = 3 * kCatalogueEntryBytes + 50;
  OpenCatalogue();
  EXPECT_FALSE(FileExists("PLAYER.DAT"));
  for (int slot = 1; slot <= 9; ++slot) EXPECT_EQ(game.slotSaved[slot], ' ') << slot;
  ASSERT_TRUE(Run("Анна{Enter}x", [] { AddPlayer(); }));
  EXPECT_NE(ScreenText(13, 1, 80, atWait).find("   ОШИБКА !   PLAYER.DAT"), std::string::npos);
  EXPECT_EQ(game.slotSaved[1], ' ');
  EXPECT_FALSE(FileExists("PLAYER.DAT"));
  EXPECT_FALSE(FileExists("PLAYER.NEW"));

  // A short catalogue (an older game's) on a full disk: three players fill the records
  // there are in place; a fourth finds no room.
  rfile('c', 1);
  WriteFile("PLAYER.DAT", CatalogueImage({}).substr(0, 3 * kCatalogueEntryBytes));
  OpenCatalogue();
  room = 0;
  for (const char* name : {"Анна{Enter}", "Борис{Enter}", "Вера{Enter}"})
    ASSERT_TRUE(Run(name, [] { AddPlayer(); }));
  const std::string three = ReadFile("PLAYER.DAT");
  EXPECT_EQ(three.size(), 3u * kCatalogueEntryBytes);
  room = 40;
  ASSERT_TRUE(Run("Глеб{Enter}x", [] { AddPlayer(); }));
  EXPECT_NE(ScreenText(13, 1, 80, atWait).find("   ОШИБКА !   PLAYER.DAT"), std::string::npos);
  EXPECT_TRUE(ReadFile("PLAYER.DAT") == three);
  EXPECT_EQ(game.slotSaved[3], 'N');
  EXPECT_EQ(game.slotSaved[4], ' ') << "a player who is not in the file is not listed";
  EXPECT_EQ(CatalogueName(CatalogueRecordOf(three, 2)), "Борис");
}

// The first start on a full disk, or with a directory named PLAYER.DAT: the name the
// player types is reported as not stored, and the directory is left as it was, without
// an empty catalogue or seed file.
TEST_F(DiskFullTest, PlayerWhomNoCatalogueTakesIsReportedAndNoFileIsLeft) {
  struct Case {
    const char* what;
    int64_t room;
    bool directory;
  };
  for (const Case& c :
       {Case{"full disk", 0, false}, Case{"PLAYER.DAT is a directory", 1 << 20, true}}) {
    SCOPED_TRACE(c.what);
    ResetWorld();
    Backend b;
    b.fileWrite = RoomLimitedWrite;
    InstallKeyFeed(b);
    std::filesystem::remove_all("PLAYER.DAT");
    std::filesystem::remove("rnd.rnd");
    if (c.directory) std::filesystem::create_directory("PLAYER.DAT");
    room = c.room;
    // The empty catalogue has the bar on "Ввод нового игрока"; a name, the window's
    // key, then leaving.
    ASSERT_TRUE(Run("{Enter}Анна{Enter}x{Esc}{Enter}", [] { MainMenu(); }));
    bool reported = false;
    for (const TextScreen& screen : seen)
      reported = reported || ScreenText(13, 1, 80, screen).find("   ОШИБКА !   PLAYER.DAT") !=
                                 std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(std::filesystem::is_directory("PLAYER.DAT"), c.directory);
    EXPECT_EQ(FileExists("PLAYER.DAT"), c.directory);
    EXPECT_FALSE(FileExists("PLAYER.NEW"));
    // The seed file is written where there is room, and is not left empty where not.
    EXPECT_EQ(ReadFile("rnd.rnd").size(), c.room > 0 ? 4u : 0u);
    EXPECT_EQ(FileExists("rnd.rnd"), c.room > 0);
  }
}

TEST_F(DiskFullTest, ParametersThatFindNoRoomLeaveTheFileAsItWas) {
  room = 0;
  ReadGameParameters();  // a missing file is created empty
  game.params.marginRate = 0.2f;
  for (int64_t left : {0, 31}) {
    room = left;
    WriteGameParameters();
    EXPECT_EQ(ReadFile("SESSION.VAR"), "");
    EXPECT_NE(Console().find("RFILE: put error #2"), std::string::npos);
  }
  // A file that is there is rewritten in place, which needs no room.
  room = 32;
  WriteGameParameters();
  room = 0;
  game.params.marginRate = 0.3f;
  WriteGameParameters();
  ReadGameParameters();
  EXPECT_EQ(game.params.marginRate, 0.3f);
  EXPECT_EQ(ReadFile("SESSION.VAR").size(), 32u);
}

// A record rewritten in place whose write fails half-way keeps its old bytes, and the
// records around it theirs.
TEST_F(DiskFullTest, RecordWhoseRewriteFailsKeepsItsOldBytes) {
  const std::string before =
      CatalogueImage({{1, CataloguePlayer("Анна")}, {2, CataloguePlayer("Борис", 'Y')}});
  WriteFile("PLAYER.DAT", before);
  Backend b;
  b.fileWrite = FailingOnceWrite;
  InstallKeyFeed(b);
  OpenCatalogue();
  for (int slot : {1, 2, 9}) {
    SCOPED_TRACE(slot);
    failOnce = true;
    EXPECT_FALSE(WriteCatalogueRecord(slot, CataloguePlayer("Глеб")));
    EXPECT_TRUE(ReadFile("PLAYER.DAT") == before);
  }
}
