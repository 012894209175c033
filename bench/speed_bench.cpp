// The speed of the whole programs, as a player or a tester meets it: each runs as a
// child process in a scratch game directory, and its CPU time and peak memory come
// from the kernel's account of it. Start-up to the main menu, a 1000-key replay, a
// whole 91-week course of quick week changes, the market tool, the balance tool.
// Prints the figures, checks none.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/data_files.h"

namespace fs = std::filesystem;

namespace {

struct Usage {
  int status = -1;
  double cpu = 0;   // seconds, user and system
  long peakKb = 0;  // resident set at its largest
};

// Runs argv in dir with its output thrown away.
Usage Run(const fs::path& dir, const std::vector<std::string>& args) {
  Usage u;
  std::fflush(stdout);  // or the child would print it again
  pid_t pid = fork();
  if (pid < 0) return u;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (std::freopen("/dev/null", "w", stdout) == nullptr ||
        std::freopen("/dev/null", "w", stderr) == nullptr)
      _exit(126);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int st = 0;
  rusage ru{};
  if (wait4(pid, &st, 0, &ru) != pid) return u;
  u.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  u.cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
          1e-6 * static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
  u.peakKb = ru.ru_maxrss;
  return u;
}

std::string Times(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

fs::path FreshGameDir(const fs::path& root, const std::string& name) {
  fs::path dir = root / name;
  fs::create_directories(dir);
  for (const char* f : kDataFiles)
    fs::copy_file(fs::path(ZV_DATA_DIR) / f, dir / f, fs::copy_options::overwrite_existing);
  std::ofstream(dir / "rnd.rnd", std::ios::binary).write("\x05\x00\x07\x00", 4);
  return dir;
}

void Report(const char* what, const Usage& u, int repeat, const char* unit) {
  std::printf("%-44s %9.2f ms CPU%s %7.1f MB peak%s\n", what, 1000 * u.cpu / repeat, unit,
              static_cast<double>(u.peakKb) / 1024,
              u.status == 0 || u.status == 3 ? "" : "  (did not end as scripted)");
}

}  // namespace

int main(int argc, char** argv) {
  const int balanceCourses = argc > 1 ? std::atoi(argv[1]) : 100;
  const std::string bin = ZV_BINARY_DIR;
  const fs::path root = fs::temp_directory_path() / ("zvspeed_" + std::to_string(getpid()));
  fs::remove_all(root);

  // Start-up: the opening picture and the title cut short, then the main menu, where
  // the keys run out.
  {
    fs::path dir = FreshGameDir(root, "start");
    std::ofstream(dir / "keys") << "{timed}x{timed}x";
    Report("start-up to the main menu", Run(dir, {bin + "/zlatovrat-replay", "keys"}), 1, "");
  }
  // 1000 keys: a new player, a course, and the week menu's bar moved up and down with
  // a quick week change now and then.
  {
    fs::path dir = FreshGameDir(root, "keys");
    std::string keys = "{timed}x{timed}x{Enter}Анна{Enter}{Home}{Enter}{Enter}";
    int n = 10;
    while (n + 12 <= 1000) {
      keys += "{Down}{Down}{Down}{Down}{Down}{Up}{Up}{Up}{Up}{Up}{Down}{Enter}";
      n += 12;
      keys += "{Up}";
      ++n;
    }
    keys += Times("{Down}", 1000 - n);
    std::ofstream(dir / "keys") << keys;
    Report("1000-key replay", Run(dir, {bin + "/zlatovrat-replay", "keys"}), 1, "");
  }
  // A whole course of quick week changes, to its statistics and out of the program.
  {
    fs::path dir = FreshGameDir(root, "course");
    std::ofstream(dir / "keys") << "{timed}x{timed}x{Enter}Анна{Enter}{Home}{Enter}{Enter}{Down}" +
                                       Times("{Enter}", 73) + "x" + Times("{Enter}", 4) +
                                       "xx{Esc}Y";
    Report("91-week course of quick week changes", Run(dir, {bin + "/zlatovrat-replay", "keys"}), 1,
           "");
  }
  {
    fs::path dir = FreshGameDir(root, "market");
    Report("market tool (one course built and printed)", Run(dir, {bin + "/zlatovrat-market"}), 1,
           "");
  }
  if (fs::exists(bin + "/zvbalance")) {
    fs::path dir = FreshGameDir(root, "balance");
    Usage u = Run(dir, {bin + "/zvbalance", dir.string(), std::to_string(balanceCourses)});
    std::string what = "balance tool, per course (" + std::to_string(balanceCourses) + " courses)";
    Report(what.c_str(), u, balanceCourses, "");
  }
  fs::remove_all(root);
  return 0;
}
