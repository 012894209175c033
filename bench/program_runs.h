// The whole programs as a player or a tester runs them, as child processes with CPU
// time and peak memory from the kernel's account: keys typed one by one into the
// terminal program through a pseudo-terminal, the same keys in the replay runner, and
// the balance tool on fewer and more CPUs.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct ChildUsage {
  bool ok = false;        // ran and ended as expected
  double cpu = 0;         // seconds, user and system
  std::size_t shown = 0;  // bytes the program wrote to its terminal
  double wall = 0;        // seconds
  long peakKb = 0;        // largest resident set
};

// Keys as the replay scripts name them ({Down}, {Enter}, "x", ...).
using KeyNames = std::vector<std::string>;

// Runs `program --dir dir` in an 80x25 pseudo-terminal (TERM=xterm-256color) and types
// `intro` and then `keys`, each key only once the program has taken the last and
// waits again (the intro's keys end timed waits), then Ctrl-C. A program that `asks`
// the terminal at its start (the game: whether it repeats) is answered by an emulator,
// and the typing begins once it has its answer.
ChildUsage TypeIntoTerminal(const std::string& program, const std::string& dir,
                            const KeyNames& intro, const KeyNames& keys, bool asks = false);

// The same keys through the replay runner (`{timed}` before each intro key), in dir.
ChildUsage ReplayKeys(const std::string& replay, const std::string& dir, const KeyNames& intro,
                      const KeyNames& keys);

// The balance tool on `cpus` CPUs of those this process may use (its affinity mask).
ChildUsage BalanceOn(const std::string& balance, const std::string& dir, int courses, int cpus);

// How many CPUs this process may use.
int AllowedCpus();
