// zlatovrat: the game in the terminal it was started from. The game itself takes no
// arguments; the options only choose where it plays and whether the session is
// recorded, before it starts.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/cp866.h"
#include "core/data_files.h"
#include "core/game.h"
#include "frontends/terminal/game_dir.h"
#include "frontends/terminal/recording.h"
#include "frontends/terminal/terminal.h"
#include "game/startup.h"
#include "players/hangup_save.h"
#include "players/saved_games.h"
#include "textui/dir_lock.h"

#ifndef ZV_VERSION
#define ZV_VERSION "0"
#endif

namespace {

constexpr const char* kUsage =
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
    "that directory must belong to the player and be closed to other users' writes.\n";

std::vector<std::string> Names(const char* const* names, std::size_t n) {
  return {names, names + n};
}

// --name VALUE or --name=VALUE; advances i over the value.
bool OptionValue(int argc, char** argv, int& i, const char* name, const char*& value) {
  std::size_t n = std::strlen(name);
  if (std::strncmp(argv[i], name, n) != 0) return false;
  if (argv[i][n] == '=') {
    value = argv[i] + n + 1;
    return true;
  }
  if (argv[i][n] != 0) return false;
  value = i + 1 < argc ? argv[++i] : nullptr;
  return true;
}

// Another game holds the directory: this one ends before it draws or touches anything.
int InUse(const std::string& dir) {
  std::fprintf(
      stderr, "zlatovrat: another game is playing in %s; one directory serves one game at a time\n",
      dir.c_str());
  return 1;
}

// What the hang-up hook saved, said on standard error once the terminal is back.
std::string savedNote;

void SaveAndNote() {
  bool due[2] = {};
  for (int p = 0; p < 2; ++p)
    due[p] =
        game.courseFilesOpen && p < game.playerCount && game.active[p] && !game.historyWritten[p];
  SaveCourseOnHangup();
  std::string saved, lost;
  for (int p = 0; p < 2; ++p) {
    if (!due[p]) continue;
    std::string& list = game.historyWritten[p] ? saved : lost;
    list += (list.empty() ? "" : ", ") + cp866::ToUtf8(PlayerName(p));
    if (game.historyWritten[p]) list += " in " + SaveFileName(game.players[p].catalogueSlot);
  }
  const std::string dir = AbsolutePath(".");
  if (!saved.empty())
    savedNote = "zlatovrat: the course was saved at week " + std::to_string(game.gameState.week) +
                " for " + saved + " (" + dir + "); \"Вызов сохраненной игры\" takes it up again";
  if (!lost.empty())
    savedNote += std::string(savedNote.empty() ? "" : "\n") +
                 "zlatovrat: the course could not be saved for " + lost + " in " + dir +
                 " (no room, or the file could not be made)";
}

void SayWhatWasSaved() {
  if (!savedNote.empty()) std::fprintf(stderr, "%s\n", savedNote.c_str());
}

int Refuse(const char* why, const char* what) {
  std::fprintf(stderr, "zlatovrat: %s%s\nTry 'zlatovrat --help'.\n", why, what);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* dir = nullptr;
  const char* record = nullptr;
  bool help = false, version = false;
  for (int i = 1; i < argc; ++i) {
    const char* value = nullptr;
    if (OptionValue(argc, argv, i, "--dir", value)) {
      if (!value || !*value) return Refuse("--dir needs a directory", "");
      dir = value;
    } else if (OptionValue(argc, argv, i, "--record", value)) {
      if (!value || !*value) return Refuse("--record needs a file name", "");
      record = value;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      help = true;
    } else if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
      version = true;
    } else {
      return Refuse("unknown argument ", argv[i]);
    }
  }

  GameDirPlan plan = PlanGameDir(dir);
  if (help || version) {
    if (version) std::printf("zlatovrat %s\n", ZV_VERSION);
    if (help) std::fputs(kUsage, stdout);
    std::printf("%s%s\n", help ? "\n" : "", DescribeGameDir(plan).c_str());
    return 0;
  }

  // The game draws on a terminal and reads its keys from it; into a pipe or a file it
  // would only write escape sequences.
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs(
        "zlatovrat: standard input and output must be a terminal "
        "(zlatovrat-replay plays a script of keys without one)\n",
        stderr);
    return 2;
  }

  // The recording is named from where the program was started, not the game directory.
  std::string recordFile = record ? AbsolutePath(record) : std::string();
  std::string error;
  if (record && !RecordingTargetsFree(recordFile, error)) {
    std::fprintf(stderr, "zlatovrat: %s\n", error.c_str());
    return 1;
  }
  // The game directory is locked before anything in it is touched; one that does not
  // exist yet is locked once it has been made.
  DirLock lock = plan.dir.empty() ? DirLock::kUnavailable : LockGameDirectory(plan.dir.c_str());
  if (lock == DirLock::kInUse) return InUse(plan.dir);
  if (!EnterGameDir(plan, Names(kDataFiles, std::size(kDataFiles)), error)) {
    std::fprintf(stderr, "zlatovrat: %s\n", error.c_str());
    return 1;
  }
  if (lock == DirLock::kUnavailable && LockGameDirectory(".") == DirLock::kInUse)
    return InUse(plan.dir);
  if (record) {
    std::vector<std::string> files = Names(kDataFiles, std::size(kDataFiles));
    for (const char* f : kPlayerFiles) files.push_back(f);
    if (!StartRecording(recordFile, files, error)) {
      std::fprintf(stderr, "zlatovrat: %s\n", error.c_str());
      return 1;
    }
  }
  TerminalInstall(STDIN_FILENO, STDOUT_FILENO);
  TerminalSetHangupHook(SaveAndNote);
  TerminalAtSignalEnd(SayWhatWasSaved);
  if (record) AttachRecording();
  TerminalExit(ZlatovratMain());
}
