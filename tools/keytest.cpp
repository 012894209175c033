// zvkeytest REPLAY DATADIR RUNS [FIRSTSEED [KEYS]]: the game played by random keys,
// weighted the way a person presses them, through the replay runner, run after run.
//
// Runs come in chains of six in one game directory, so that later runs start from
// the catalogue and saved courses the earlier ones left; a chain starts without a
// catalogue, with a few players, a full one, or flags of saved courses not on disk. After every
// run: the exit code is 0 or 3 (out of keys), nothing was reported on stderr by the sanitizers,
// PLAYER.DAT holds nine well-formed records, every saved course whose flag is 'Y' is
// whole and names its own slot, and no file but the game's own is in the directory. A
// run that takes too long has hung. A failing run's directory is kept and named.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/data_files.h"
#include "core/records.h"
#include "players/saved_games.h"

namespace fs = std::filesystem;

namespace {

constexpr int kChain = 6;
constexpr int kPhrasesPerMark = 20;
constexpr int kHangSeconds = 60;

struct Phrase {
  int weight;
  const char* keys;  // "" for the generated ones below
};

// Enter and the arrows most, "Нет" (N) to most questions, now and then a name, a
// number, Esc, help, and the moves that lead into a course.
const Phrase kPhrases[] = {
    {25, "{Enter}"},
    {225, "{Enter}N"},
    {100, "{Down}"},
    {60, "{Up}"},
    {30, "{Left}"},
    {30, "{Right}"},
    {15, "{Home}"},
    {15, "{End}"},
    {10, "{PgDn}"},
    {10, "{PgUp}"},
    {120, "N"},
    {8, "Y"},
    {5, "{Esc}"},
    {45, "{Esc}N{Up}"},
    {10, "{F1}"},
    {10, "{F2}"},
    {10, "{Space}"},
    {5, "{Tab}"},
    {10, "{Bksp}"},
    {3, "`"},
    {50, "number"},
    {25, "name"},
    {20, "char"},
    {20, "{Home}{Down}{Down}{Enter}name{Enter}"},              // a new player
    {30, "{Home}{Enter}{Enter}{Enter}{Enter}"},                // a new course
    {10, "{Home}{Enter}2{Enter}{Enter}{Down}{Enter}{Enter}"},  // two players
    {15, "{Home}{Down}{Enter}{Enter}{Enter}"},                 // a saved course
    // In a course's week menu: trading, the information screens, week changes.
    {20,
     "{Home}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}{Down}{Enter}10{Enter}x"},  // buy ten
                                                                                         // shares
    {10,
     "{Home}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}{Right}{Right}{Down}{Down}{Enter}3{Enter}x"},  // a call
    {15,
     "{Home}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}{Enter}5{Enter}x"},  // sell five
    {10,
     "{Home}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}{Down}{PgDn}{Up}{Esc}"},  // the portfolio
    {15, "{Home}{Down}{Down}{Down}{Down}{Enter}{PgDn}x{Esc}"},                   // the journal
    {10, "{Home}{Down}{Down}{Down}{Enter}{Enter}{Enter}xx{Esc}{Esc}"},           // a chart
    {10, "{Home}{Down}{Down}{Down}{Down}{Down}{Enter}x"},                        // the prices
    {15, "{Home}{Enter}xxxxx"},   // a full week change
    {25, "{Home}{Down}{Enter}"},  // a quick one
};

const char* const kLetters[] = {"a", "b", "z", "Q", "А", "б", "Я", "ж", "ё", "№", "1", "-", " "};

std::string Name(std::mt19937& rng) {
  std::string s;
  int n = std::uniform_int_distribution<int>(1, 16)(rng);
  for (int i = 0; i < n; ++i) s += kLetters[rng() % (sizeof kLetters / sizeof *kLetters)];
  return s;
}

std::string Script(std::mt19937& rng, int keys) {
  int total = 0;
  for (const Phrase& p : kPhrases) total += p.weight;
  std::string out;
  for (int k = 0; k < keys; ++k) {
    int pick = std::uniform_int_distribution<int>(0, total - 1)(rng);
    const Phrase* p = kPhrases;
    while (pick >= p->weight) pick -= (p++)->weight;
    std::string keysText = p->keys;
    if (keysText == "number") {
      keysText = std::to_string(std::uniform_int_distribution<int>(0, 20000)(rng) >> (rng() % 12)) +
                 "{Enter}";
    } else if (keysText == "char") {
      keysText = kLetters[rng() % (sizeof kLetters / sizeof *kLetters)];
    } else {
      size_t at = keysText.find("name");
      if (at != std::string::npos) keysText.replace(at, 4, Name(rng));
      if (keysText == "{Enter}name{Enter}") keysText = Name(rng) + "{Enter}";
    }
    if (p->keys == std::string("name")) keysText = Name(rng) + "{Enter}";
    out += keysText;
    // A screen print now and then tells how far the run got before it ended.
    if (std::getenv("ZVKEYTEST_TRACE") || k % kPhrasesPerMark == kPhrasesPerMark - 1)
      out += "{screen}";
  }
  return out;
}

// The catalogue a chain starts from, by its seed: none (the first run creates it),
// a few players, a full catalogue, or players whose saved-course flags have no file.
void StartingCatalogue(const fs::path& dir, unsigned seed, std::mt19937& rng) {
  const int kind = static_cast<int>(seed % 4);
  if (kind == 0) return;
  std::string bytes;
  for (int slot = 1; slot <= 9; ++slot) {
    CatalogueEntry e;
    const bool used = kind == 2 || (kind == 1 && slot <= 3) || (kind == 3 && slot % 3 == 1);
    if (used) {
      const std::string name = "P" + std::to_string(slot) + "-" + std::to_string(rng() % 1000);
      name.copy(e.name, name.size());
      e.savedFlag = kind == 3 ? 'Y' : 'N';
      e.pairNumber = kind == 3 && slot < 7 ? 1 : 0;
      e.initial[1] = 10000;
      e.final[1] = static_cast<int32_t>(rng() % 2000000);
      e.week[1] = static_cast<uint8_t>(1 + rng() % 91);
      e.status[1] = static_cast<uint8_t>(rng() % 6);
    }
    uint8_t image[kCatalogueEntryBytes];
    Encode(e, image);
    bytes.append(reinterpret_cast<char*>(image), sizeof image);
  }
  std::ofstream(dir / "PLAYER.DAT", std::ios::binary) << bytes;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Exit status of the replay run, or -1 when it hung and was killed.
int RunReplay(const std::string& replay, const fs::path& dir) {
  pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    int out = open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    execl(replay.c_str(), replay.c_str(), ".script", static_cast<char*>(nullptr));
    _exit(121);
  }
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    int status = 0;
    pid_t r = waitpid(child, &status, WNOHANG);
    if (r == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(kHangSeconds)) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// How far the runs got: players in the catalogue, saved courses and their weeks,
// runs that ended inside a course (the last screen shows the week menu's capital
// panels) or in the main menu.
struct Reach {
  long outOfKeys = 0, left = 0, phrasesPlayed = 0;
  long players = 0, savedCourses = 0, savedPastFirstWeek = 0, savedHolding = 0, inCourse = 0,
       inMainMenu = 0;
  int latestWeek = 0;
};

// What is wrong with the directory after a run; empty when nothing.
// danglingFlags: the chain started with saved-course flags that have no file, which the
// game clears only when the course is asked for.
std::string Check(const fs::path& dir, int code, bool danglingFlags, Reach& reach) {
  std::string faults;
  if (code == -1) faults += "hung (no end within " + std::to_string(kHangSeconds) + " s); ";
  else if (code != 0 && code != 3) faults += "exit code " + std::to_string(code) + "; ";
  const std::string err = Slurp(dir / ".stderr");
  if (!err.empty()) faults += "stderr: " + err.substr(0, 400) + "; ";

  const std::string cat = Slurp(dir / "PLAYER.DAT");
  if (cat.size() != 9 * kCatalogueEntryBytes) {
    faults += "PLAYER.DAT is " + std::to_string(cat.size()) + " bytes; ";
  } else {
    for (int slot = 1; slot <= 9; ++slot) {
      const char* rec = cat.data() + (slot - 1) * kCatalogueEntryBytes;
      char flag = rec[16];
      if (flag == 'N' || flag == 'Y') ++reach.players;
      if (flag != ' ' && flag != 'N' && flag != 'Y')
        faults += "slot " + std::to_string(slot) + " flag; ";
      if (flag != ' ' && std::memchr(rec, 0, 16) == nullptr)
        faults += "slot " + std::to_string(slot) + " name unended; ";
      if (flag != 'Y') continue;
      const fs::path save = dir / ("ZLAT" + std::to_string(slot) + ".SAV");
      if (danglingFlags && !fs::exists(save)) continue;
      const std::string bytes = Slurp(save);
      if (bytes.size() != static_cast<size_t>(kSaveFileBytes)) {
        faults += save.filename().string() + " is " + std::to_string(bytes.size()) + " bytes; ";
        continue;
      }
      PlayerRecord p;
      GameState g;
      Decode(reinterpret_cast<const uint8_t*>(bytes.data()), p);
      Decode(reinterpret_cast<const uint8_t*>(bytes.data()) + kPlayerRecordBytes, g);
      ++reach.savedCourses;
      if (g.week > 14) ++reach.savedPastFirstWeek;
      for (const Position& pos : p.positions)
        if (pos.kind != kEmpty) {
          ++reach.savedHolding;  // the runs traded
          break;
        }
      if (g.week > reach.latestWeek) reach.latestWeek = g.week;
      if (p.catalogueSlot != slot || g.week < 1 || g.week > 91)
        faults += save.filename().string() + " does not restore (slot " +
                  std::to_string(p.catalogueSlot) + ", week " + std::to_string(g.week) + "); ";
    }
  }

  std::set<std::string> own(std::begin(kDataFiles), std::end(kDataFiles));
  own.insert(std::begin(kPlayerFiles), std::end(kPlayerFiles));
  own.insert({".script", ".stderr", ".stdout"});
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (!own.count(e.path().filename().string()))
      faults += "foreign file " + e.path().filename().string() + "; ";
  return faults;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: zvkeytest REPLAY DATADIR RUNS [FIRSTSEED] [KEYS]\n");
    return 2;
  }
  const std::string replay = fs::absolute(argv[1]).string();
  const fs::path data = argv[2];
  const int runs = std::atoi(argv[3]);
  const unsigned first = argc > 4 ? static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)) : 1;
  const int keysPerRun = argc > 5 ? std::atoi(argv[5]) : 1500;
  const fs::path work = fs::temp_directory_path() / ("zvkeytest-" + std::to_string(getpid()));

  long totalKeys = 0;  // phrases: a key or a few in a row
  Reach reach;
  int failures = 0;
  fs::path dir;
  unsigned chainSeed = first;
  for (int i = 0; i < runs; ++i) {
    const unsigned seed = first + static_cast<unsigned>(i);
    std::mt19937 rng(seed);
    if (i % kChain == 0) {
      chainSeed = seed;
      dir = work / ("chain" + std::to_string(seed));
      fs::remove_all(dir);
      fs::create_directories(dir);
      for (const char* f : kDataFiles) fs::copy_file(data / f, dir / f);
      StartingCatalogue(dir, seed, rng);
    }
    const int keys = std::uniform_int_distribution<int>(keysPerRun / 4, keysPerRun)(rng);
    std::ofstream(dir / ".script", std::ios::binary) << Script(rng, keys);
    totalKeys += keys;
    const int code = RunReplay(replay, dir);
    const std::string faults = Check(dir, code, chainSeed % 4 == 3, reach);
    if (code == 3) ++reach.outOfKeys;
    if (code == 0) ++reach.left;
    const std::string screen = Slurp(dir / ".stdout");
    for (size_t at = 0; (at = screen.find("=== screen", at)) != std::string::npos; ++at)
      reach.phrasesPlayed += kPhrasesPerMark;
    if (screen.find("Меню игрока") != std::string::npos) ++reach.inMainMenu;
    else if (screen.find("Неделя") != std::string::npos) ++reach.inCourse;
    if (!faults.empty()) {
      ++failures;
      const fs::path kept = work / ("failed-seed" + std::to_string(seed));
      fs::remove_all(kept);
      fs::copy(dir, kept, fs::copy_options::recursive);
      std::printf("seed %u: %s(kept in %s)\n", seed, faults.c_str(), kept.c_str());
      std::fflush(stdout);
      // The next run of the chain starts afresh.
      fs::remove_all(dir);
      fs::create_directories(dir);
      for (const char* f : kDataFiles) fs::copy_file(data / f, dir / f);
    }
  }
  std::printf("%d runs, %ld keys, seeds %u..%u: %d failed\n", runs, totalKeys, first,
              first + runs - 1, failures);
  std::printf(
      "%ld runs used all their keys, %ld left the game before; about %ld of %ld key phrases played\n",
      reach.outOfKeys, reach.left, reach.phrasesPlayed, totalKeys);
  std::printf(
      "reached: %ld runs ended in a course, %ld in the main menu; %ld catalogue players and %ld saved "
      "courses seen after runs, %ld of them past the first week, %ld holding securities, the latest at "
      "week %d\n",
      reach.inCourse, reach.inMainMenu, reach.players, reach.savedCourses, reach.savedPastFirstWeek,
      reach.savedHolding, reach.latestWeek);
  if (failures == 0 && !std::getenv("ZVKEYTEST_TRACE")) fs::remove_all(work);
  return failures == 0 ? 0 : 1;
}
