// Replays a fixed key script through the terminal front end into a pseudo-terminal
// and reports, per kind of frame, the bytes the writer sent against the lower bound
// (changed cells, shortest moves and colour codes, no erase or scroll) and the time
// per key. Timings are printed, never checked.
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/cp866.h"
#include "textui/pc.h"
#include "textui/screen.h"
#include "textui/terminal.h"
#include "textui/terminal_out.h"

namespace {

enum Kind { kFullRedraw, kMenuMove, kPopupOpen, kPopupClose, kTyped, kKinds };
const char* const kKindNames[kKinds] = {"full redraw", "menu move", "pop-up open", "pop-up close",
                                        "typed character"};

struct Tally {
  int frames = 0;
  std::size_t bytes = 0, bound = 0;
  double seconds = 0;
};

// The key each kind of frame answers, as the terminal sends it. Esc is recognised only
// after a short silence, which shows in the time of the pop-up close.
const char* const kKeyBytes[kKinds] = {"\x1b[6~", "\x1b[B", "\r", "\x1b", "ж"};

constexpr int kItems = 7;
constexpr int kItemWidth = 27;
int layout = 0;    // which of the two full screens is up
int item = 0;      // highlighted menu item
int typed = 0;     // characters in the entry field
uint8_t saved[RectBytes(8, 20, 14, 62)];

void DrawMenuScreen() {
  const int background = layout ? 0 : 1;
  clrscr(background);
  box(0, 14, 1, 6, 21, 38);
  hsep(0, 3, 6, 38, 14);
  prtat(2, 16, "Меню игрока"_cp, 15);
  const char* items[kItems] = {"Начало новой игры"_cp, "Вызов сохраненной игры"_cp, "Ввод нового игрока"_cp,
                               "Удаление игрока"_cp,   "История игрока"_cp,         "Модификация игры"_cp,
                               "Окончание игры"_cp};
  for (int i = 0; i < kItems; ++i) prtat(5 + 2 * i, 11, items[i], layout ? 7 : 11);
  box(0, 14, 4, 51, 18, 76);
  prtat(5, 56, "Каталог  игроков"_cp, 15);
  for (int r = 8; r <= 17; ++r) prtat(r, 53, layout ? "Игрок №  ...     "_cp : "                "_cp, 10);
  clrrows(25, 25, 3);
  prtat(25, 2, "\x19\x1a\x18\x1b <Enter>  - Выбор "_cp, 0);
  prtat(25, 33, "<Esc> - Выход"_cp, 0);
  prtat(25, 55, "F1-Помощь"_cp, 0);
  prtat(25, 66, "F2-Сокращения "_cp, 0);
  modscreen(0, 5 + 2 * item, 10, 5 + 2 * item, 10 + kItemWidth - 1, 7);
  modscreen(1, 5 + 2 * item, 10, 5 + 2 * item, 10 + kItemWidth - 1, 0);
  curset(26, 79);
  layout ^= 1;
}

void MoveBar() {
  int row = 5 + 2 * item;
  modscreen(1, row, 10, row, 10 + kItemWidth - 1, 11);
  modscreen(0, row, 10, row, 10 + kItemWidth - 1, -1);
  item = (item + 1) % kItems;
  row = 5 + 2 * item;
  modscreen(0, row, 10, row, 10 + kItemWidth - 1, 7);
  modscreen(1, row, 10, row, 10 + kItemWidth - 1, 0);
  curset(26, 79);
}

void OpenPopup() {
  popwin(0, 8, 20, 14, 62, saved, 14);
  prtat(10, 24, "Введите Ваше имя? "_cp, 15);
  modscreen(0, 10, 42, 10, 57, 4);
  curset(10, 42);
  typed = 0;
}

void ClosePopup() {
  popwin(1, 8, 20, 14, 62, saved, 14);
  curset(26, 79);
}

void TypeCharacter() {
  if (typed == 15) {  // a full field starts again
    modscreen(0, 10, 42, 10, 57, 4);
    for (int c = 42; c < 57; ++c) prtat(10, c, " ", 15);
    typed = 0;
  }
  curset(10, 42 + typed);
  putca("абвгдежзийклмно"_cp[typed], 15);
  ++typed;
}

void Draw(Kind k) {
  switch (k) {
    case kFullRedraw: DrawMenuScreen(); break;
    case kMenuMove: MoveBar(); break;
    case kPopupOpen: OpenPopup(); break;
    case kPopupClose: ClosePopup(); break;
    case kTyped: TypeCharacter(); break;
    case kKinds: break;
  }
}

// 200 frames: screens, runs of bar moves, and pop-ups with typing in them.
std::vector<Kind> Script() {
  std::vector<Kind> s;
  while (s.size() < 200) {
    s.push_back(kFullRedraw);
    for (int i = 0; i < 8; ++i) s.push_back(kMenuMove);
    s.push_back(kPopupOpen);
    for (int i = 0; i < 6; ++i) s.push_back(kTyped);
    s.push_back(kPopupClose);
    for (int i = 0; i < 3; ++i) s.push_back(kMenuMove);
  }
  s.resize(200);
  return s;
}

}  // namespace

int main() {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_row = kScreenRows;
  ws.ws_col = kScreenCols;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
    std::perror("openpty");
    return 1;
  }
  setenv("TERM", "xterm-256color", 1);
  unsetenv("COLORTERM");

  std::atomic<std::size_t> drained{0};
  std::thread reader([&] {
    char buf[65536];
    ssize_t n;
    while ((n = read(master, buf, sizeof buf)) > 0) drained += static_cast<std::size_t>(n);
  });

  TerminalInstall(slave, slave);
  Tally tally[kKinds];
  std::vector<Kind> script = Script();
  TerminalFlush();  // the terminal's first clearing is no frame
  for (Kind k : script) {
    auto start = std::chrono::steady_clock::now();
    // The key arrives through the terminal and is decoded; the wait also flushes.
    std::string key = kKeyBytes[k];
    (void)!write(master, key.data(), key.size());
    PcWait(false);
    while (DosKeyWaiting()) BiosReadKey();
    Draw(k);
    std::size_t bound = DiffLowerBound(TerminalWriterState(), FrameFromText(Screen()), TerminalCapabilities());
    std::size_t before = TerminalBytesWritten();
    TerminalFlush();
    auto end = std::chrono::steady_clock::now();
    Tally& t = tally[k];
    ++t.frames;
    t.bytes += TerminalBytesWritten() - before;
    t.bound += bound;
    t.seconds += std::chrono::duration<double>(end - start).count();
  }
  TerminalRestore();
  close(slave);
  reader.join();
  close(master);

  std::printf("%-16s %6s %9s %9s %7s %10s\n", "frame", "frames", "bytes", "bound", "ratio", "us/key");
  Tally total;
  for (int k = 0; k < kKinds; ++k) {
    const Tally& t = tally[k];
    total.frames += t.frames, total.bytes += t.bytes, total.bound += t.bound, total.seconds += t.seconds;
    std::printf("%-16s %6d %9zu %9zu %7.3f %10.1f\n", kKindNames[k], t.frames, t.bytes, t.bound,
                t.bound ? static_cast<double>(t.bytes) / static_cast<double>(t.bound) : 0.0,
                t.frames ? 1e6 * t.seconds / t.frames : 0.0);
  }
  std::printf("%-16s %6d %9zu %9zu %7.3f %10.1f\n", "total", total.frames, total.bytes, total.bound,
              static_cast<double>(total.bytes) / static_cast<double>(total.bound), 1e6 * total.seconds / total.frames);
  std::printf("bytes through the pseudo-terminal: %zu\n", drained.load());
  return 0;
}
