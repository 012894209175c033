/*
 * Prepares scratch directories with game data, settings and saves, runs the replay program in them
 * and parses the screens it prints. The Make functions build on MakeScratchDir and write records
 * by encoding them into byte images, which the file helpers store unchanged. RunReplay writes the
 * key script, runs the program through RunCommand, splits the output into screens and passes them
 * to the diagnostic and terminal checks. Screen rows and columns count from 1 throughout.
 */
#include "tests/support/replay_util.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/cp866.h"
#include "tests/support/diagnostics.h"
#include "tests/support/vterm_screen.h"

namespace fs = std::filesystem;

std::string ReplayScreen::Text(int r, int c, int n) const {
  return Columns(rows.at(static_cast<size_t>(r - 1)), c, n);
}

int ReplayScreen::Attr(int r, int c) const {
  // Each cell takes two hex digits, so column 3 starts at offset 4, and 1e there gives 30. A row
  // outside the screen makes at() throw.
  return std::stoi(attrs.at(static_cast<size_t>(r - 1)).substr(static_cast<size_t>(2 * (c - 1)), 2),
                   nullptr, 16);
}

bool ReplayScreen::At(int r, int c, const std::string& text) const {
  int chars = 0;
  // Counts the bytes that start a character, so a four-letter Cyrillic word of eight bytes counts
  // as 4, the unit in which Text measures.
  for (unsigned char ch : text) chars += (ch & 0xC0) != 0x80;
  return Text(r, c, chars) == text;
}

bool ReplayScreen::RowHas(int r, const std::string& text) const {
  return rows.at(static_cast<size_t>(r - 1)).find(text) != std::string::npos;
}

std::string Row(const ReplayScreen& s, int row) { return s.rows.at(static_cast<size_t>(row - 1)); }

std::string Trimmed(const ReplayScreen& s, int row) { return TrimFrame(Row(s, row)); }

std::string ReplayScreen::Dump() const {
  std::string s;
  for (size_t r = 0; r < rows.size(); ++r) s += std::to_string(r + 1) + "|" + rows[r] + "|\n";
  return s;
}

