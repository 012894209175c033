// The browser front end's portable parts: the keyboard events it turns into PC keys,
// and the game directory it fills by the per-user directory's rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "frontends/web/game_files.h"
#include "frontends/web/web_keys.h"
#include "tests/support/replay_util.h"
#include "textui/keys.h"
#include "textui/menus.h"

TEST(WebKeys, EventKeysBecomeTheTerminalsPcKeys) {
  constexpr KeyModifiers none{}, ctrl{true, false, false}, alt{false, true, false},
      altGr{true, true, false}, meta{false, false, true}, shift{false, false, false, true};
  struct Case {
    const char* key;
    KeyModifiers mods;
    uint16_t want;
  } cases[] = {
      {"ArrowUp", none, ExtendedKey(kScanUp)},
      {"ArrowDown", none, ExtendedKey(kScanDown)},
      {"ArrowLeft", none, ExtendedKey(kScanLeft)},
      {"ArrowRight", none, ExtendedKey(kScanRight)},
      {"Home", none, ExtendedKey(kScanHome)},
      {"End", none, ExtendedKey(kScanEnd)},
      {"PageUp", none, ExtendedKey(kScanPgUp)},
      {"PageDown", none, ExtendedKey(kScanPgDn)},
      {"F1", none, ExtendedKey(kScanF1)},
      {"F2", none, ExtendedKey(kScanF2)},
      {"Enter", none, kKeyEnter},
      {"Escape", none, kKeyEsc},
      {"Backspace", none, kKeyBackspace},
      {"Tab", none, kKeyTab},
      {"Delete", none, kKeyDelete},
      {" ", none, kKeySpace},
      {"7", none, '7'},
      {"x", none, 'x'},
      {"Y", none, 'Y'},
      {"`", none, static_cast<uint8_t>(kDebugKey)},
      {"ж", none, 0xA6},
      {"Ж", none, 0x86},
      {"ё", none, 0xF1},
      {"Я", none, 0x9F},
      {"№", none, 0xFC},
      {"р", none, 0xE0},
      // AltGr (Ctrl with Alt) and Option (Alt) type characters; Ctrl alone and Meta
      // make the browser's shortcuts, Alt with a cursor key its history.
      {"ж", altGr, 0xA6},
      {"@", alt, '@'},
      {"c", ctrl, 0},
      {"r", meta, 0},
      {"ArrowLeft", alt, 0},
      {"F1", ctrl, 0},
      {"Enter", altGr, 0},
      {" ", alt, 0},
      // Shift+Tab leaves the screen for the page's controls; Shift types capitals.
      {"Tab", shift, 0},
      {"Ж", shift, 0x86},
      // Keys the game has no use for, and characters the code page lacks.
      {"F5", none, 0},
      {"Shift", none, 0},
      {"Dead", none, 0},
      {"Unidentified", none, 0},
      {"", none, 0},
      {"€", none, 0},
      {"é", none, 0},
      {"\xD0", none, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(WebKey(c.key, c.mods), c.want) << "key \"" << c.key << "\"";
}

TEST(WebGameDir, SeedsMissingAndEmptyDataFilesAndKeepsThePlayers) {
  if (!HaveGameData()) GTEST_SKIP() << "game data not built";
  const std::string data = ZV_DATA_DIR;
  const std::string dir = MakeScratchDir("web_game_dir");
  // The player changed SESSION.VAR; the game left an empty MAIN.HLP where it was
  // missing; the catalogue and a saved course are his.
  WriteFile(dir + "/SESSION.VAR", std::string(32, '\x01'));
  WriteFile(dir + "/MAIN.HLP", "");
  WriteFile(dir + "/PLAYER.DAT", "catalogue");
  WriteFile(dir + "/ZLAT3.SAV", "course");
  std::string error;
  ASSERT_TRUE(SeedGameDir(dir, data, error)) << error;
  for (const char* f : kDataFiles) {
    if (std::string(f) == "SESSION.VAR") continue;
    EXPECT_EQ(ReadFile(dir + "/" + f), ReadFile(data + "/" + f)) << f;
  }
  EXPECT_EQ(ReadFile(dir + "/SESSION.VAR"), std::string(32, '\x01'));
  EXPECT_EQ(ReadFile(dir + "/PLAYER.DAT"), "catalogue");
  EXPECT_EQ(ReadFile(dir + "/ZLAT3.SAV"), "course");
  EXPECT_FALSE(FileExists(dir + "/SETUP.DAT.new"));

  // A data file that cannot be had is reported.
  const std::string broken = MakeScratchDir("web_game_dir_source");
  CopyGameData(broken);
  std::remove((broken + "/STOCKS").c_str());
  const std::string fresh = MakeScratchDir("web_game_dir_fresh");
  EXPECT_FALSE(SeedGameDir(fresh, broken, error));
  EXPECT_NE(error.find("STOCKS"), std::string::npos) << error;
  EXPECT_FALSE(FileExists(fresh + "/STOCKS"));

  // An empty data file is copied as one.
  WriteFile(broken + "/STOCKS", "");
  EXPECT_TRUE(SeedGameDir(fresh, broken, error)) << error;
  EXPECT_TRUE(FileExists(fresh + "/STOCKS"));
}

TEST(WebGameDir, KeepsWhatTheGameWroteAndNotTheDataFilesThePageBrings) {
  if (!HaveGameData()) GTEST_SKIP() << "game data not built";
  const std::string data = ZV_DATA_DIR;
  const std::string dir = MakeScratchDir("web_keep");
  std::string error;
  ASSERT_TRUE(SeedGameDir(dir, data, error)) << error;
  auto kept = [&] {
    std::vector<std::string> names = FilesToKeep(dir, data);
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(kept(), std::vector<std::string>{});
  WriteFile(dir + "/PLAYER.DAT", "catalogue");
  WriteFile(dir + "/ZLAT3.NEW", "half a course");
  std::string session = ReadFile(dir + "/SESSION.VAR");
  session[0] ^= 1;
  WriteFile(dir + "/SESSION.VAR", session);
  EXPECT_EQ(kept(), (std::vector<std::string>{"PLAYER.DAT", "SESSION.VAR", "ZLAT3.NEW"}));
}
