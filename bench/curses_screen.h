// ncurses as the yardstick for the terminal writer: a screen of its own on a pipe
// (newterm, colour pairs), fed for each frame only the cells that changed, then
// wnoutrefresh and doupdate. Kept in a file of its own so that the curses header's
// macros stay out of the benchmarks. Only the benchmark links ncurses.
#pragma once
#include <string>

#include "frontends/terminal/output.h"

class CursesScreen {
 public:
  // A screen of 80x25 cells on a pipe, for the terminal type (its terminfo entry).
  explicit CursesScreen(const char* term);
  ~CursesScreen();
  CursesScreen(const CursesScreen&) = delete;
  CursesScreen& operator=(const CursesScreen&) = delete;

  // Shows the frame: the cells that differ from the last one given, the cursor. The
  // bytes ncurses wrote; in `cpu` the thread CPU seconds of the ncurses calls.
  std::string Show(const TermFrame& frame, double& cpu);
  // What newterm and the first (empty) update sent: the alternate screen, the
  // clearing; part of no frame.
  const std::string& Setup() const;

 private:
  struct State;
  State* s_;
};

// Thread CPU time in seconds.
double ThreadCpuSeconds();
