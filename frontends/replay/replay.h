// The replay front end: the program runs against the in-memory screen, with keys
// taken from a script (see zlatovrat-replay).
#pragma once
#include <string>
#include <vector>

struct ReplayStep {
  bool printScreen = false;  // {screen}
  unsigned key = 0;          // scan code * 256 + character
  bool timed = false;        // {timed}: typed during a timed wait, which it ends
};

// Parses a script; on a bad brace name returns false with the reason in error.
// Beside characters and named keys ({Enter}, {F1}, ...) a script may give a key by its
// code, {#hhhh} in hexadecimal (scan code * 256 + character), and mark the key after
// {timed} as one that ends a timed wait (the title, a picture) instead of waiting for
// a key wait.
bool ParseReplayScript(const std::string& utf8, std::vector<ReplayStep>& steps, std::string& error);

// The script text of one key: its name, its character, or its code; with timed, the
// {timed} mark before it. Parsing the text gives the same key back.
std::string ReplayNotation(unsigned key, bool timed = false);

// Installs the replay front end: keys come from the steps (which must outlive the run),
// screen prints go to stdout. Running out of keys ends the program with exit code 3.
// With diagnostics, each of the text machine's own error messages is also named on
// stderr as "zlatovrat-replay: diagnostic: TEXT".
void ReplayInstall(const std::vector<ReplayStep>& steps, bool attrs, bool mono,
                   bool diagnostics = false);
// Prints the last screen of a run that came back to the runner and closes what the
// game left open; gives back the exit code for main to return.
int ReplayEnd(int code);
