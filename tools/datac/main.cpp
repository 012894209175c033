// zvdata SRCDIR OUTDIR: compiles the game's data files from their readable sources.
// SRCDIR holds setup.txt, session.txt, scenarios/, text/ and pictures/; OUTDIR gets
// the twelve files the game reads. On any refusal nothing is written and the exit
// status is 1.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datac/datac.h"

using namespace datac;

namespace {

// A compiled file held in memory until every step has succeeded.
struct Output {
  std::string name;
  Bytes bytes;
};

bool WriteFile(const std::string& path, const Bytes& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // A short write still reaches fclose below, whose result counts too because buffered bytes may
  // fail only when flushed there.
  bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

// Returns 2 for wrong usage, 1 for a refusal or a failed write, 0 when all files are written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zvdata SRCDIR OUTDIR\n");
    return 2;
  }
  std::string src = std::string(argv[1]) + "/";
  std::string dst = std::string(argv[2]) + "/";
  bool ok = true;
  std::vector<Output> outs;
  // Compiles one source and queues the result even on failure; ok remembers the failure, so later
  // sources still get their refusals reported.
  auto add = [&](const char* name, bool (*fn)(const std::string&, Bytes&),
                 const std::string& file) {
    Output o{name, {}};
    if (!fn(src + file, o.bytes)) ok = false;
    outs.push_back(std::move(o));
  };
  add("SETUP.DAT", CompileSetup, "setup.txt");
  add("SESSION.VAR", CompileSession, "session.txt");

  ScenarioFile files[3];
  const char* scenarioSources[3] = {"common.txt", "indust.txt", "stocks.txt"};
  const char* scenarioNames[3] = {"COMMON", "INDUST", "STOCKS"};
  bool scenariosOk = true;
  // k is also the kind passed to CompileScenarios, so both name lists must stay in the order
  // COMMON, INDUST, STOCKS.
  for (int k = 0; k < 3; ++k) {
    if (!CompileScenarios(src + "scenarios/" + scenarioSources[k], k, files[k]))
      scenariosOk = false;
    outs.push_back({scenarioNames[k], files[k].record});
  }
  // The check indexes 91 weeks and a fixed number of scenarios, which only successfully compiled
  // files are sure to have.
  if (scenariosOk && !CheckMarketBounds(files[0], files[1], files[2], src + "scenarios/"))
    scenariosOk = false;
  ok = ok && scenariosOk;

  add("MESDATA.RND", CompileMessages, "text/mesdata.txt");
  add("DESCRIP.RND", CompileDescriptions, "text/descrip.txt");
  add("PLAYER.HLP", CompileHelp, "text/player_hlp.txt");
  add("MAIN.HLP", CompileHelp, "text/main_hlp.txt");
  add("ZOP_DEM.PIC", CompilePicture, "pictures/zop_dem.txt");
  add("ZPOOR.PIC", CompilePicture, "pictures/zpoor.txt");
  add("ZRICH.PIC", CompilePicture, "pictures/zrich.txt");

  if (!ok) {
    std::fprintf(stderr, "zvdata: refused; no data file written\n");
    return 1;
  }
  // The first failed write ends the run; files written before it stay in place.
  for (const Output& o : outs)
    if (!WriteFile(dst + o.name, o.bytes)) {
      std::fprintf(stderr, "zvdata: cannot write %s%s\n", dst.c_str(), o.name.c_str());
      return 1;
    }
  return 0;
}
