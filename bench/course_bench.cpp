// Plays whole 91-week courses of quick week changes through the game with keys fed
// from memory (no terminal) and reports the time per course. Timings are printed,
// never checked.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game.h"
#include "frontends/replay/replay.h"
#include "game/startup.h"
#include "market/random.h"
#include "textui/menus.h"
#include "textui/pc.h"
#include "textui/rfile.h"

namespace fs = std::filesystem;

namespace {

std::vector<ReplayStep> keys;
size_t next = 0;

void Feed(bool timed) {
  if (timed) return;  // timed waits end at once
  if (next >= keys.size()) {
    std::fprintf(stderr, "zvcoursebench: the script ran out of keys\n");
    std::exit(1);
  }
  PcPushKey(static_cast<uint16_t>(keys[next++].key));
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  // A new player, a course at the first status, 77 quick changes (the four-weeks
  // warning answered), the end screen and the statistics, then leaving the program.
  const std::string script = "{Enter}Анна{Enter}{Home}{Enter}{Enter}{Down}" +
                             Repeat("{Enter}", 73) + "x" + Repeat("{Enter}", 4) + "xx{Esc}Y";
  std::string error;
  if (!ParseReplayScript(script, keys, error)) {
    std::fprintf(stderr, "zvcoursebench: %s\n", error.c_str());
    return 1;
  }
  const fs::path dir = fs::temp_directory_path() / ("zvcoursebench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The compiled data files alone: nothing a player has left in the play directory.
  for (const auto& e : fs::directory_iterator(ZV_DATA_DIR))
    if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
  fs::current_path(dir);

  double total = 0, best = 1e9;
  for (int i = 0; i < runs; ++i) {
    fs::remove(dir / "PLAYER.DAT");
    ResetProcessState();
    Backend b;
    b.wait = Feed;
    PcInstall(b);
    next = 0;
    auto start = std::chrono::steady_clock::now();
    int code = ZlatovratMain();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (code != 0 || next != keys.size()) {
      std::fprintf(stderr, "zvcoursebench: the course did not end as scripted\n");
      return 1;
    }
    total += s;
    if (s < best) best = s;
  }
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  std::printf(
      "91-week course, quick week changes: %.3f ms per course on average, %.3f ms best (%d courses)\n",
      1000 * total / runs, 1000 * best, runs);
  return 0;
}
