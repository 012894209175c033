// The terminal program as people install and run it: where it plays, what it brings
// into the player's own game directory, the installed tree and the Debian package,
// and recorded sessions that the replay runner plays back to the same screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontends/terminal/game_dir.h"
#include "tests/support/pty_util.h"
#include "tests/support/replay_util.h"
#include "tests/support/tmux_util.h"

namespace fs = std::filesystem;

namespace {

const std::string kGame = std::string(ZV_BINARY_DIR) + "/zlatovrat";

std::string Q(const std::string& s) { return "'" + s + "'"; }

// Runs the built game with no terminal, in dir, with an environment of its own.
int RunGame(const std::string& dir, const std::string& env, const std::string& args,
            std::string& out) {
  return RunCommand("cd " + Q(dir) + " && env -i PATH=/usr/bin:/bin " + env + " " + Q(kGame) + " " +
                        args + " </dev/null 2>&1",
                    out);
}

std::vector<std::string> DataFileList() { return {std::begin(kDataFiles), std::end(kDataFiles)}; }

std::vector<std::string> TrimmedLines(const std::string& text) {
  std::vector<std::string> lines = Lines(text);
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  lines.resize(25);
  return lines;
}

}  // namespace

TEST(GameDirectory, ChosenFromTheOptionTheCurrentDirectoryOrTheHome) {
  ASSERT_TRUE(HaveGameData());
  const std::string root = MakeScratchDir("gamedir_choice");
  const std::string classic = root + "/classic", plain = root + "/plain", home = root + "/home";
  fs::create_directories(classic);
  fs::create_directories(plain);
  WriteFile(classic + "/SETUP.DAT", ReadFile(std::string(ZV_DATA_DIR) + "/SETUP.DAT"));
  struct Case {
    std::string dir, env, args, says;
    bool ownDirectory;  // says where its data files come from
  } cases[] = {
      {plain, "HOME=" + home, "--version",
       "game directory: " + home + "/.local/share/zlatovrat (the player's own)", true},
      {plain, "HOME=" + home + " XDG_DATA_HOME=" + root + "/xdg", "--help",
       "game directory: " + root + "/xdg/zlatovrat (the player's own)", true},
      // A relative XDG_DATA_HOME would move with the current directory: it is passed over.
      {plain, "HOME=" + home + " XDG_DATA_HOME=xdg", "--version", home + "/.local/share/zlatovrat",
       true},
      {classic, "HOME=" + home, "--version",
       "game directory: " + classic + " (the current directory", false},
      {classic, "HOME=" + home, "--dir " + Q(plain) + " --version",
       "game directory: " + plain + " (given", false},
      {plain, "HOME=" + home, "--dir=../classic --version",
       "game directory: " + root + "/plain/../classic", false},
  };
  const std::string data = "data files from: " + fs::canonical(ZV_DATA_DIR).string();
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunGame(c.dir, c.env, c.args, out), 0) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.env << " " << c.args << "\n" << out;
    EXPECT_EQ(out.find(data) != std::string::npos, c.ownDirectory) << c.env << " " << c.args << "\n"
                                                                   << out;
  }
  // Asking touches nothing.
  EXPECT_FALSE(fs::exists(home));
  EXPECT_FALSE(fs::exists(root + "/xdg"));
}

// The help is the whole text, word for word, and then where the game would play.
TEST(GameDirectory, HelpTextWordForWord) {
  const std::string root = MakeScratchDir("gamedir_help");
  const std::string home = root + "/home";
  std::string out;
  ASSERT_EQ(RunGame(root, "HOME=" + Q(home), "--help", out), 0) << out;
  EXPECT_EQ(out,
            "usage: zlatovrat [--dir DIR] [--record FILE]\n"
            "       zlatovrat --help | --version\n"
            "\n"
            "A stock-market game for one or two players, in a UTF-8 terminal of 80x25 or more.\n"
            "\n"
            "  --dir DIR      play in DIR, which holds SETUP.DAT and the other game files\n"
            "  --record FILE  write every key of the session to FILE and the game files as\n"
            "                 they were at the start to FILE.start (neither may exist yet);\n"
            "                 in a copy of FILE.start, zlatovrat-replay FILE shows the same\n"
            "                 screens again\n"
            "  --help         this text, and where the game plays\n"
            "  --version      the version, and where the game plays\n"
            "\n"
            "Without --dir the game plays in the current directory when it holds SETUP.DAT,\n"
            "otherwise in the player's own game directory, $XDG_DATA_HOME/zlatovrat\n"
            "(~/.local/share/zlatovrat), where the missing data files are put on every start;\n"
            "that directory must belong to the player and be closed to other users' writes.\n"
            "\n"
            "game directory: " +
                home +
                "/.local/share/zlatovrat (the player's own)\n"
                "data files from: " +
                fs::canonical(ZV_DATA_DIR).string() + "\n");
  EXPECT_FALSE(fs::exists(home));
}