std::string MakeScratchDir(const std::string& name) {
  // The process id keeps two test runs on one machine out of each other's way.
  fs::path p = fs::path(testing::TempDir()) / ("zv_" + name + "_" + std::to_string(getpid()));
  // Asking for the same name twice in one process wipes the first directory, so names must differ
  // while both are in use.
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

bool HaveGameData() {
  for (const char* f : kDataFiles) {
    const fs::path file = fs::path(ZV_DATA_DIR) / f;
    if (fs::exists(file)) continue;
    ADD_FAILURE() << "the compiled game data is missing " << file.string()
                  << " (the build's target compileddata)";
    return false;
  }
  return true;
}

void CopyGameData(const std::string& dir) {
  for (const char* f : kDataFiles)
    fs::copy_file(fs::path(ZV_DATA_DIR) / f, fs::path(dir) / f,
                  fs::copy_options::overwrite_existing);
}

std::string MakeGameDir(const std::string& name) {
  std::string dir = MakeScratchDir(name);
  CopyGameData(dir);
  return dir;
}

SetupRecord FixtureSetup() {
  // Scheme 0 in colour, scheme 1 plain; every role differs so tests can tell them apart.
  SetupRecord s;
  const int16_t scheme0[kRoleCount] = {1, 15, 14, 11, 10, 12, 13, 8, 3, 0, 7, 0, 4, 15};
  const int16_t scheme1[kRoleCount] = {0, 7, 15, 7, 7, 7, 15, 8, 7, 0, 7, 0, 7, 0};
  for (int r = 0; r < kRoleCount; ++r) {
    s.roles[r][0] = scheme0[r];
    s.roles[r][1] = scheme1[r];
  }
  s.displayKind = 0;
  s.dataPathChar = 'C';
  return s;
}

void WriteFixtureConfig(const std::string& dir) {
  uint8_t setup[kSetupRecordBytes];
  Encode(FixtureSetup(), setup);
  // The length is passed explicitly because the image is binary and may hold zero bytes, at which
  // a plain C string would end.
  WriteFile(dir + "/SETUP.DAT", std::string(reinterpret_cast<char*>(setup), sizeof setup));
  SessionParams p;
  p.marginRate = 0.1f;
  p.depositRate = 0.05f;
  p.commissionRate = 0.02f;
  p.taxRate = 0.3f;
  p.showJournal = 1;
  p.showPriceSummary = 1;
  uint8_t session[kSessionParamsBytes];
  Encode(p, session);
  WriteFile(dir + "/SESSION.VAR", std::string(reinterpret_cast<char*>(session), sizeof session));
}

CatalogueEntry CataloguePlayer(const std::string& utf8Name, char flag) {
  CatalogueEntry e;
  std::string cp;
  EXPECT_TRUE(cp866::ToCp866(utf8Name, cp));
  // A longer name is cut to one byte less than the field, so the last byte keeps its initial
  // value.
  std::memcpy(e.name, cp.data(), std::min(cp.size(), sizeof e.name - 1));
  e.savedFlag = static_cast<uint8_t>(flag);
  return e;
}

std::string CatalogueImage(const std::vector<std::pair<int, CatalogueEntry>>& used) {
  std::string out;
  // Every slot gets a record, listed or not, so that slot n starts at (n - 1) times the record
  // size, as CatalogueRecordOf expects. If a slot is listed twice the later entry wins, and slots
  // outside 1 to 9 are dropped.
  for (int slot = 1; slot <= 9; ++slot) {
    CatalogueEntry e;
    for (const auto& [s, entry] : used)
      if (s == slot) e = entry;
    uint8_t image[kCatalogueEntryBytes];
    Encode(e, image);
    out.append(reinterpret_cast<char*>(image), sizeof image);
  }
  return out;
}

CatalogueEntry CatalogueRecordOf(const std::string& playerDat, int slot) {
  CatalogueEntry e;
  // EXPECT records a failure but carries on, so the size is tested again before decoding. Slot 3
  // needs three whole records and starts after the second; with too short an image the caller gets
  // an unfilled entry.
  EXPECT_GE(playerDat.size(), static_cast<size_t>(slot) * kCatalogueEntryBytes);
  if (playerDat.size() >= static_cast<size_t>(slot) * kCatalogueEntryBytes)
    Decode(reinterpret_cast<const uint8_t*>(playerDat.data()) + (slot - 1) * kCatalogueEntryBytes,
           e);
  return e;
}

std::string CatalogueName(const CatalogueEntry& e) {
  // strnlen also stops at the end of the field, so a name that fills it without a terminating zero
  // is still read correctly.
  return cp866::ToUtf8(std::string(e.name, strnlen(e.name, sizeof e.name)));
}

namespace {

std::string CourseDirFrom(const std::string& name, const std::string& data) {
  // Tested before the scratch directory is made, so a missing data set leaves nothing behind and
  // the empty string tells the caller to stop.
  if (!fs::exists(data + "/STOCKS")) {
    ADD_FAILURE() << "the course test data set is missing " << data
                  << "/STOCKS (the build's target coursedata)";
    return "";
  }
  std::string dir = MakeScratchDir(name);
  // Copies the top level only; subdirectories are skipped.
  for (const auto& e : fs::directory_iterator(data))
    if (e.is_regular_file()) fs::copy_file(e.path(), fs::path(dir) / e.path().filename());
  uint8_t setup[kSetupRecordBytes];
  Encode(FixtureSetup(), setup);
  // Written after the copying, so it replaces any SETUP.DAT that came with the data set.
  WriteFile(dir + "/SETUP.DAT", std::string(reinterpret_cast<char*>(setup), sizeof setup));
  return dir;
}

}  // namespace

std::string MakeCourseDir(const std::string& name) { return CourseDirFrom(name, ZV_COURSE_DIR); }

std::string MakeInfoCourseDir(const std::string& name) { return CourseDirFrom(name, ZV_INFO_DIR); }

std::string MakeSavedCourseDir(const std::string& name, const PlayerRecord& player, int week) {
  std::string dir = MakeCourseDir(name);
  if (dir.empty()) return dir;
  WriteFile(dir + "/PLAYER.DAT", CatalogueImage({{1, CataloguePlayer("Анна", 'Y')}}));
  // A copy, since the name, slot, capital and month-start fields below override whatever the
  // caller set; the other fields go into the save as given.
  PlayerRecord p = player;
  const std::string anna = "\x80\xad\xad\xa0";
  // Overwrites just four bytes and adds no terminator, so a longer name already in player would
  // keep its tail.
  std::copy(anna.begin(), anna.end(), p.name);
  // Agrees with the catalogue entry written above and with the digit in the save file's name.
  p.catalogueSlot = 1;
  p.startCapital = p.bestCapital = 10000;
  p.monthStartCash = p.cash;
  GameState g;
  // With week 10, stock 1 stands at 1000 through week 10 and at 500 from week 11 to 91, while the
  // other stocks stay at 1000.
  for (int w = 1; w <= 91; ++w)
    for (int s = 1; s <= 15; ++s) g.priceTable[w][s] = w > week && s == 1 ? 500 : 1000;
  g.week = static_cast<uint8_t>(week);
  SessionParams params{0.10f, 0.05f, 0.02f, 0.30f, 0, 0, 0, 0};
  // The save is three images end to end: player, game state, session parameters. The offsets of
  // the Encode calls below must follow that order.
  uint8_t image[kPlayerRecordBytes + kGameStateBytes + kSessionParamsBytes];
  Encode(p, image);
  Encode(g, image + kPlayerRecordBytes);
  Encode(params, image + kPlayerRecordBytes + kGameStateBytes);
  WriteFile(dir + "/ZLAT1.SAV", std::string(reinterpret_cast<char*>(image), sizeof image));
  return dir;
}

void SetWeeklyDisplays(const std::string& dir, float on) {
  // The existing file is decoded and written back, so the rates and other settings in it survive.
  // The size check stops a missing or short file before Decode reads past its end.
  std::string bytes = ReadFile(dir + "/SESSION.VAR");
  ASSERT_EQ(bytes.size(), kSessionParamsBytes);
  SessionParams p;
  Decode(reinterpret_cast<const uint8_t*>(bytes.data()), p);
  p.showMarketChart = p.showIndustryChart = p.showJournal = p.showPriceSummary = on;
  uint8_t image[kSessionParamsBytes];
  Encode(p, image);
  WriteFile(dir + "/SESSION.VAR", std::string(reinterpret_cast<char*>(image), sizeof image));
}

std::string Times(const std::string& keys, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += keys;
  return s;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty string, so a caller who must tell missing from
  // empty asks FileExists first.
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileExists(const std::string& path) { return fs::exists(path); }

InDir::InDir(const std::string& dir) {
  char buf[4096];
  // If the current directory cannot be read, the fallback "." makes the destructor stay where it
  // is.
  old = getcwd(buf, sizeof buf) ? buf : ".";
  EXPECT_EQ(chdir(dir.c_str()), 0);
}

// Nested scopes must end in reverse order, since each one returns to the directory it found.
InDir::~InDir() { EXPECT_EQ(chdir(old.c_str()), 0); }

int RunCommand(const std::string& command, std::string& output) {
  // Only standard output comes through the pipe; a command that wants its errors included adds
  // 2>&1 itself. Output is appended, so text already in the caller's string stays in front.
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  int status = pclose(p);
  // A shell ended by a signal has no exit status and gives -1, the same as a failed popen.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The exit code is only stored, so a caller who cares about it must check it. With attrs off, the
// screens carry no attributes and the terminal check is skipped.
ReplayResult RunReplay(const std::string& dir, const std::string& script, bool attrs, bool mono) {
  ReplayResult res;
  std::string scriptPath = dir + "/.script";
  WriteFile(scriptPath, script);
  // The cd lets the script be named relative to the directory. Both paths stand in single quotes,
  // so neither may contain one.
  std::string cmd = "cd '" + dir + "' && '" + ZV_REPLAY_BIN + "' .script" +
                    (attrs ? " --attrs" : "") + (mono ? " --mono" : "") + kReplayDiagnosticsOption +
                    " 2>&1";
  res.exitCode = RunCommand(cmd, res.output);
  // Removed once the program has ended, so that a test listing the directory does not find the
  // script among the game's files.
  fs::remove(scriptPath);

  std::istringstream in(res.output);
  std::string line;
  while (std::getline(in, line)) {
    // Only a line that begins with this marker opens a screen; other output, including the merged
    // error text, is passed over.
    if (line.rfind("=== screen bells=", 0) != 0) continue;
    ReplayScreen s;
    // The marker is 17 characters long, so the number starts at offset 17: "=== screen bells=2"
    // gives 2.
    s.bells = std::stoi(line.substr(17));
    // The row count is tested before getline, so no line is lost after the 25th. If the output
    // breaks off, the screen is kept with fewer rows.
    for (int r = 0; r < 25 && std::getline(in, line); ++r) s.rows.push_back(line);
    if (attrs)
      for (int r = 0; r < 25 && std::getline(in, line); ++r) s.attrs.push_back(line);
    res.screens.push_back(s);
  }
  std::vector<std::vector<std::string>> rows;
  for (const ReplayScreen& s : res.screens) rows.push_back(s.rows);
  CheckReplayDiagnostics(res.output, rows);
  // Every screen a replay prints must also reach a real terminal as it is.
  if (attrs) {
    // Takes complete screens only, as a grid needs all 25 rows of both text and attributes; a
    // cut-off one stays in the result but is not drawn on the emulator.
    std::vector<TextScreen> grids;
    for (const ReplayScreen& s : res.screens)
      if (s.rows.size() == 25 && s.attrs.size() == 25)
        grids.push_back(ScreenFromReplay(s.rows, s.attrs));
    std::string bad = CheckScreensOnEmulator(grids);
    EXPECT_EQ(bad, "") << "the terminal writer does not show a replayed screen right";
  }
  return res;
}
