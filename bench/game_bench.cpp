// zvgamebench [--bytes | --frames]: the finished game played through the terminal front end into
// a pseudo-terminal, a course as a player plays it: the opening picture and the
// title, the main menu, a new player typed in, help and legend, a course with
// week-menu moves, the information screens, buying and selling, full week changes
// (with every weekly display on) and quick ones. Every frame the writer sends is
// checked on a terminal emulator, sorted by what its bytes do and set against the
// byte floor of the frame (bench/floor.h). Then the same frames side by side: the
// writer and ncurses (fed only the changed cells), each into a pipe, ncurses' frames
// checked on the emulator too, with the CPU time of each. Then what a flush costs
// when nothing changed, what a key costs typed into the terminal program (CPU time
// from the kernel), and the balance tool's courses per second on 1, 2, 4, 8 and all
// CPUs. The last line sums it up for scripts. With --bytes only the bytes and the
// emulator: the test of the byte goal, which checks no time; with --frames the
// frames' bytes and CPU, without the whole programs.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/curses_screen.h"
#include "bench/floor.h"
#include "bench/program_runs.h"
#include "core/data_files.h"
#include "core/records.h"
#include "frontends/replay/replay.h"
#include "frontends/terminal/output.h"
#include "frontends/terminal/terminal.h"
#include "game/startup.h"
#include "tests/support/vterm_screen.h"
#include "textui/pc.h"
#include "textui/text_machine.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFloorGoal = 1.4;  // the writer's bytes against the floor, every kind
// What the writer reaches, checked so that it does not slip back: overall, for a
// kind of text frame, for the opening picture.
constexpr double kFloorLimit = 1.4, kFloorLimitKind = 1.45, kFloorLimitPicture = 2.5;
constexpr double kCursesGoal = 0.5;     // the writer's CPU against ncurses', every kind
constexpr double kUnchangedGoal = 1.0;  // us for a flush that finds nothing changed
constexpr double kKeyGoal = 25.0;       // us of CPU per key typed into the terminal program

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

// The week menu's items from the bar on "Переход": Быстро 1, Описания 2, Графики 3,
// Новости 4, Цены 5, Портфель 6, Покупка 7, Продажа 8, Капитал 9.
std::string Item(int n) { return "{Home}" + Times("{Down}", n) + "{Enter}"; }

std::vector<Segment> Session() {
  std::vector<Segment> s = {
      {"title", "{timed}x"},
      {"menu move", "{timed}x{Down}{Down}{Up}{Up}{Down}{Down}{Down}{Up}{Up}{Up}"},
      {"screen change", "{Enter}"},
      {"typed character", "Анна Петрова{Bksp}{Bksp}{Bksp}ова"},
      {"screen change", "{Enter}{F1}"},
      {"help", "{PgDn}{PgUp}x"},
      {"screen change", "{F2}x"},
      {"course start", "{Home}{Enter}{Enter}"},
  };
  // The first week change of the course shows the weekly displays.
  s.push_back({"full week change", Times("x", 4)});
  for (int week = 0; week < 8; ++week) {
    s.push_back(
        {"menu move", "{Down}{Down}{Down}{Down}{Down}{Down}{Up}{Up}{Up}{Up}{Up}{Up}{End}{Home}"});
    switch (week % 4) {
      case 0:  // descriptions of two companies, a chart of two series, the news
        s.push_back({"screen change", Item(2)});
        s.push_back({"menu move", "{Down}{Down}{Down}"});
        s.push_back({"screen change", "{Enter}x{Down}{Enter}x{Esc}" + Item(3)});
        s.push_back({"menu move", "{Down}{Down}"});
        s.push_back({"screen change", "{Enter}{Enter}x{Esc}" + Item(4) + "xx"});
        break;
      case 1:  // the prices, a purchase, the portfolio
        s.push_back({"screen change", Item(5) + "x" + Item(7)});
        s.push_back({"menu move", "{Down}{Down}{Right}"});
        s.push_back({"screen change", "{Enter}"});
        s.push_back({"typed character", "25"});
        s.push_back({"screen change", "{Enter}x" + Item(6) + "{Esc}"});
        break;
      case 2:  // the capital chart, a sale
        s.push_back({"screen change", Item(9) + "x" + Item(8)});
        s.push_back({"screen change", "{Enter}"});
        s.push_back({"typed character", "10"});
        s.push_back({"screen change", "{Enter}x"});
        break;
      default:  // the news and an industry's chart
        s.push_back(
            {"screen change", Item(4) + "xx" + Item(3) + "{Down}{Down}{Enter}{Enter}x{Esc}"});
        break;
    }
    // A full week change: the market chart, an industry chart, the journal and the
    // price summary each wait for a key; every fourth week the monthly report too.
    s.push_back({"full week change", "{Home}{Enter}" + Times("x", 5)});
  }
  s.push_back({"menu move", "{Home}{Down}"});
  s.push_back({"quick week change", Times("{Enter}", 40)});
  return s;
}

