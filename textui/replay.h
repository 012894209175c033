// The replay front end: runs the program against the in-memory screen with keys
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

// Runs the program over the steps and returns its exit code (3: out of keys). Screen
// prints go to stdout.
int RunReplay(const std::vector<ReplayStep>& steps, bool attrs, bool mono);
