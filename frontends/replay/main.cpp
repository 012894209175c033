// zlatovrat-replay SCRIPT [--attrs] [--mono] [--diagnostics]: runs the game in the current
// directory against the in-memory screen, with keys from SCRIPT, printing the screens it asks for.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "frontends/replay/replay.h"
#include "game/startup.h"
#include "textui/dir_lock.h"

int main(int argc, char** argv) {
  const char* path = nullptr;
  bool attrs = false, mono = false, diagnostics = false, usage = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--attrs") == 0) attrs = true;
    else if (std::strcmp(argv[i], "--mono") == 0) mono = true;
    else if (std::strcmp(argv[i], "--diagnostics") == 0) diagnostics = true;
    else if (!path && argv[i][0] != '-') path = argv[i];
    else usage = true;
  }
  if (!path || usage) {
    std::fprintf(stderr, "usage: zlatovrat-replay SCRIPT [--attrs] [--mono] [--diagnostics]\n");
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zlatovrat-replay: cannot read %s\n", path);
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<ReplayStep> steps;
  std::string error;
  if (!ParseReplayScript(text.str(), steps, error)) {
    std::fprintf(stderr, "zlatovrat-replay: %s: %s\n", path, error.c_str());
    return 2;
  }
  // The same lock as the terminal game's: a replay in a directory where a game is
  // playing would change its files under it.
  if (LockGameDirectory(".") == DirLock::kInUse) {
    char cwd[4096];
    std::fprintf(
        stderr,
        "zlatovrat-replay: another game is playing in %s; one directory serves one game at a time\n",
        getcwd(cwd, sizeof cwd) ? cwd : ".");
    return 1;
  }
  ReplayInstall(steps, attrs, mono, diagnostics);
  return ReplayEnd(ZlatovratMain());
}
