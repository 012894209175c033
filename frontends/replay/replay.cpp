#include "frontends/replay/replay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/cp866.h"
#include "textui/keys.h"
#include "textui/pc.h"
#include "textui/text_machine.h"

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
  bells = 0;
  for (int r = 0; r < kScreenRows; ++r) std::printf("%s\n", ScreenRowUtf8(r).c_str());
  if (printAttrs) {
    for (int r = 0; r < kScreenRows; ++r) {
      for (int c = 0; c < kScreenCols; ++c) std::printf("%02x", Screen().cells[r][c].attr);
      std::printf("\n");
    }
  }
}

// With --diagnostics every diagnostic of the text machine is also named on standard
// error, after the screens printed so far, so that a test sees it even when the game
// draws over it.
void ReportDiagnostic(const char* text) {
  std::string line = text;
  while (!line.empty() && line.front() == '\n') line.erase(0, 1);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  std::fflush(stdout);
  std::fprintf(stderr, "zlatovrat-replay: diagnostic: %s\n", cp866::ToUtf8(line).c_str());
}

// The last screen, and the record files the game still holds closed.
void Finalize() {
  PrintScreen();
  std::fflush(stdout);
  ResetTextMachine();
}

// An end from inside the game (out of keys, or the game's own exit) still ends the
// process the ordinary way, so that the exit handlers run: the leak check among them.
[[noreturn]] void Finish(int code) {
  Finalize();
  std::exit(code);
}

// The first step from here on that is a key, or the end of the script.
size_t NextKeyStep() {
  size_t i = nextStep;
  while (i < script->size() && (*script)[i].printScreen) ++i;
  return i;
}

void Wait(bool timed) {
  // A timed wait ends at once, as if its time had passed, unless the next key was
  // typed during it; that key ends it. A key wait takes a {timed} key all the same.
  if (timed) {
    size_t k = NextKeyStep();
    if (k == script->size() || !(*script)[k].timed) return;
  }
  while (nextStep < script->size()) {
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

// {#hhhh}: a key by its code, one to four hexadecimal digits.
static bool KeyCode(const std::string& name, unsigned& key) {
  if (name.size() < 2 || name.size() > 5 || name[0] != '#') return false;
  key = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    char c = name[i];
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) return false;
    key = key * 16 + static_cast<unsigned>(d);
  }
  return true;
}

bool ParseReplayScript(const std::string& text, std::vector<ReplayStep>& steps,
                       std::string& error) {
  size_t i = 0;
  int line = 1;
  bool timed = false;  // a {timed} waits for its key
  auto addKey = [&](unsigned key) {
    steps.push_back({false, key, timed});
    timed = false;
  };
  while (i < text.size()) {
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
      size_t close = text.find('}', i + 2);
      if (close == std::string::npos) {
        error = "line " + std::to_string(line) + ": unclosed {";
        return false;
      }
      std::string name = text.substr(i + 1, close - i - 1);
      i = close + 1;
      if (name == "screen" || name == "timed") {
        if (timed) {
          error =
              "line " + std::to_string(line) + ": {timed} stands before {" + name + "}, not a key";
          return false;
        }
        if (name == "screen") steps.push_back({true, 0});
        else timed = true;
        continue;
      }
      bool known = false;
      for (const NamedKey& k : kNamedKeys) {
        if (name == k.name) {
          addKey(k.key);
          known = true;
        }
      }
      unsigned code = 0;
      if (!known && KeyCode(name, code)) {
        addKey(code);
        known = true;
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
      error = "line " + std::to_string(line) +
              ": character not in code page 866: " + text.substr(start, i - start);
      return false;
    }
    addKey(static_cast<unsigned>(b));
  }
  if (timed) {
    error = "line " + std::to_string(line) + ": {timed} at the end, without its key";
    return false;
  }
  return true;
}

std::string ReplayNotation(unsigned key, bool timed) {
  const std::string mark = timed ? "{timed}" : "";
  for (const NamedKey& k : kNamedKeys)
    if (k.key == key) return mark + "{" + k.name + "}";
  // A character stands for itself where it reads back as the same key (not so for
  // line ends, which scripts skip, nor for characters that carry a scan code).
  if (key > 0 && key < 256) {
    std::string glyph = cp866::GlyphUtf8(static_cast<unsigned char>(key));
    std::vector<ReplayStep> back;
    std::string ignored;
    if (ParseReplayScript(glyph, back, ignored) && back.size() == 1 && back[0].key == key)
      return mark + glyph;
  }
  char code[16];
  std::snprintf(code, sizeof code, "{#%04X}", key & 0xFFFF);
  return mark + code;
}

void ReplayInstall(const std::vector<ReplayStep>& steps, bool attrs, bool mono, bool diagnostics) {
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
  PcWatchDiagnostics(diagnostics ? ReportDiagnostic : nullptr);
}

int ReplayEnd(int code) {
  Finalize();
  return code;
}
