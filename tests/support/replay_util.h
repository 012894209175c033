// Runs zlatovrat-replay in a scratch game directory and parses what it printed.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/data_files.h"
#include "core/records.h"
#include "tests/support/screen_text.h"

struct ReplayScreen {
  int bells = 0;
  std::vector<std::string> rows;   // 25 rows of 80 UTF-8 characters
  std::vector<std::string> attrs;  // with --attrs: 25 rows of 160 hex digits
  // The text of row r (1-based) from column c (1-based), n characters.
  std::string Text(int r, int c, int n) const;
  // Attribute byte of row r, column c (1-based); needs --attrs.
  int Attr(int r, int c) const;
  // Whether the text stands at row r, column c (1-based).
  bool At(int r, int c, const std::string& text) const;
  // Whether row r (1-based) contains the text.
  bool RowHas(int r, const std::string& text) const;
  std::string Dump() const;
};

// Row `row` (1-based) of a replayed screen, all 80 columns, and its text inside its
// frame.
std::string Row(const ReplayScreen& s, int row);
std::string Trimmed(const ReplayScreen& s, int row);

struct ReplayResult {
  int exitCode = -1;
  std::string output;
  std::vector<ReplayScreen> screens;  // every print; the last is the final screen
  const ReplayScreen& Final() const { return screens.back(); }
};

// A fresh empty directory under the test temp dir.
std::string MakeScratchDir(const std::string& name);
// The tests take the data files (kDataFiles) from the compiler's output directory
// alone: never from a play directory, whose files a player may have changed. The build
// makes them with the tests, so their absence is a fault: HaveGameData records a
// failure naming the missing file, and the caller stops (ASSERT_TRUE).
bool HaveGameData();
// Copies the compiled data files into dir.
void CopyGameData(const std::string& dir);
// A scratch directory holding the compiled data files.
std::string MakeGameDir(const std::string& name);
// A minimal SETUP.DAT and SESSION.VAR for tests that bring their own data.
SetupRecord FixtureSetup();
void WriteFixtureConfig(const std::string& dir);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// Catalogue records for tests: a named player with a saved flag, PLAYER.DAT as the
// game leaves it (nine records, unlisted slots free), a record of such an image and
// the name it holds.
CatalogueEntry CataloguePlayer(const std::string& utf8Name, char flag = 'N');
std::string CatalogueImage(const std::vector<std::pair<int, CatalogueEntry>>& used);
CatalogueEntry CatalogueRecordOf(const std::string& playerDat, int slot);
std::string CatalogueName(const CatalogueEntry& e);

// A scratch directory holding the course test data set (every price flat all course)
// with the fixture colours and its parameters (no weekly displays). The build makes
// the data set with the tests: when it is missing, a failure is recorded and the
// directory is empty (the caller stops: ASSERT_FALSE(dir.empty())).
std::string MakeCourseDir(const std::string& name);
// The same with the data set whose prices move: every stock alike through weeks
// 14..19 (up, down, unchanged, apart, back), five scenarios below $5, news in weeks
// 15, 16 and 18, and every weekly display on.
std::string MakeInfoCourseDir(const std::string& name);

// A saved course of Анна (catalogue slot 1) in `week` on the flat-price data set, every
// price flat at $40 except FRD, which falls to $20 in the week after: the restored
// course opens with that week.
std::string MakeSavedCourseDir(const std::string& name, const PlayerRecord& player, int week);

// Switches every weekly display in the directory's SESSION.VAR on (1) or off (0).
void SetWeeklyDisplays(const std::string& dir, float on);
// Keys of a replay script repeated n times.
std::string Times(const std::string& keys, int n);

// Runs a shell command; its standard output goes to output. Returns its exit status
// (-1 when it could not run or did not exit).
int RunCommand(const std::string& command, std::string& output);

// Makes a directory the current one for a scope and returns to the previous one after.
struct InDir {
  std::string old;
  explicit InDir(const std::string& dir);
  ~InDir();
};

ReplayResult RunReplay(const std::string& dir, const std::string& script, bool attrs = true,
                       bool mono = true);