// ---- What is measured ----

struct Kind {
  std::string name;
  int frames = 0;
  StreamBytes writer, floor;
  std::size_t rowMajorColours = 0, curses = 0;
  double writerCpu = 0, cursesCpu = 0;  // seconds: the best pass of each frame, summed
};
std::vector<Kind> kinds;

int KindIndex(const char* name) {
  for (std::size_t k = 0; k < kinds.size(); ++k)
    if (kinds[k].name == name) return static_cast<int>(k);
  Kind k;
  k.name = name;
  kinds.push_back(k);
  return static_cast<int>(kinds.size() - 1);
}

// A frame as the terminal front end flushed it, for showing it again side by side.
struct Recorded {
  int kind;
  bool text;
  TextScreen screen;  // a text frame
  TermFrame shown;    // what the terminal must show
};
std::vector<Recorded> recorded;

bool bytesOnly = false;
bool framesOnly = false;         // --frames: bytes and CPU of the frames, no whole programs
const char* dumpKind = nullptr;  // --dump KIND: print that kind's frames, byte by byte
int profilePasses = 0;           // --profile N: the writer alone over the frames N times
std::vector<ReplayStep> steps;
std::vector<const char*> stepKind;
std::size_t nextStep = 0;
const char* currentKind = "opening picture";
int master = -1;
std::atomic<std::size_t> drained{0};
std::mutex received;
std::string pending;  // bytes read from the terminal, not yet fed to the emulator
Vterm* emulator = nullptr;
StreamSorter* sorter = nullptr;
int mismatches = 0, belowFloor = 0;
std::string firstMismatch, firstBelow;
fs::path scratch;

[[noreturn]] void Finish();

