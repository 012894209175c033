// Plays a scripted session of the finished game through the terminal front end into a
// pseudo-terminal: the opening picture and the title, the main menu, a new player
// typed in, a course with week-menu moves, full week changes (with every weekly
// display on) and quick ones. Every flush is checked on a terminal emulator, and the
// bytes sent are set against a lower bound worked out here, apart from the writer:
// the glyph bytes of every changed cell, the shortest cursor move between runs of
// changed cells and the shortest colour change, with no erasing or repeating. Prints
// the figures per kind of screen and in total, and the CPU time per frame; checks no
// time.
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/data_files.h"
#include "core/records.h"
#include "game/startup.h"
#include "tests/vterm_screen.h"
#include "textui/pc.h"
#include "frontends/replay/replay.h"
#include "frontends/terminal/terminal.h"
#include "frontends/terminal/output.h"
#include "textui/text_machine.h"

namespace fs = std::filesystem;

namespace {

// ---- The lower bound, on its own terms ----

int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// CSI n X, with n left out where it is 1.
int Csi(int n) { return 3 + (n == 1 ? 0 : Digits(n)); }

// The fewest bytes that move the cursor from (r0, c0) to (r1, c1), 0-based; r0 < 0 is
// an unknown place, c0 == 80 just after writing the last column.
int MoveCost(int r0, int c0, int r1, int c1) {
  int cup = (r1 == 0 && c1 == 0) ? 3 : c1 == 0 ? 3 + Digits(r1 + 1) : 4 + Digits(r1 + 1) + Digits(c1 + 1);
  if (r0 < 0) return cup;
  if (r0 == r1 && c0 == c1) return 0;
  c0 = std::min(c0, kScreenCols - 1);
  int vertical = r1 == r0 ? 0 : r1 == r0 + 1 ? 1 /* LF */ : r1 > r0 ? Csi(r1 - r0) : Csi(r0 - r1);
  vertical = std::min(vertical, r1 == r0 ? 0 : Csi(r1 + 1));  // or the line by number
  int horizontal = 0;
  if (c1 != c0) {
    int cha = Csi(c1 + 1);
    int relative = c1 > c0 ? Csi(c1 - c0) : std::min(c0 - c1 /* backspaces */, Csi(c0 - c1));
    int fromStart = 1 + (c1 == 0 ? 0 : Csi(c1));  // CR, then forward
    horizontal = std::min({cha, relative, fromStart});
  }
  return std::min(cup, vertical + horizontal);
}

int SgrFg(uint32_t c) { return c < 8 ? 2 : 2; }           // 30-37 or 90-97
int SgrBg(uint32_t c) { return c < 8 ? 2 : 3; }           // 40-47 or 100-107
int Sgr(int a) { return 3 + a; }                           // CSI a m
int Sgr(int a, int b) { return 4 + a + b; }                // CSI a ; b m

int Utf8Bytes(char32_t g) { return g < 0x80 ? 1 : g < 0x800 ? 2 : g < 0x10000 ? 3 : 4; }

bool IsPcColour(uint32_t c) { return c < 16; }

// A blank shows only its background.
bool Same(const TermCell& a, const TermCell& b) {
  if (a.glyph != b.glyph || a.bg != b.bg) return false;
  return a.glyph == U' ' || a.fg == b.fg;
}

std::size_t LowerBound(const TermState& before, const TermState& after, int cursorRow, int cursorCol) {
  std::size_t bytes = 0;
  int r0 = before.shownValid ? before.row : -1, c0 = before.col;
  uint32_t fg = before.fg, bg = before.bg;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const TermCell& want = after.shown[r][c];
      if (before.shownValid && Same(before.shown[r][c], want)) continue;
      bytes += static_cast<std::size_t>(MoveCost(r0, c0, r, c));
      bool fgOk = want.glyph == U' ' || (IsPcColour(fg) && fg == want.fg);
      bool bgOk = IsPcColour(bg) && bg == want.bg;
      if (!fgOk && !bgOk) bytes += static_cast<std::size_t>(Sgr(SgrFg(want.fg), SgrBg(want.bg)));
      else if (!fgOk) bytes += static_cast<std::size_t>(Sgr(SgrFg(want.fg)));
      else if (!bgOk) bytes += static_cast<std::size_t>(Sgr(SgrBg(want.bg)));
      if (!fgOk) fg = want.fg;
      bg = want.bg;
      bytes += static_cast<std::size_t>(Utf8Bytes(want.glyph));
      r0 = r;
      c0 = c + 1;
    }
  }
  if (cursorRow >= 0) bytes += static_cast<std::size_t>(MoveCost(r0, c0, cursorRow, cursorCol));
  return bytes;
}

