/*
 * Measures what ncurses sends for a frame, with one thread at both ends of a pipe. The constructor
 * opens a screen that writes into the pipe and sets its opening bytes aside; each Show picks the
 * changed cells, times the curses calls and drains the pipe for that frame's bytes. State keeps
 * the last frame and the cursor's visibility, so each call builds on the one before.
 */
#include "bench/curses_screen.h"

// Has to stand before the curses header, which looks at it to decide whether to declare the
// wide-character calls.
#define NCURSES_WIDECHAR 1
#include <fcntl.h>
#include <ncursesw/curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

namespace {

// SGR colour numbers run red, green, yellow, blue... where the PC's run blue, green,
// cyan, red...
constexpr short kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// PC colour 12 is 4 plus the bright bit: kAnsi[4] is 1, so it becomes 9.
short Colour(uint32_t pc) { return static_cast<short>(kAnsi[pc & 7] + (pc >= 8 ? 8 : 0)); }

bool SameCell(const TermCell& a, const TermCell& b) {
  return a.glyph == b.glyph && a.fg == b.fg && a.bg == b.bg;
}

}  // namespace

struct CursesScreen::State {
  SCREEN* screen = nullptr;
  FILE* out = nullptr;
  FILE* in = nullptr;
  int readEnd = -1;
  TermFrame last;
  bool first = true;
  int cursorShown = -1;
  std::string setup;
  // Pairs run from 1 (0 on 0) to 1 + 15 * 16 + 15 = 256, hence 257 flags; pair 0 is the one curses
  // keeps for the default colours.
  std::vector<bool> pairMade = std::vector<bool>(257, false);
};

CursesScreen::CursesScreen(const char* term) : s_(new State) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  // The thread that writes also reads, and only after doupdate: a pipe too small for one update
  // would block the write for good.
  fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);
  // The write end stays open, so a blocking read would wait on an empty pipe instead of ending the
  // loop.
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  s_->readEnd = fds[0];
  s_->out = fdopen(fds[1], "w");
  s_->in = std::fopen("/dev/null", "r");
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  use_env(TRUE);
  s_->screen = newterm(term, s_->out, s_->in);
  if (!s_->screen) std::abort();
  set_term(s_->screen);
  start_color();
  leaveok(stdscr, FALSE);
  // What newterm and the first update send (the alternate screen, the clearing) is
  // not part of any frame.
  wnoutrefresh(stdscr);
  doupdate();
  char buf[65536];
  ssize_t n;
  while ((n = read(s_->readEnd, buf, sizeof buf)) > 0)
    s_->setup.append(buf, static_cast<std::size_t>(n));
}

const std::string& CursesScreen::Setup() const { return s_->setup; }

CursesScreen::~CursesScreen() {
  set_term(s_->screen);
  endwin();
  delscreen(s_->screen);
  std::fclose(s_->out);
  std::fclose(s_->in);
  close(s_->readEnd);
  unsetenv("LINES");
  unsetenv("COLUMNS");
  delete s_;
}

std::string CursesScreen::Show(const TermFrame& f, double& cpu) {
  set_term(s_->screen);
  // The drawing the game would do: the changed cells, ready as curses cells.
  struct Put {
    int r, c;
    cchar_t cell;
  };
  std::vector<Put> puts;
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c) {
      const TermCell& x = f.cells[r][c];
      if (!s_->first && SameCell(x, s_->last.cells[r][c])) continue;
      int pair = 1 + static_cast<int>((x.fg & 15) * 16 + (x.bg & 15));
      if (!s_->pairMade[static_cast<std::size_t>(pair)]) {
        init_extended_pair(pair, Colour(x.fg), Colour(x.bg));
        s_->pairMade[static_cast<std::size_t>(pair)] = true;
      }
      wchar_t text[2] = {static_cast<wchar_t>(x.glyph), 0};
      Put p{r, c, {}};
      setcchar(&p.cell, text, A_NORMAL, 0, &pair);
      puts.push_back(p);
    }
  s_->first = false;
  s_->last = f;
  const bool visible = f.cursorRow >= 0;

  // The clock starts after the cells and colour pairs are made and stops before the pipe is read.
  const double start = ThreadCpuSeconds();
  for (const Put& p : puts) mvwadd_wch(stdscr, p.r, p.c, &p.cell);
  if (s_->cursorShown != (visible ? 1 : 0)) {
    curs_set(visible ? 1 : 0);
    s_->cursorShown = visible;
  }
  leaveok(stdscr, visible ? FALSE : TRUE);  // a hidden cursor may stay where it is
  // Comes after the cells, as each mvwadd_wch moves the cursor.
  if (visible) wmove(stdscr, f.cursorRow, f.cursorCol);
  wnoutrefresh(stdscr);
  doupdate();
  cpu = ThreadCpuSeconds() - start;

  std::string bytes;
  char buf[65536];
  ssize_t n;
  while ((n = read(s_->readEnd, buf, sizeof buf)) > 0)
    bytes.append(buf, static_cast<std::size_t>(n));
  return bytes;
}