// Every wait of the game: one frame flushed, checked and measured, then the next key
// of the session (a timed wait takes it only when the session marks it so).
void Wait(bool timed) {
  const TermState before = TerminalWriterState();
  const std::size_t sent = TerminalBytesWritten();
  TerminalFlush();
  const std::size_t bytes = TerminalBytesWritten() - sent;
  const bool text = Screen().videoMode != 4;
  if (bytes > 0) {
    TermFrame expected = FrameFromText(Screen());
    if (!text) {
      for (int r = 0; r < kScreenRows; ++r)
        for (int c = 0; c < kScreenCols; ++c)
          expected.cells[r][c] = TerminalWriterState().shown[r][c];
      expected.cursorRow = -1;
    }
    // The emulator sees what the terminal received, then must show the frame.
    while (drained.load() < TerminalBytesWritten()) std::this_thread::yield();
    std::string feed;
    {
      std::lock_guard<std::mutex> lock(received);
      feed.swap(pending);
    }
    emulator->Feed(feed);
    std::string why = emulator->Mismatch(expected, TerminalCapabilities());
    if (!why.empty() && mismatches++ == 0) firstMismatch = std::string(currentKind) + ": " + why;

    Kind& k = kinds[static_cast<std::size_t>(KindIndex(currentKind))];
    ++k.frames;
    StreamBytes floor;
    if (!profilePasses) floor = ByteFloor(before, expected, TerminalCapabilities());
    floor.other +=
        static_cast<std::size_t>(std::count(feed.begin(), feed.end(), '\a'));  // the game's bells
    const StreamBytes writer = sorter->Sort(feed, before, expected);
    k.floor += floor;
    k.writer += writer;
    if (!profilePasses)
      k.rowMajorColours += RowMajorColourBytes(before, expected, TerminalCapabilities());
    if (!profilePasses && writer.Total() < floor.Total() && belowFloor++ == 0)
      firstBelow = std::string(currentKind) + ", frame " + std::to_string(recorded.size() + 1) +
                   ": " + std::to_string(writer.Total()) + " bytes, floor " +
                   std::to_string(floor.Total());
    recorded.push_back(Recorded{KindIndex(currentKind), text, Screen(), expected});
    if (dumpKind && k.name == dumpKind) {
      std::string shown;
      for (unsigned char c : feed)
        shown += c == 0x1B  ? std::string("\\e")
                 : c < 0x20 ? "^" + std::string(1, char(c + 64))
                            : std::string(1, char(c));
      std::printf(
          "frame %zu: writer %zu (glyphs %zu blanks %zu colours %zu moves %zu other %zu), "
          "floor %zu (glyphs %zu blanks %zu colours %zu moves %zu other %zu)\n%s\n\n",
          recorded.size(), writer.Total(), writer.glyphs, writer.blanks, writer.colours,
          writer.moves, writer.other, floor.Total(), floor.glyphs, floor.blanks, floor.colours,
          floor.moves, floor.other, shown.c_str());
    }
  }

  std::size_t n = nextStep;
  if (n == steps.size()) Finish();
  if (timed && !steps[n].timed) return;  // the clock runs on
  ++nextStep;
  currentKind = stepKind[n];
  PcPushKey(static_cast<uint16_t>(steps[n].key));
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

// ---- The same frames side by side: the writer and ncurses ----

int Pipe() {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  return fds[0] * 1000 + fds[1];
}

void Drain(int fd) {
  char buf[65536];
  while (read(fd, buf, sizeof buf) > 0) {
  }
}

// The time of a pair of clock readings, taken off every measurement.
double ClockCost() {
  double best = 1;
  for (int i = 0; i < 1000; ++i) {
    double a = ThreadCpuSeconds(), b = ThreadCpuSeconds();
    best = std::min(best, b - a);
  }
  return best;
}

void SideBySide(int passes) {
  const TermCaps& caps = TerminalCapabilities();
  const double clock = ClockCost();
  std::vector<double> writerBest(recorded.size(), 1e9), cursesBest(recorded.size(), 1e9);
  int cursesMismatches = 0, cursesBelow = 0;
  std::string firstCurses;
  for (int pass = 0; pass < passes; ++pass) {
    const int p = Pipe(), readEnd = p / 1000, writeEnd = p % 1000;
    static TextWriter w;
    w = TextWriter{};
    CursesScreen curses("xterm-256color");
    Vterm check(kScreenRows, kScreenCols);
    if (pass == 0) check.Feed(curses.Setup());
    TermState before;  // what the terminal showed, for the floor of ncurses' frames
    bool lastText = true;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
      const Recorded& f = recorded[i];
      if (f.text && !lastText) w.term.shownValid = false;  // back from a picture: drawn anew
      lastText = f.text;
      double start = ThreadCpuSeconds();
      std::string out = f.text ? FlushText(w, f.screen, caps) : DiffPicture(w, f.shown, caps);
      if (!out.empty() && write(writeEnd, out.data(), out.size()) < 0) std::abort();
      writerBest[i] = std::min(writerBest[i], ThreadCpuSeconds() - start - clock);
      Drain(readEnd);

      double cpu = 0;
      const std::string bytes = curses.Show(f.shown, cpu);
      cursesBest[i] = std::min(cursesBest[i], cpu - clock);
      if (pass == 0) {
        Kind& k = kinds[static_cast<std::size_t>(f.kind)];
        k.curses += bytes.size();
        check.Feed(bytes);
        std::string why = check.Mismatch(f.shown, TermCaps{});
        if (!why.empty() && cursesMismatches++ == 0) firstCurses = k.name + ": " + why;
        if (i > 0) {
          StreamBytes floor = ByteFloor(before, f.shown, caps);
          if (bytes.size() < floor.Total()) ++cursesBelow;
        }
        before = w.term;
      }
    }
    close(readEnd);
    close(writeEnd);
  }
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    Kind& k = kinds[static_cast<std::size_t>(recorded[i].kind)];
    k.writerCpu += std::max(writerBest[i], 0.0);
    k.cursesCpu += std::max(cursesBest[i], 0.0);
  }
  if (cursesMismatches)
    std::printf("EMULATOR MISMATCH of ncurses in %d frames; first: %s\n", cursesMismatches,
                firstCurses.c_str());
  else std::printf("every frame of ncurses shown exactly by the emulator\n");
  if (cursesBelow)
    std::printf("ncurses below the floor in %d frames (from where its own cursor was)\n",
                cursesBelow);
}

// ---- A flush that finds nothing changed ----