// The copy staged in build/game, started from elsewhere, seeds the player's own
// directory from the data files beside it.
TEST(GameDirectory, TheStagedGameFindsTheDataBesideItself) {
  const std::string staged = std::string(ZV_BINARY_DIR) + "/game";
  ASSERT_TRUE(fs::exists(staged + "/zlatovrat") && fs::exists(staged + "/SETUP.DAT"))
      << "build/game not staged";
  const std::string root = MakeScratchDir("gamedir_staged");
  std::string out;
  EXPECT_EQ(RunCommand("cd " + Q(root) + " && env -i PATH=/usr/bin:/bin HOME=" + Q(root + "/home") +
                           " " + Q(staged + "/zlatovrat") + " --version </dev/null 2>&1",
                       out),
            0);
  EXPECT_NE(out.find("data files from: " + fs::canonical(staged).string() + "\n"),
            std::string::npos)
      << out;
}

TEST(GameDirectory, RefusesBadArgumentsAndADirectoryWithoutSetup) {
  const std::string root = MakeScratchDir("gamedir_refuse");
  struct Case {
    std::string args;
    int code;
    std::string says;
  } cases[] = {
      {"--bogus", 2, "zlatovrat: unknown argument --bogus"},
      {"--dir", 2, "--dir needs a directory"},
      {"--record", 2, "--record needs a file name"},
      {"--dir " + Q(root + "/none"), 1, "cannot play in " + root + "/none"},
      // The game's own message for a directory without its configuration.
      {"--dir " + Q(root), 1, "На диске А не найден SETUP.DAT"},
  };
  for (const Case& c : cases) {
    // On a terminal, as the game runs only there.
    TerminalRun run = RunOnTerminal(
        "cd " + Q(root) + " && env -i PATH=/usr/bin:/bin TERM=xterm HOME=" + Q(root + "/home") +
        " " + Q(kGame) + " " + c.args);
    EXPECT_EQ(run.exitCode, c.code) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
  }
  EXPECT_FALSE(fs::exists(root + "/home"));
}

TEST(GameDirectory, FillingBringsMissingAndEmptyDataFilesAndKeepsThePlayers) {
  ASSERT_TRUE(HaveGameData());
  const std::string root = MakeScratchDir("gamedir_fill");
  const std::string dir = root + "/a/b/zlatovrat";
  fs::create_directories(dir);
  // The player changed his parameters; the game left an empty help file where it once
  // found none; his catalogue, seed and saved course lie beside them.
  WriteFile(dir + "/SESSION.VAR", std::string(32, '\1'));
  WriteFile(dir + "/MAIN.HLP", "");
  WriteFile(dir + "/PLAYER.DAT", "catalogue");
  WriteFile(dir + "/rnd.rnd", "seed");
  WriteFile(dir + "/ZLAT1.SAV", "saved");
  std::string error;
  ASSERT_TRUE(FillGameDir(dir, ZV_DATA_DIR, DataFileList(), error)) << error;
  for (const char* f : kDataFiles) {
    if (std::string(f) == "SESSION.VAR") continue;
    EXPECT_EQ(ReadFile(dir + "/" + f), ReadFile(std::string(ZV_DATA_DIR) + "/" + f)) << f;
  }
  EXPECT_EQ(ReadFile(dir + "/SESSION.VAR"), std::string(32, '\1'));
  EXPECT_EQ(ReadFile(dir + "/PLAYER.DAT"), "catalogue");
  EXPECT_EQ(ReadFile(dir + "/rnd.rnd"), "seed");
  EXPECT_EQ(ReadFile(dir + "/ZLAT1.SAV"), "saved");
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_NE(e.path().extension(), ".part") << e.path();

  // A fresh directory is made, parents and all; one that is a file is refused.
  ASSERT_TRUE(FillGameDir(root + "/new/zlatovrat", ZV_DATA_DIR, DataFileList(), error)) << error;
  EXPECT_EQ(ReadFile(root + "/new/zlatovrat/SETUP.DAT"),
            ReadFile(std::string(ZV_DATA_DIR) + "/SETUP.DAT"));
  WriteFile(root + "/file", "x");
  EXPECT_FALSE(FillGameDir(root + "/file", ZV_DATA_DIR, DataFileList(), error));
  EXPECT_NE(error.find(root + "/file"), std::string::npos) << error;
}

