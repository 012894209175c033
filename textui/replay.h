// The replay front end: the program runs against the in-memory screen, with keys
// taken from a script (see zlatovrat-replay).
#pragma once
#include <string>
#include <vector>

struct ReplayStep {
  bool printScreen = false;  // {screen}
  unsigned key = 0;          // scan code * 256 + character
};

// Parses a script; on a bad brace name returns false with the reason in error.
bool ParseReplayScript(const std::string& utf8, std::vector<ReplayStep>& steps, std::string& error);

// Installs the replay front end: keys come from the steps (which must outlive the run),
// screen prints go to stdout. Running out of keys ends the program with exit code 3.
void ReplayInstall(const std::vector<ReplayStep>& steps, bool attrs, bool mono);
// Ends the program with the exit code, after printing the last screen.
[[noreturn]] void ReplayExit(int code);
