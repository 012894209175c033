// The folders form layers that include one way only: the data model at the bottom,
// the text machine beside it, the game's widgets on both, the subsystems above in a
// fixed order, the program entry and course loop above them, the front ends on top.
// A folder may include itself and what lies below it, never what lies above. The build
// enforces the same through the layers' include directories; this test also names
// the file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Rank of each layered folder; a folder sees the ranks below its own. core/ and
// textui/ are separate: textui/ may use core/, core/ nothing but itself. The front
// ends are folders of frontends/: the terminal writes its recordings in the replay's
// notation, so it stands above the replay; the browser's stands beside the terminal,
// and neither sees the other.
const std::map<std::string, int> kRank = {
    {"core", 0},
    {"textui", 1},
    {"widgets", 2},
    {"market", 3},
    {"players", 4},
    {"screens", 5},
    {"trading", 6},
    {"accounting", 7},
    {"game", 8},
    {"frontends/replay", 9},
    {"frontends/terminal", 10},
    {"frontends/web", 10},
};
// Folders outside the layers, which may include anything.
const std::vector<std::string> kFree = {"tests", "tools", "bench", "fuzz"};

bool IsFree(const std::string& folder) {
  for (const std::string& f : kFree)
    if (f == folder) return true;
  return false;
}

// The layered folder a path lies in: its first component, or its first two under
// frontends/.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find('/');
  if (slash == std::string::npos) return std::string();
  if (path.compare(0, slash, "frontends") == 0) {
    size_t second = path.find('/', slash + 1);
    return second == std::string::npos ? std::string() : path.substr(0, second);
  }
  return path.substr(0, slash);
}

// Why `from` (a layered folder) may not include `path`, or "" when it may.
std::string Refusal(const std::string& from, const std::string& path) {
  const std::string to = FolderOf(path);
  auto f = kRank.find(from), t = kRank.find(to);
  if (t == kRank.end()) return IsFree(to) ? "a layer includes " + to + "/" : "an unknown folder";
  if (to == from) return "";
  // The text machine is given what it draws: of the data model it needs only the
  // code page and the byte order, and the game state stays out of it.
  if (from == "textui" && to == "core" && path != "core/cp866.h" && path != "core/bytes.h")
    return "the text machine sees the data model";
  if (t->second > f->second) return "a layer above";
  if (t->second == f->second) return "a layer beside";
  return "";
}

TEST(Layering, TheRuleSeesEveryDirection) {
  struct Case {
    const char* from;
    const char* path;
    bool allowed;
  } cases[] = {
      {"core", "core/records.h", true},
      {"core", "textui/pc.h", false},
      {"core", "market/random.h", false},
      {"textui", "core/cp866.h", true},
      {"textui", "core/game.h", false},
      {"textui", "core/records.h", false},
      {"textui", "core/bytes.h", true},
      {"textui", "widgets/help_screens.h", false},
      {"market", "textui/rfile.h", true},
      {"market", "core/game.h", true},
      {"market", "players/catalogue.h", false},
      {"players", "market/random.h", true},
      {"players", "game/main_menu.h", false},
      {"screens", "players/catalogue.h", true},
      {"screens", "trading/buying.h", false},
      {"accounting", "trading/selling.h", true},
      {"game", "accounting/week.h", true},
      {"game", "tests/support/replay_util.h", false},
      {"players", "stray.h", false},
      {"market", "misc/x.h", false},
      {"textui", "widgets/dialogs.h", false},
      {"widgets", "textui/menus.h", true},
      {"widgets", "players/catalogue.h", false},
      {"screens", "widgets/dialogs.h", true},
      {"game", "frontends/terminal/terminal.h", false},
      {"frontends/terminal", "frontends/replay/replay.h", true},
      {"frontends/replay", "frontends/terminal/terminal.h", false},
      {"frontends/terminal", "game/startup.h", true},
      {"textui", "frontends/replay/replay.h", false},
      {"frontends/web", "game/startup.h", true},
      {"frontends/web", "frontends/terminal/game_dir.h", false},
      {"frontends/terminal", "frontends/web/web_keys.h", false},
      {"game", "frontends/web/browser.h", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Refusal(c.from, c.path).empty(), c.allowed) << c.from << " -> " << c.path;
}

TEST(Layering, NoFolderIncludesOneAboveIt) {
  const fs::path root = ZV_SOURCE_DIR;
  int scanned = 0;
  std::vector<std::string> faults;
  for (const fs::directory_entry& top : fs::directory_iterator(root)) {
    if (!top.is_directory()) continue;
    const std::string topName = top.path().filename().string();
    if (topName.empty() || topName[0] == '.' || topName.rfind("build", 0) == 0 || topName == "data")
      continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(top.path())) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string file = fs::relative(e.path(), root).string();
      const std::string folder = topName == "frontends" ? FolderOf(file) : topName;
      const bool layered = kRank.count(folder) != 0;
      if (!layered) {
        if (!IsFree(topName)) faults.push_back(file + ": in a folder outside the layers");
        continue;
      }
      ++scanned;
      std::ifstream in(e.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line.compare(at, 8, "#include") != 0) continue;
        size_t open = line.find('"', at);
        if (open == std::string::npos) continue;  // a system header
        size_t close = line.find('"', open + 1);
        const std::string path = line.substr(open + 1, close - open - 1);
        const std::string why = Refusal(folder, path);
        if (!why.empty())
          faults.push_back(file + ":" + std::to_string(n) + ": includes \"" + path + "\" (" + why +
                           ")");
      }
    }
  }
  EXPECT_GT(scanned, 20) << "the sources were not found under " << root;
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << all;
}

}  // namespace