// Installed into a prefix, the game runs from a directory without game files with an
// empty home directory: it makes the player's own directory, plays there and leaves
// its seed file there.
TEST(Install, InstalledGamePlaysInThePlayersOwnDirectory) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(HaveGameData());
  const std::string root = MakeScratchDir("install_prefix");
  const std::string prefix = root + "/prefix", home = root + "/home",
                    elsewhere = root + "/elsewhere";
  fs::create_directories(home);
  fs::create_directories(elsewhere);
  std::string out;
  ASSERT_EQ(
      RunCommand(
          Q(ZV_CMAKE) + " --install " + Q(ZV_BINARY_DIR) + " --prefix " + Q(prefix) + " 2>&1", out),
      0)
      << out;
  for (const char* f : {"bin/zlatovrat", "bin/zlatovrat-replay", "bin/zlatovrat-market",
                        "share/man/man6/zlatovrat.6.gz", "share/doc/zlatovrat/copyright",
                        "share/doc/zlatovrat/changelog.gz"})
    EXPECT_TRUE(fs::exists(prefix + "/" + f)) << f;
  for (const char* f : kDataFiles) EXPECT_TRUE(fs::exists(prefix + "/share/zlatovrat/" + f)) << f;

  TmuxPane pane = TmuxStartGame("install", elsewhere, "-u XDG_DATA_HOME HOME=" + home,
                                {prefix + "/bin/zlatovrat"});
  TmuxScope kill{pane};
  ASSERT_TRUE(TmuxToMainMenu(pane)) << TmuxCapture(pane);
  TmuxKeys(pane, "Escape");
  ASSERT_TRUE(TmuxWaitFor(pane, "Вы согласны")) << TmuxCapture(pane);
  TmuxKeys(pane, "y");
  ASSERT_TRUE(TmuxWaitFor(pane, "EXIT=0 TTY=same")) << TmuxCapture(pane);

  const std::string own = home + "/.local/share/zlatovrat";
  for (const char* f : kDataFiles)
    EXPECT_EQ(ReadFile(own + "/" + f), ReadFile(prefix + "/share/zlatovrat/" + f)) << f;
  EXPECT_EQ(ReadFile(own + "/rnd.rnd").size(), 4u);
  EXPECT_FALSE(fs::exists(elsewhere + "/rnd.rnd"));
  EXPECT_FALSE(fs::exists(elsewhere + "/PLAYER.DAT"));
  EXPECT_EQ(ReadFile(elsewhere + "/stderr.txt"), "");

  // Removed as the README says, through the manifest of what was installed: no file
  // of it is left.
  ASSERT_EQ(RunCommand("xargs -d '\\n' rm -f -- <" +
                           Q(std::string(ZV_BINARY_DIR) + "/install_manifest.txt") + " 2>&1",
                       out),
            0)
      << out;
  for (const auto& e : fs::recursive_directory_iterator(prefix))
    EXPECT_FALSE(e.is_regular_file()) << e.path() << " is left";
}

// The Debian package, built as tools/package builds it (an optimised build of what it
// installs), holds the programs stripped in /usr/games, the data beside them, the
// manual page, the copyright file and the changelog; lintian finds no error in it, and
// unpacked anywhere its game finds that data.
TEST(Install, DebianPackageCarriesTheGameAndItsDataAndPassesLintian) {
  ASSERT_TRUE(HaveGameData());
  std::string out;
  if (RunCommand("command -v dpkg-deb >/dev/null", out) != 0)
    GTEST_SKIP() << "dpkg-deb is not installed";
  const std::string root = MakeScratchDir("install_deb");
  ASSERT_EQ(RunCommand("ZV_JOBS=4 bash " + Q(std::string(ZV_SOURCE_DIR) + "/tools/package") + " " +
                           Q(root + "/build") + " 2>&1",
                       out),
            0)
      << out;
  ASSERT_EQ(
      RunCommand(
          "cd " + Q(root) +
              " && dpkg-deb -x build/zlatovrat_*.deb tree && dpkg-deb -f build/zlatovrat_*.deb "
              "Package Section Depends",
          out),
      0)
      << out;
  EXPECT_NE(out.find("Package: zlatovrat"), std::string::npos) << out;
  EXPECT_NE(out.find("Section: games"), std::string::npos) << out;
  EXPECT_NE(out.find("libtinfo"), std::string::npos) << out;
  for (const char* f : {"usr/games/zlatovrat", "usr/games/zlatovrat-replay",
                        "usr/games/zlatovrat-market", "usr/share/man/man6/zlatovrat.6.gz",
                        "usr/share/doc/zlatovrat/copyright", "usr/share/doc/zlatovrat/changelog.gz",
                        "usr/share/zlatovrat/SETUP.DAT", "usr/share/zlatovrat/ZRICH.PIC"})
    EXPECT_TRUE(fs::exists(root + "/tree/" + f)) << f;
  EXPECT_EQ(ReadFile(root + "/tree/usr/share/doc/zlatovrat/copyright").rfind("Format: ", 0), 0u);
  // Stripped: no symbol table, no debugging information.
  ASSERT_EQ(RunCommand("readelf -S " + Q(root + "/tree/usr/games/zlatovrat") + " 2>&1", out), 0)
      << out;
  EXPECT_EQ(out.find(".symtab"), std::string::npos);
  EXPECT_EQ(out.find(".debug"), std::string::npos);
  if (RunCommand("command -v lintian >/dev/null", out) == 0) {
    RunCommand("lintian --no-tag-display-limit " + Q(root) + "/build/zlatovrat_*.deb 2>&1", out);
    EXPECT_EQ(out.find("\nE: "), std::string::npos) << out;
    EXPECT_NE(out.rfind("E: ", 0), 0u) << out;
  } else {
    ADD_FAILURE() << "lintian is not installed (tools/setup installs it)";
  }
  ASSERT_EQ(RunCommand("cd / && env -i HOME=" + Q(root + "/home") + " " +
                           Q(root + "/tree/usr/games/zlatovrat") + " --version 2>&1",
                       out),
            0)
      << out;
  EXPECT_NE(
      out.find("data files from: " + fs::canonical(root).string() + "/tree/usr/share/zlatovrat"),
      std::string::npos)
      << out;
}