double UnchangedFlush() {
  static TextWriter w;
  w = TextWriter{};
  const TermCaps& caps = TerminalCapabilities();
  const TextScreen& s = recorded.back().screen;
  FlushText(w, s, caps);
  constexpr int kFlushes = 200000;
  std::size_t bytes = 0;
  const double start = ThreadCpuSeconds();
  for (int i = 0; i < kFlushes; ++i) bytes += FlushText(w, s, caps).size();
  const double us = 1e6 * (ThreadCpuSeconds() - start) / kFlushes;
  return bytes == 0 ? us : -1;
}

// ---- Keys typed into the terminal program ----

KeyNames CourseKeys(int count) {
  // A new player and a course, then the week menu's bar up and down with a quick
  // week change now and then: 70 weeks in all, inside the course's 91.
  KeyNames keys;
  const KeyNames block = {"{Down}", "{Down}", "{Down}", "{Down}", "{Down}",
                          "{Up}",   "{Up}",   "{Up}",   "{Up}",   "{Up}"};
  while (static_cast<int>(keys.size()) < count) {
    for (int i = 0; i < 14 && static_cast<int>(keys.size()) < count; ++i)
      for (const std::string& k : block)
        if (static_cast<int>(keys.size()) < count) keys.push_back(k);
    for (const char* k : {"{Home}", "{Down}", "{Enter}"})
      if (static_cast<int>(keys.size()) < count) keys.push_back(k);
  }
  return keys;
}

fs::path GameDir(const std::string& name, bool allDisplays);

struct KeyCost {
  double pty = -1, replay = -1;  // us of CPU per key
};
// Measured before the session, while the machine is as quiet as this program leaves it.
KeyCost keyCost;
std::string keyReport;

KeyCost KeysInTheTerminal(int count) {
  const std::string bin = ZV_BINARY_DIR;
  const KeyNames intro = {"x", "x"};
  KeyNames start = {"{Enter}", "А",      "н",       "н",       "а",
                    "{Enter}", "{Home}", "{Enter}", "{Enter}", "{Home}"};
  KeyNames all = start;
  const KeyNames course = CourseKeys(count);
  for (const std::string& k : course) all.push_back(k);
  KeyCost cost;
  // The same keys and as many bytes a key into a program that does nothing else: what
  // the kernel takes for waiting, reading and writing. The cheapest of three runs
  // each, taken in turns: the time the kernel takes to wake a process varies with
  // what else the machine does.
  auto cheaper = [](ChildUsage& best, const ChildUsage& u, bool first) {
    if (first || u.cpu < best.cpu) best = u;
  };
  ChildUsage base, run, echoBase, echoRun;
  std::size_t perKey = 0;
  for (int i = 0; i < 3; ++i) {
    const std::string game = bin + "/zlatovrat";
    cheaper(base, TypeIntoTerminal(game, GameDir("pty0", false).string(), intro, start, true),
            i == 0);
    cheaper(run, TypeIntoTerminal(game, GameDir("pty1", false).string(), intro, all, true), i == 0);
    if (i == 0 && run.shown > base.shown)
      perKey = (run.shown - base.shown) / static_cast<std::size_t>(count);
    setenv("ZV_ECHO_BYTES", std::to_string(perKey).c_str(), 1);
    cheaper(echoBase, TypeIntoTerminal(bin + "/zvptyecho", scratch.string(), {}, {}), i == 0);
    cheaper(echoRun, TypeIntoTerminal(bin + "/zvptyecho", scratch.string(), {}, course), i == 0);
    unsetenv("ZV_ECHO_BYTES");
  }
  const bool ok = base.ok && run.ok, echoOk = echoBase.ok && echoRun.ok;
  if (ok) cost.pty = 1e6 * (run.cpu - base.cpu) / count;
  const double echo = echoOk ? 1e6 * (echoRun.cpu - echoBase.cpu) / count : -1;
  ChildUsage rbase =
      ReplayKeys(bin + "/zlatovrat-replay", GameDir("replay0", false).string(), intro, start);
  ChildUsage rrun =
      ReplayKeys(bin + "/zlatovrat-replay", GameDir("replay1", false).string(), intro, all);
  if (rbase.ok && rrun.ok) cost.replay = 1e6 * (rrun.cpu - rbase.cpu) / count;
  char line[512];
  std::snprintf(
      line, sizeof line,
      "%d keys of a course typed one by one: %.1f us of CPU per key in the terminal program "
      "through a pseudo-terminal (goal %.0f), %zu bytes shown a key;\n"
      "  a program that only waits, reads the key and writes as many bytes: %.1f us; "
      "the game alone in the replay runner: %.1f us%s\n",
      count, cost.pty, kKeyGoal, perKey, echo, cost.replay,
      ok && echoOk ? "" : " (a terminal run FAILED)");
  keyReport = line;
  return cost;
}

