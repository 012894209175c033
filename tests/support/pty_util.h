// Commands run on a pseudo-terminal of their own: the terminal program refuses to run
// without one, so its checks that end before the game's screen appears are run there.
#pragma once
#include <string>

struct TerminalRun {
  int exitCode = -1;      // 128 + the signal when it was killed; -1 when it did not run
  bool timedOut = false;  // still running when the time was up, and then killed
  std::string output;     // everything written to the terminal
};

// Runs the shell command line with a new 80x25 pseudo-terminal as its controlling
// terminal and its standard input, output and error. Nothing is typed; a command
// still running after timeoutMs is killed.
TerminalRun RunOnTerminal(const std::string& command, int timeoutMs = 15000);
