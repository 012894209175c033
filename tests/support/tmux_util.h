// The real game in a real terminal: runs zlatovrat in a detached tmux session of
// 80x25 (UTF-8, TERM=screen-256color), types into it and reads the pane back.
// Every session has a tmux server of its own, so parallel tests do not collide.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct TmuxPane {
  std::string socket;  // tmux -L name of the session's own server
  std::string dir;     // where the program runs
};

// Whether tmux can be run at all.
bool TmuxAvailable();

// Starts a shell command line in dir, in a new 80x25 pane of a server named after
// `name` (made unique per process).
TmuxPane TmuxStart(const std::string& name, const std::string& dir, const std::string& command);

// Starts the game in dir the way a user would from a shell. Returns once the pane
// shows "SHELL-BEFORE"; the first key sent then starts the game (the shell takes
// it), whose first screen is the opening picture. The game's standard error goes to
// dir/stderr.txt; when it has ended, the pane shows "EXIT=<status> TTY=same" under
// what the shell showed, or TTY=changed when the terminal's modes were not put back.
// `env` (e.g. "TERM=linux NO_COLOR=1") sets variables for the game alone.
// `game` is the program and its arguments (the built zlatovrat when empty).
TmuxPane TmuxStartGame(const std::string& name, const std::string& dir, const std::string& env = "",
                       const std::vector<std::string>& game = {});

// An interactive shell with job control in dir, as a player has it; returns once its
// prompt "ZV> " shows. Commands are typed into it with TmuxText and Enter.
TmuxPane TmuxStartShell(const std::string& name, const std::string& dir);

// Keys by tmux name, separated by blanks: "Down Down Enter", "Escape", "F1", "y".
void TmuxKeys(const TmuxPane& p, const std::string& keyNames);
// Literal text, typed as UTF-8 ("Иванов").
void TmuxText(const TmuxPane& p, const std::string& utf8);

// Bytes pasted into the pane at once, as a terminal pastes text.
void TmuxPaste(const TmuxPane& p, const std::string& bytes);

// The pane's text: 25 lines of UTF-8.
std::string TmuxCapture(const TmuxPane& p);

// One cell of the pane as tmux holds it: colours as indexes (-1 the default).
struct PaneCell {
  std::string glyph = " ";
  int fg = -1, bg = -1;
  bool bold = false, dim = false, reverse = false;
  bool known = true;  // false: tmux left it out of the capture (see TmuxCaptureCells)
};
// The pane's cells, row by row, with their colours and attributes. tmux leaves out
// the cells at the end of a line that were erased rather than written, whatever
// their background: those come back blank and not known.
std::vector<std::vector<PaneCell>> TmuxCaptureCells(const TmuxPane& p);
// How long the waits below poll before they give up: generous, because a machine
// loaded on every core, running sanitized builds in parallel, is slow. A wait that
// succeeds returns as soon as the pane holds what it waits for.
inline constexpr int kTmuxWaitMs = 120000;
// Polls until `holds` is true; false after the timeout.
bool PollUntil(const std::function<bool()>& holds, int timeoutMs = kTmuxWaitMs);
// Polls the pane until its text satisfies `holds`; false after the timeout.
bool TmuxWaitUntil(const TmuxPane& p, const std::function<bool(const std::string&)>& holds,
                   int timeoutMs = kTmuxWaitMs);
// Polls the pane until it shows the text; false after the timeout.
bool TmuxWaitFor(const TmuxPane& p, const std::string& text, int timeoutMs = kTmuxWaitMs);
// From the start of the game to its main menu, one key at a time: Enter starts the
// game when the pane shows the shell's screen of TmuxStartGame, x ends the opening
// picture once it shows and x the title once it shows. A screen reaches the terminal only when the
// game waits for a key, after that wait has dropped the keys typed before it; so a key sent then is
// never lost, and none is left over for the main menu, where a stray key rings and drops the keys
// typed after it. A monochrome terminal shows no picture.
// False when the menu does not show within kTmuxWaitMs.
bool TmuxToMainMenu(const TmuxPane& p);
// Presses x until the pane shows the text, the presses further and further apart;
// false after kTmuxWaitMs. A key that arrives before a wait begins may be dropped by
// it, so one press may not be enough, and the presses may overshoot: where a spare x
// is not harmless (in the main menu it drops the keys typed after it) use
// TmuxToMainMenu.
bool TmuxPressUntil(const TmuxPane& p, const std::string& text);
// Polls until the shell of TmuxStartGame has printed its whole line after the game
// ("EXIT=<status> TTY=same" or "TTY=changed"); the pane's text then, "" after kTmuxWaitMs.
std::string TmuxWaitForGameEnd(const TmuxPane& p);
// A tmux format of the pane, e.g. "#{alternate_on}", "#{cursor_flag}".
std::string TmuxFormat(const TmuxPane& p, const std::string& format);
// The process id of the game started by TmuxStartGame (once it runs), or -1.
int TmuxGamePid(const TmuxPane& p);

// Changes the pane's size (the program gets SIGWINCH).
void TmuxResize(const TmuxPane& p, int cols, int rows);

// Ends the session and its server.
void TmuxKill(const TmuxPane& p);

// Ends the pane's session when the scope ends, however a test leaves it.
struct TmuxScope {
  const TmuxPane& pane;
  ~TmuxScope() { TmuxKill(pane); }
};