// ---- The balance tool on more and more CPUs ----

void BalanceScaling() {
  const std::string bin = std::string(ZV_BINARY_DIR) + "/zvbalance";
  const int all = AllowedCpus();
  std::vector<int> counts = {1, 2, 4, 8};
  counts.erase(std::remove_if(counts.begin(), counts.end(), [&](int n) { return n >= all; }),
               counts.end());
  counts.push_back(all);
  std::printf("\nbalance tool: courses per second by CPUs allowed (%d allowed)\n", all);
  std::printf("%6s %9s %9s %10s %9s %9s\n", "cpus", "courses", "seconds", "courses/s", "speed-up",
              "peak MB");
  double one = 0;
  for (int n : counts) {
    const int courses = 24 * n;
    ChildUsage u = BalanceOn(bin, GameDir("balance", false).string(), courses, n);
    const double rate = u.wall > 0 ? courses / u.wall : 0;
    if (n == 1) one = rate;
    std::printf("%6d %9d %9.2f %10.1f %8.2fx %9.1f%s\n", n, courses, u.wall, rate,
                one > 0 ? rate / one : 0, static_cast<double>(u.peakKb) / 1024,
                u.ok ? "" : "  (FAILED)");
  }
}

// ---- The report ----

void PrintBytes() {
  std::printf(
      "\nbytes per kind of frame: the floor, the writer and ncurses, and of the writer's the colour codes\n"
      "(against the row-major minimum) and the moves (against the floor's)\n");
  std::printf("%-18s %6s %8s %8s %6s %8s %6s %8s %8s %7s %7s\n", "frame", "frames", "floor",
              "writer", "ratio", "ncurses", "ratio", "colours", "row-maj", "moves", "floor");
  Kind all;
  all.name = "total";
  for (const Kind& k : kinds) {
    all.frames += k.frames, all.writer += k.writer, all.floor += k.floor;
    all.rowMajorColours += k.rowMajorColours, all.curses += k.curses;
  }
  std::vector<const Kind*> rows;
  for (const Kind& k : kinds) rows.push_back(&k);
  rows.push_back(&all);
  for (const Kind* k : rows) {
    const double f = static_cast<double>(k->floor.Total());
    std::printf("%-18s %6d %8zu %8zu %6.2f %8zu %6.2f %8zu %8zu %7zu %7zu\n", k->name.c_str(),
                k->frames, k->floor.Total(), k->writer.Total(),
                Ratio(static_cast<double>(k->writer.Total()), f), k->curses,
                Ratio(static_cast<double>(k->curses), f), k->writer.colours, k->rowMajorColours,
                k->writer.moves, k->floor.moves);
  }
  std::printf(
      "by what the bytes do, writer / floor: glyphs %zu / %zu, blanks %zu / %zu, colours %zu / %zu, "
      "moves %zu / %zu, other %zu / %zu\n",
      all.writer.glyphs, all.floor.glyphs, all.writer.blanks, all.floor.blanks, all.writer.colours,
      all.floor.colours, all.writer.moves, all.floor.moves, all.writer.other, all.floor.other);
}

void PrintCpu() {
  std::printf(
      "\nCPU per frame (us), the best of several passes: the writer and ncurses, each into a pipe\n");
  std::printf("%-18s %6s %9s %9s %7s\n", "frame", "frames", "writer", "ncurses", "ratio");
  double w = 0, c = 0;
  int n = 0;
  for (const Kind& k : kinds) {
    w += k.writerCpu, c += k.cursesCpu, n += k.frames;
    std::printf("%-18s %6d %9.2f %9.2f %7.2f\n", k.name.c_str(), k.frames,
                1e6 * k.writerCpu / k.frames, 1e6 * k.cursesCpu / k.frames,
                Ratio(k.writerCpu, k.cursesCpu));
  }
  std::printf("%-18s %6d %9.2f %9.2f %7.2f\n", "total", n, 1e6 * w / n, 1e6 * c / n, Ratio(w, c));
}

