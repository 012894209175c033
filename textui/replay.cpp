/*
 * Drives the program from a script in place of a keyboard. Parsing turns the text into steps;
 * installing them points the shared script state at that list, resets it and hands the PC layer
 * the wait, bell and exit hooks. From then on the program's own waits pull the run forward: an
 * untimed wait prints the screens that are due and pushes one key. Running out of steps, or an
 * exit, prints the screen a last time and ends the process.
 */
#include "textui/replay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/cp866.h"
#include "textui/keys.h"
#include "textui/pc.h"

namespace {

struct NamedKey {
  const char* name;
  unsigned key;
};
constexpr NamedKey kNamedKeys[] = {
    {"Enter", kKeyEnter},
    {"Esc", kKeyEsc},
    {"Up", ExtendedKey(kScanUp)},
    {"Down", ExtendedKey(kScanDown)},
    {"Left", ExtendedKey(kScanLeft)},
    {"Right", ExtendedKey(kScanRight)},
    {"Home", ExtendedKey(kScanHome)},
    {"End", ExtendedKey(kScanEnd)},
    {"PgUp", ExtendedKey(kScanPgUp)},
    {"PgDn", ExtendedKey(kScanPgDn)},
    {"F1", ExtendedKey(kScanF1)},
    {"F2", ExtendedKey(kScanF2)},
    {"Bksp", kKeyBackspace},
    {"Tab", kKeyTab},
    {"Del", kKeyDelete},
    {"Space", kKeySpace},
    {"{", '{'},
};

const std::vector<ReplayStep>* script = nullptr;
size_t nextStep = 0;
int bells = 0;
bool printAttrs = false;

void PrintScreen() {
  std::printf("=== screen bells=%d ===\n", bells);
  // A print reports only the bells rung since the one before.
  bells = 0;
  for (int r = 0; r < kScreenRows; ++r) std::printf("%s\n", ScreenRowUtf8(r).c_str());
  if (printAttrs) {
    for (int r = 0; r < kScreenRows; ++r) {
      for (int c = 0; c < kScreenCols; ++c) std::printf("%02x", Screen().cells[r][c].attr);
      std::printf("\n");
    }
  }
}

[[noreturn]] void Finish(int code) {
  PrintScreen();
  // _Exit need not flush stdio, so buffered output could be lost without this.
  std::fflush(stdout);
  std::_Exit(code);
}

void Wait(bool timed) {
  if (timed) return;  // timed waits end at once, as if their time had passed
  while (nextStep < script->size()) {
    // The index moves on before the step is used, so {screen}{screen}a prints twice and pushes a
    // within a single wait.
    const ReplayStep& s = (*script)[nextStep++];
    if (s.printScreen) {
      PrintScreen();
      continue;
    }
    PcPushKey(static_cast<uint16_t>(s.key));
    return;
  }
  Finish(3);
}

}  // namespace

bool ParseReplayScript(const std::string& text, std::vector<ReplayStep>& steps, std::string& error) {
  size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    // Line breaks only count lines for the error texts; the Enter key has to be spelled {Enter}.
    if (text[i] == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (text[i] == '\r') {
      ++i;
      continue;
    }
    if (text[i] == '{') {
      // Searching from i + 2 makes the name at least one character long, so {{} yields the name {
      // and types a brace.
      size_t close = text.find('}', i + 2);
      if (close == std::string::npos) {
        error = "line " + std::to_string(line) + ": unclosed {";
        return false;
      }
      std::string name = text.substr(i + 1, close - i - 1);
      i = close + 1;
      if (name == "screen") {
        steps.push_back({true, 0});
        continue;
      }
      bool known = false;
      for (const NamedKey& k : kNamedKeys) {
        if (name == k.name) {
          steps.push_back({false, k.key});
          known = true;
        }
      }
      if (!known) {
        error = "line " + std::to_string(line) + ": unknown key {" + name + "}";
        return false;
      }
      continue;
    }
    size_t start = i;
    char32_t cp = cp866::DecodeUtf8(text, i);
    int b = cp866::FromCodePoint(cp);
    if (b < 0) {
      error = "line " + std::to_string(line) + ": character not in code page 866: " + text.substr(start, i - start);
      return false;
    }
    // A plain character carries no scan code: A becomes key 65.
    steps.push_back({false, static_cast<unsigned>(b)});
  }
  return true;
}

void ReplayInstall(const std::vector<ReplayStep>& steps, bool attrs, bool mono) {
  script = &steps;
  nextStep = 0;
  bells = 0;
  printAttrs = attrs;
  Backend b;
  b.wait = Wait;
  b.bell = [] { ++bells; };
  b.exit = Finish;
  b.monochrome = mono;
  PcInstall(b);
}

void ReplayExit(int code) { Finish(code); }