// A key typed during a timed wait is given to that wait in the replay too: cut short by
// its key, the title leaves no key for the main menu to ring its bell at.
TEST(Recording, TimedKeyEndsTheTitleInTheReplay) {
  ASSERT_TRUE(HaveGameData());
  const std::string dir = MakeGameDir("record_timed");
  ReplayResult cut = RunReplay(dir, "{timed}x{screen}");
  ReplayResult after = RunReplay(dir, "x{screen}");
  ASSERT_GE(cut.screens.size(), 1u) << cut.output;
  ASSERT_GE(after.screens.size(), 1u) << after.output;
  EXPECT_NE(cut.screens[0].Dump().find("Меню игрока"), std::string::npos) << cut.screens[0].Dump();
  EXPECT_EQ(cut.screens[0].bells, 0);
  EXPECT_EQ(after.screens[0].bells, 1);
}

// A session in a real terminal, recorded with the keys that cut the opening picture
// and the title short, replays on its starting files to the screen the terminal showed.
TEST(Recording, TerminalSessionReplaysToTheSameScreen) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(HaveGameData());
  const std::string root = MakeScratchDir("record_session");
  const std::string dir = root + "/game";
  fs::create_directories(dir);
  CopyGameData(dir);
  WriteFile(dir + "/rnd.rnd", std::string("\x05\x00\x07\x00", 4));
  const std::string record = root + "/bug.keys";

  TmuxPane pane =
      TmuxStartGame("record", dir, "HOME=" + root + "/home", {kGame, "--record", record});
  TmuxScope kill{pane};
  ASSERT_TRUE(TmuxToMainMenu(pane)) << TmuxCapture(pane);
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Введите Ваше имя")) << TmuxCapture(pane);
  TmuxText(pane, "Ира");
  TmuxKeys(pane, "Enter");
  ASSERT_TRUE(TmuxWaitFor(pane, "Нет")) << TmuxCapture(pane);
  TmuxKeys(pane, "F1");
  ASSERT_TRUE(TmuxWaitFor(pane, "Нажмите любую клавишу")) << TmuxCapture(pane);

  const std::string keys = ReadFile(record);
  EXPECT_NE(keys.find("{timed}"), std::string::npos) << keys;
  EXPECT_NE(keys.find("Ира"), std::string::npos) << keys;
  // The starting files: the data and the seed as they were before the game advanced it.
  EXPECT_EQ(ReadFile(record + ".start/rnd.rnd"), std::string("\x05\x00\x07\x00", 4));
  EXPECT_FALSE(fs::exists(record + ".start/PLAYER.DAT"));
  EXPECT_NE(ReadFile(dir + "/PLAYER.DAT"), "");

  const std::string again = root + "/again";
  fs::copy(record + ".start", again);
  ReplayResult r = RunReplay(again, keys, false, false);
  ASSERT_FALSE(r.screens.empty()) << r.output;
  std::string replayed;
  for (const std::string& row : r.Final().rows) replayed += row + "\n";
  // The help screen may still be being drawn: the pane is read until it is whole.
  std::string shown;
  EXPECT_TRUE(TmuxWaitUntil(pane,
                            [&](const std::string& text) {
                              shown = text;
                              return TrimmedLines(text) == TrimmedLines(replayed);
                            }))
      << "replayed:\n"
      << replayed << "\nshown:\n"
      << shown;
}