// The writer alone over the session's frames, for a profiler.
void Profile(int passes) {
  const TermCaps& caps = TerminalCapabilities();
  std::size_t bytes = 0;
  const double start = ThreadCpuSeconds();
  for (int pass = 0; pass < passes; ++pass) {
    static TextWriter w;
    w = TextWriter{};
    bool lastText = true;
    for (const Recorded& f : recorded) {
      if (f.text && !lastText) w.term.shownValid = false;
      lastText = f.text;
      bytes += (f.text ? FlushText(w, f.screen, caps) : DiffPicture(w, f.shown, caps)).size();
    }
  }
  std::printf("%d passes of %zu frames: %.2f us a frame, %zu bytes\n", passes, recorded.size(),
              1e6 * (ThreadCpuSeconds() - start) / (passes * static_cast<double>(recorded.size())),
              bytes);
}

void Finish() {
  TerminalRestore();
  if (profilePasses) {
    Profile(profilePasses);
    std::fflush(stdout);
    std::_Exit(0);
  }
  std::printf("TERM=xterm-256color (%s), %zu keys, %zu frames\n",
              TerminalCapabilities().repeat ? "the repeat code honoured" : "no repeat code",
              steps.size(), recorded.size());
  if (mismatches)
    std::printf("EMULATOR MISMATCH in %d frames; first: %s\n", mismatches, firstMismatch.c_str());
  else std::printf("every frame of the writer shown exactly by the emulator\n");
  if (belowFloor)
    std::printf("BELOW THE FLOOR in %d frames, a fault of the floor; first: %s\n", belowFloor,
                firstBelow.c_str());

  SideBySide(bytesOnly ? 1 : 7);
  PrintBytes();
  std::size_t w = 0, f = 0;
  double worst = 0;
  std::string worstKind;
  for (const Kind& k : kinds) {
    w += k.writer.Total(), f += k.floor.Total();
    double r = Ratio(static_cast<double>(k.writer.Total()), static_cast<double>(k.floor.Total()));
    if (r > worst) worst = r, worstKind = k.name;
  }
  const double ratio = Ratio(static_cast<double>(w), static_cast<double>(f));
  std::printf("bytes against the floor: %.2f overall, at most %.2f (%s); the goal of %.1f %s\n",
              ratio, worst, worstKind.c_str(), kFloorGoal,
              worst <= kFloorGoal ? "reached" : "not reached");
  bool slipped = ratio > kFloorLimit;
  for (const Kind& k : kinds) {
    const double r =
        Ratio(static_cast<double>(k.writer.Total()), static_cast<double>(k.floor.Total()));
    if (r > (k.name == "opening picture" ? kFloorLimitPicture : kFloorLimitKind)) slipped = true;
  }
  std::printf("the limits of %.2f overall, %.2f a kind (%.2f the picture): %s\n", kFloorLimit,
              kFloorLimitKind, kFloorLimitPicture, slipped ? "ABOVE" : "within");

  if (!bytesOnly) {
    PrintCpu();
    double cw = 0, cc = 0, worstCpu = 0;
    std::string worstCpuKind;
    for (const Kind& k : kinds) {
      cw += k.writerCpu, cc += k.cursesCpu;
      double r = Ratio(k.writerCpu, k.cursesCpu);
      if (r > worstCpu) worstCpu = r, worstCpuKind = k.name;
    }
    const double unchanged = UnchangedFlush();
    std::printf("a flush with nothing changed: %.3f us (goal %.1f)\n", unchanged, kUnchangedGoal);
    std::printf("CPU against ncurses: %.2f overall, at most %.2f (%s); goal %.1f\n", Ratio(cw, cc),
                worstCpu, worstCpuKind.c_str(), kCursesGoal);
    if (framesOnly) {
      std::fflush(stdout);
      std::_Exit(mismatches || belowFloor ? 1 : 0);
    }
    std::printf("\n");
    std::printf("%s", keyReport.c_str());
    BalanceScaling();
    std::printf(
        "\nfloor ratio %.2f (worst %s %.2f); ncurses cpu ratio %.2f (worst %s %.2f); "
        "unchanged flush %.1f us; pty key %.1f us\n",
        ratio, worstKind.c_str(), worst, Ratio(cw, cc), worstCpuKind.c_str(), worstCpu, unchanged,
        keyCost.pty);
  }
  std::fflush(stdout);
  std::error_code ignored;
  fs::current_path(fs::temp_directory_path(), ignored);
  fs::remove_all(scratch, ignored);
  std::_Exit(mismatches || belowFloor ? 1 : 0);
}