// ---- The session ----

struct Segment {
  const char* kind;
  std::string keys;
};

std::string Times(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

std::vector<Segment> Session() {
  std::vector<Segment> s = {
      {"title", "{timed}x"},
      {"main menu", "{timed}x{Down}{Down}{Up}{Up}{Down}{Down}{Down}{Up}{Up}{Up}"},
      {"entry field", "{Enter}Анна Петрова{Bksp}{Bksp}{Bksp}ова{Enter}"},
      {"help", "{F1}"},
      {"main menu", "x{F2}"},
      {"legend", "x"},
      {"course start", "{Home}{Enter}{Enter}"},
      {"week menu", "{Down}{Down}{Down}{Down}{Down}{Down}{Up}{Up}{Up}{Up}{Up}{Up}{End}{Home}"},
  };
  // Full changes: the market chart, an industry chart, the journal and the price
  // summary each wait for a key; every fourth week the monthly report too.
  for (int w = 0; w < 8; ++w) {
    s.push_back({"full week change", "{Home}{Enter}" + Times("x", 4)});
    s.push_back({"week menu", "{Down}{Up}"});
  }
  s.push_back({"quick week change", "{Down}" + Times("{Enter}", 30)});
  return s;
}

struct Tally {
  int frames = 0;
  std::size_t bytes = 0, bound = 0;
  double cpu = 0;
};

std::vector<ReplayStep> steps;
std::vector<const char*> stepKind;
std::size_t nextStep = 0;
const char* currentKind = "opening picture";
std::map<std::string, Tally> tallies;
std::vector<std::string> kindOrder;
int master = -1;
std::atomic<std::size_t> drained{0};
std::mutex received;
std::string pending;  // bytes read from the terminal, not yet fed to the emulator
Vterm* emulator = nullptr;
int mismatches = 0;
std::string firstMismatch;
double cpuMark = 0;
fs::path scratch;

double ThreadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

[[noreturn]] void Finish();

constexpr double kGoal = 0.8;  // of the bound, over the whole session

// Every wait of the game: one frame flushed, measured and checked, then the next key
// of the session (a timed wait takes it only when the session marks it so).
void Wait(bool timed) {
  const TermState before = TerminalWriterState();
  const std::size_t sent = TerminalBytesWritten();
  TerminalFlush();
  const std::size_t bytes = TerminalBytesWritten() - sent;
  const double cpu = ThreadCpu() - cpuMark;
  const bool text = Screen().videoMode != 4;
  TermFrame expected = FrameFromText(Screen());
  if (!text) {
    for (int r = 0; r < kScreenRows; ++r)
      for (int c = 0; c < kScreenCols; ++c) expected.cells[r][c] = TerminalWriterState().shown[r][c];
    expected.cursorRow = -1;
  }
  if (bytes > 0) {
    Tally& t = tallies[currentKind];
    if (t.frames == 0 && std::find(kindOrder.begin(), kindOrder.end(), currentKind) == kindOrder.end())
      kindOrder.push_back(currentKind);
    ++t.frames;
    t.bytes += bytes;
    t.bound += LowerBound(before, TerminalWriterState(), expected.cursorRow, expected.cursorCol);
    t.cpu += cpu;
    // The emulator sees what the terminal received, then must show the frame.
    const std::size_t total = TerminalBytesWritten();
    while (drained.load() < total) std::this_thread::yield();
    std::string feed;
    {
      std::lock_guard<std::mutex> lock(received);
      feed.swap(pending);
    }
    emulator->Feed(feed);
    std::string why = emulator->Mismatch(expected, TerminalCapabilities());
    if (!why.empty() && mismatches++ == 0) firstMismatch = std::string(currentKind) + ": " + why;
  }

  std::size_t k = nextStep;
  if (k == steps.size()) Finish();
  if (timed && !steps[k].timed) {
    cpuMark = ThreadCpu();
    return;  // the clock runs on
  }
  ++nextStep;
  currentKind = stepKind[k];
  PcPushKey(static_cast<uint16_t>(steps[k].key));
  cpuMark = ThreadCpu();
}

void Finish() {
  std::printf("%-18s %6s %9s %9s %7s %9s\n", "screen", "frames", "bytes", "bound", "ratio", "cpu us/f");
  Tally all;
  for (const std::string& kind : kindOrder) {
    const Tally& t = tallies[kind];
    all.frames += t.frames, all.bytes += t.bytes, all.bound += t.bound, all.cpu += t.cpu;
    std::printf("%-18s %6d %9zu %9zu %7.3f %9.1f\n", kind.c_str(), t.frames, t.bytes, t.bound,
                t.bound ? static_cast<double>(t.bytes) / static_cast<double>(t.bound) : 0.0,
                t.frames ? 1e6 * t.cpu / t.frames : 0.0);
  }
  std::printf("%-18s %6d %9zu %9zu %7.3f %9.1f\n", "total", all.frames, all.bytes, all.bound,
              all.bound ? static_cast<double>(all.bytes) / static_cast<double>(all.bound) : 0.0,
              all.frames ? 1e6 * all.cpu / all.frames : 0.0);
  const double ratio = all.bound ? static_cast<double>(all.bytes) / static_cast<double>(all.bound) : 0.0;
  std::printf("bytes against the bound: %.3f, %s the goal of %.1f\n", ratio, ratio <= kGoal ? "within" : "ABOVE",
              kGoal);
  if (mismatches) std::printf("EMULATOR MISMATCH in %d frames; first: %s\n", mismatches, firstMismatch.c_str());
  else std::printf("every frame shown exactly by the emulator\n");
  std::fflush(stdout);
  TerminalRestore();
  std::error_code ignored;
  fs::current_path(fs::temp_directory_path(), ignored);
  fs::remove_all(scratch, ignored);
  std::_Exit(mismatches ? 1 : 0);
}

}  // namespace

