// Replays a fixed key script through the terminal front end into a pseudo-terminal
// and reports, per kind of frame, the bytes the writer sent against the byte floor
// (bench/floor.h, worked out apart from the writer) and the time per key. Timings are
// printed, never checked.
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_frames.h"
#include "bench/floor.h"
#include "frontends/terminal/output.h"
#include "frontends/terminal/terminal.h"
#include "tests/support/vterm_screen.h"
#include "textui/pc.h"
#include "textui/screen.h"

namespace {

struct Tally {
  int frames = 0;
  std::size_t bytes = 0, floor = 0;
  double seconds = 0;
};

// The key each kind of frame answers, as the terminal sends it. Esc is recognised only
// after a short silence, which shows in the time of the pop-up close.
const char* const kKeyBytes[kBenchFrameKinds] = {"\x1b[6~", "\x1b[B", "\r", "\x1b", "ж"};

// One run of the script on a terminal of the given description.
int Run(const char* term) {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_row = kScreenRows;
  ws.ws_col = kScreenCols;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
    std::perror("openpty");
    return 1;
  }
  setenv("TERM", term, 1);
  unsetenv("COLORTERM");
  unsetenv("NO_COLOR");
  std::printf("TERM=%s\n", term);

  std::atomic<std::size_t> drained{0};
  // An emulator answers what the front end asks at its start (whether the terminal
  // repeats), as a terminal would.
  std::atomic<bool> starting{true};
  std::thread reader([&] {
    Vterm answerer(kScreenRows, kScreenCols);
    char buf[65536];
    ssize_t n;
    while ((n = read(master, buf, sizeof buf)) > 0) {
      drained += static_cast<std::size_t>(n);
      if (!starting) continue;
      answerer.Feed(std::string(buf, static_cast<std::size_t>(n)));
      const std::string answers = answerer.Answers();
      if (!answers.empty() && write(master, answers.data(), answers.size()) < 0) break;
    }
  });

  TerminalInstall(slave, slave);
  starting = false;
  Tally tally[kBenchFrameKinds];
  std::vector<BenchFrameKind> script = BenchScript();
  TerminalFlush();  // the terminal's first clearing is no frame
  for (BenchFrameKind k : script) {
    auto start = std::chrono::steady_clock::now();
    // The key arrives through the terminal and is decoded; the wait also flushes.
    std::string key = kKeyBytes[k];
    (void)!write(master, key.data(), key.size());
    PcWait(false);
    while (DosKeyWaiting()) BiosReadKey();
    DrawBenchFrame(k);
    auto paused = std::chrono::steady_clock::now();
    std::size_t floor =
        ByteFloor(TerminalWriterState(), FrameFromText(Screen()), TerminalCapabilities()).Total();
    start += std::chrono::steady_clock::now() - paused;  // the floor is no part of the time
    std::size_t before = TerminalBytesWritten();
    TerminalFlush();
    auto end = std::chrono::steady_clock::now();
    Tally& t = tally[k];
    ++t.frames;
    t.bytes += TerminalBytesWritten() - before;
    t.floor += floor;
    t.seconds += std::chrono::duration<double>(end - start).count();
  }
  TerminalRestore();
  close(slave);
  reader.join();
  close(master);

  std::printf("%-16s %6s %9s %9s %7s %10s\n", "frame", "frames", "bytes", "floor", "ratio",
              "us/key");
  Tally total;
  for (int k = 0; k < kBenchFrameKinds; ++k) {
    const Tally& t = tally[k];
    total.frames += t.frames, total.bytes += t.bytes, total.floor += t.floor,
        total.seconds += t.seconds;
    std::printf("%-16s %6d %9zu %9zu %7.3f %10.1f\n", kBenchFrameNames[k], t.frames, t.bytes,
                t.floor,
                t.floor ? static_cast<double>(t.bytes) / static_cast<double>(t.floor) : 0.0,
                t.frames ? 1e6 * t.seconds / t.frames : 0.0);
  }
  std::printf("%-16s %6d %9zu %9zu %7.3f %10.1f\n", "total", total.frames, total.bytes, total.floor,
              static_cast<double>(total.bytes) / static_cast<double>(total.floor),
              1e6 * total.seconds / total.frames);
  std::printf("bytes through the pseudo-terminal: %zu\n", drained.load());
  std::printf("\n");
  return 0;
}

}  // namespace

// xterm-256color erases in colour (bce, ech); screen-256color does not;
// vt100 has no colours.
int main() {
  for (const char* term : {"xterm-256color", "screen-256color", "vt100"})
    if (Run(term) != 0) return 1;
  return 0;
}