// A game directory in the scratch folder: the compiled data and a fixed seed, so that
// every run plays the same course; `allDisplays` switches every weekly display on.
fs::path GameDir(const std::string& name, bool allDisplays) {
  const fs::path dir = scratch / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* f : kDataFiles) fs::copy_file(fs::path(ZV_DATA_DIR) / f, dir / f);
  SessionParams params;
  uint8_t image[kSessionParamsBytes] = {};
  if (std::FILE* in = std::fopen((dir / "SESSION.VAR").c_str(), "rb")) {
    if (std::fread(image, 1, sizeof image, in) == sizeof image) Decode(image, params);
    std::fclose(in);
  }
  const int on = allDisplays ? 1 : 0;
  params.showMarketChart = params.showIndustryChart = params.showJournal = params.showPriceSummary =
      on;
  Encode(params, image);
  if (std::FILE* out = std::fopen((dir / "SESSION.VAR").c_str(), "wb")) {
    std::fwrite(image, 1, sizeof image, out);
    std::fclose(out);
  }
  if (std::FILE* seed = std::fopen((dir / "rnd.rnd").c_str(), "wb")) {
    std::fwrite("\x05\x00\x07\x00", 1, 4, seed);
    std::fclose(seed);
  }
  return dir;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
      // The session's game directory with the session as a replay script in it,
      // the screen printed after each part: zlatovrat-replay session.txt there.
      scratch = argv[i + 1];
      const fs::path dir = GameDir("", true);
      std::FILE* out = std::fopen((dir / "session.txt").c_str(), "w");
      for (const Segment& seg : Session()) std::fprintf(out, "%s{screen}\n", seg.keys.c_str());
      std::fclose(out);
      return 0;
    }
    if (std::strcmp(argv[i], "--keys") == 0) {
      // Only the keys typed into the terminal program.
      scratch = fs::temp_directory_path() / ("zvgamebench_" + std::to_string(getpid()));
      KeysInTheTerminal(10000);
      std::printf("%s", keyReport.c_str());
      fs::remove_all(scratch);
      return 0;
    }
    if (std::strcmp(argv[i], "--bytes") == 0) bytesOnly = true;
    if (std::strcmp(argv[i], "--frames") == 0) framesOnly = true;
    if (std::strcmp(argv[i], "--profile") == 0 && i + 1 < argc)
      profilePasses = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc) dumpKind = argv[++i], bytesOnly = true;
  }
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
  scratch = fs::temp_directory_path() / ("zvgamebench_" + std::to_string(getpid()));
  fs::remove_all(scratch);
  if (!bytesOnly && !framesOnly) keyCost = KeysInTheTerminal(10000);
  fs::current_path(GameDir("session", true));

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
  unsetenv("TMUX");
  // While the terminal front end starts, an emulator of its own answers what it asks
  // of the terminal (whether it repeats), as a terminal would.
  static std::atomic<bool> starting{true};
  std::thread reader([] {
    Vterm answerer(kScreenRows, kScreenCols);
    char buf[65536];
    ssize_t n;
    while ((n = read(master, buf, sizeof buf)) > 0) {
      if (starting) {
        answerer.Feed(std::string(buf, static_cast<std::size_t>(n)));
        const std::string answers = answerer.Answers();
        if (!answers.empty() && write(master, answers.data(), answers.size()) < 0) std::abort();
      }
      std::lock_guard<std::mutex> lock(received);
      pending.append(buf, static_cast<std::size_t>(n));
      drained += static_cast<std::size_t>(n);
    }
  });
  reader.detach();

  Vterm vt(kScreenRows, kScreenCols);
  emulator = &vt;
  TerminalInstall(slave, slave);
  starting = false;
  StreamSorter sort(TerminalCapabilities());
  sorter = &sort;
  {
    // What the install sent (the alternate screen) is no frame.
    while (drained.load() < TerminalBytesWritten()) std::this_thread::yield();
    std::lock_guard<std::mutex> lock(received);
    vt.Feed(pending);
    pending.clear();
  }
  textMachine.backend.wait = Wait;
  textMachine.backend.seconds = nullptr;  // the clock of the session: a second per timed wait
  ZlatovratMain();
  Finish();
}