int main() {
  std::string error;
  for (const Segment& seg : Session()) {
    std::vector<ReplayStep> part;
    if (!ParseReplayScript(seg.keys, part, error)) {
      std::fprintf(stderr, "zvgamebench: %s\n", error.c_str());
      return 1;
    }
    for (const ReplayStep& s : part) {
      steps.push_back(s);
      stepKind.push_back(seg.kind);
    }
  }

  // A scratch game directory: the compiled data, every weekly display switched on and
  // a fixed seed, so that every run plays the same course.
  const fs::path dir = fs::temp_directory_path() / ("zvgamebench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* f : kDataFiles) fs::copy_file(fs::path(ZV_DATA_DIR) / f, dir / f);
  SessionParams params;
  {
    std::FILE* in = std::fopen((dir / "SESSION.VAR").c_str(), "rb");
    uint8_t image[kSessionParamsBytes] = {};
    if (in && std::fread(image, 1, sizeof image, in) == sizeof image) Decode(image, params);
    if (in) std::fclose(in);
    params.showMarketChart = params.showIndustryChart = params.showJournal = params.showPriceSummary = 1;
    Encode(params, image);
    std::FILE* out = std::fopen((dir / "SESSION.VAR").c_str(), "wb");
    std::fwrite(image, 1, sizeof image, out);
    std::fclose(out);
    std::FILE* seed = std::fopen((dir / "rnd.rnd").c_str(), "wb");
    std::fwrite("\x05\x00\x07\x00", 1, 4, seed);
    std::fclose(seed);
  }
  fs::current_path(dir);
  scratch = dir;

  int slave = -1;
  winsize ws{};
  ws.ws_row = kScreenRows;
  ws.ws_col = kScreenCols;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
    std::perror("openpty");
    return 1;
  }
  setenv("TERM", "xterm-256color", 1);
  unsetenv("COLORTERM");
  unsetenv("NO_COLOR");
  std::printf("TERM=xterm-256color, %zu keys\n", steps.size());
  std::thread reader([] {
    char buf[65536];
    ssize_t n;
    while ((n = read(master, buf, sizeof buf)) > 0) {
      std::lock_guard<std::mutex> lock(received);
      pending.append(buf, static_cast<std::size_t>(n));
      drained += static_cast<std::size_t>(n);
    }
  });
  reader.detach();

  Vterm vt(kScreenRows, kScreenCols);
  emulator = &vt;
  TerminalInstall(slave, slave);
  textMachine.backend.wait = Wait;
  textMachine.backend.seconds = nullptr;  // the clock of the session: a second per timed wait
  cpuMark = ThreadCpu();
  ZlatovratMain();
  Finish();
}
