// The play directory and the tests' game directories: staging brings the compiled data
// into the play directory without taking what a player has written there, and a test's
// game directory holds the compiled files alone, whatever has been played.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/cp866.h"
#include "core/records.h"
#include "tests/support/replay_util.h"

namespace fs = std::filesystem;

namespace {

int Stage(const std::string& data, const std::string& game, const std::string& record,
          std::string& out) {
  std::string cmd = std::string("'") + ZV_CMAKE + "' -DDATA='" + data + "' -DGAME='" + game +
                    "' -DRECORD='" + record + "' -P '" + ZV_SOURCE_DIR +
                    "/data/stage_game.cmake' 2>&1";
  return RunCommand(cmd, out);
}

// Every file of a directory by name, with its bytes.
std::map<std::string, std::string> Files(const std::string& dir) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) m[e.path().filename().string()] = ReadFile(e.path().string());
  return m;
}

float MarginRate(const std::string& sessionVar) {
  SessionParams p;
  EXPECT_EQ(sessionVar.size(), kSessionParamsBytes);
  if (sessionVar.size() == kSessionParamsBytes)
    Decode(reinterpret_cast<const uint8_t*>(sessionVar.data()), p);
  return p.marginRate;
}

std::string WithMargin(const std::string& sessionVar, float rate) {
  SessionParams p;
  Decode(reinterpret_cast<const uint8_t*>(sessionVar.data()), p);
  p.marginRate = rate;
  uint8_t image[kSessionParamsBytes];
  Encode(p, image);
  return std::string(reinterpret_cast<char*>(image), sizeof image);
}

}  // namespace

TEST(PlayDirectory, StagingKeepsThePlayersFilesAndTestsTakeTheCompiledData) {
  ASSERT_TRUE(HaveGameData());
  const std::string data = ZV_DATA_DIR;
  const std::string root = MakeScratchDir("play_dir");
  const std::string game = root + "/game", record = root + "/record";
  std::string out;
  ASSERT_EQ(Stage(data, game, record, out), 0) << out;
  for (const char* f : kDataFiles)
    EXPECT_EQ(ReadFile(game + "/" + f), ReadFile(data + "/" + f)) << f;

  // A player adds a player and saves a margin rate of 15 %; the game writes its seed
  // file; a saved course lies beside them.
  ReplayResult played =
      RunReplay(game, "{Enter}Иван{Enter}{End}{Up}{Enter}{Enter}15{Enter}{Esc}{Enter}", false);
  ASSERT_EQ(played.exitCode, 3) << played.output;
  WriteFile(game + "/ZLAT1.SAV", std::string(6995, 's'));
  ASSERT_EQ(MarginRate(ReadFile(game + "/SESSION.VAR")), 0.15f);
  ASSERT_NE(ReadFile(game + "/PLAYER.DAT").find("Иван"_cp), std::string::npos);
  ASSERT_TRUE(FileExists(game + "/rnd.rnd"));
  const std::map<std::string, std::string> afterPlay = Files(game);

  // The same compiled data staged again changes nothing.
  ASSERT_EQ(Stage(data, game, record, out), 0) << out;
  EXPECT_EQ(Files(game), afterPlay);

  // Newly compiled data: a changed SESSION.VAR and COMMON. The player's SESSION.VAR
  // stays, COMMON is taken, a deleted data file comes back and an empty one (as the
  // game creates a missing file) is replaced.
  const std::string newer = root + "/newer";
  fs::create_directories(newer);
  CopyGameData(newer);
  WriteFile(newer + "/SESSION.VAR", WithMargin(ReadFile(data + "/SESSION.VAR"), 0.12f));
  std::string common = ReadFile(data + "/COMMON");
  common[300] = static_cast<char>(common[300] ^ 1);
  WriteFile(newer + "/COMMON", common);
  fs::remove(game + "/STOCKS");
  WriteFile(game + "/ZPOOR.PIC", "");
  ASSERT_EQ(Stage(newer, game, record, out), 0) << out;
  EXPECT_NE(out.find("SESSION.VAR: kept"), std::string::npos) << out;
  std::map<std::string, std::string> now = Files(game);
  for (const char* f : {"PLAYER.DAT", "SESSION.VAR", "rnd.rnd", "ZLAT1.SAV"})
    EXPECT_EQ(now[f], afterPlay.at(f)) << f;
  EXPECT_EQ(now["COMMON"], common);
  EXPECT_EQ(now["STOCKS"], ReadFile(data + "/STOCKS"));
  EXPECT_EQ(now["ZPOOR.PIC"], ReadFile(data + "/ZPOOR.PIC"));

  // A play directory whose SESSION.VAR nobody changed takes the new one.
  const std::string fresh = root + "/fresh", freshRecord = root + "/fresh_record";
  ASSERT_EQ(Stage(data, fresh, freshRecord, out), 0) << out;
  ASSERT_EQ(Stage(newer, fresh, freshRecord, out), 0) << out;
  EXPECT_EQ(MarginRate(ReadFile(fresh + "/SESSION.VAR")), 0.12f);

  // A test's game directory: the twelve compiled files and nothing the player wrote.
  std::map<std::string, std::string> test = Files(MakeGameDir("play_dir_test_game"));
  EXPECT_EQ(test, Files(data));
  EXPECT_EQ(MarginRate(test["SESSION.VAR"]), 0.1f);
}
