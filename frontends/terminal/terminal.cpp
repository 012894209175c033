#include "frontends/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/repeat_probe.h"
#include "textui/focus.h"
#include "textui/keys.h"
#include "textui/pc.h"

namespace {

// What the terminal description says (read at the end of this file, where the
// terminfo header is included).
struct Description {
  bool found = false;
  TermCaps caps;  // what the terminal can do; the size and true colour are found apart
  std::string enterScreen = "\x1b[?1049h", leaveScreen = "\x1b[?1049l";
  std::string hideCursor = "\x1b[?25l", showCursor = "\x1b[?25h";
  std::vector<KeyString> keys;
};
Description ReadDescription(int fd);

constexpr int kIdleWaitMs = 100;  // a timed wait lets this much time pass
// A lone Esc is the Esc key after this silence; below 50 ms, so that with the time
// to read and hand it on the key is there within 50 ms of its arrival.
constexpr int kEscSilenceMs = 40;
// How long the start waits for the terminal to answer whether it repeats; nearly every
// terminal answers at once, and the wait ends with its answer.
constexpr int kRepeatProbeMs = 1000;

int inFd = 0, outFd = 1;
// The terminal opened anew for the game's writes, without blocking: a file description
// of its own, so that the shell's stays as it was. A terminal that stops reading then
// holds the game up only until a signal ends it (outFd where it cannot be opened so).
int writeFd = 1;
bool haveTermios = false;
termios savedTermios;    // the modes the terminal had: given back at every hand-back
termios rawTermios;      // the game's
std::string enterBytes;  // takes the terminal's screen for the game
TermCaps caps;
TextWriter writer;  // the screen writer and what it last sent
KeyDecoder decoder;
std::string bells;      // BEL characters for the next flush
bool tooSmall = false;  // the terminal shows the size notice instead of the game
bool picture = false;   // graphics mode: the picture frame is shown
TermFrame pictureFrame;
std::size_t bytesWritten = 0;
int signalPipe[2] = {-1, -1};

// Who has the terminal: the game, the shell during a suspension, or the shell for
// good (before the game takes it and once it has ended).
enum : sig_atomic_t { kHandedBack = 0, kHeld = 1, kSuspended = 2 };
volatile sig_atomic_t held = kHandedBack;
// What the signal handlers leave for the waits to do.
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t endSignal = 0;     // a hang-up, termination or interrupt: end the game
volatile sig_atomic_t suspendAsked = 0;  // SIGTSTP, or Ctrl-Z typed
volatile sig_atomic_t continued = 0;     // SIGCONT: taken up again after a stop
int ending = 0;                          // the signal the game is ending on, once it has begun to
void (*hangupHook)() = nullptr;
void (*sayAtSignalEnd[4])() = {};  // once the terminal is back after a signal's end
bool canSuspend = true;            // false when started with SIGTSTP ignored (no job control)

// The restoring sequence, ready for use in a signal handler.
char restoreBytes[128];
std::size_t restoreLength = 0;

// Wakes the wait; the pipe does not block: a full pipe already holds a wake-up.
void Wake() {
  if (signalPipe[1] >= 0) (void)!write(signalPipe[1], "w", 1);
}

// Writes to the terminal, waiting while it does not take more, but not beyond an end
// signal: after a hang-up, a termination or an interrupt the rest is dropped, so that
// the course is saved at once (nothing more is shown then). False when not all went.
bool WriteOut(const char* p, std::size_t n) {
  bool woken = false;  // a wake-up taken from the pipe, given back for the wait
  while (n > 0) {
    ssize_t w = write(writeFd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (endSignal || ending) break;
      pollfd f[2] = {{writeFd, POLLOUT, 0}, {signalPipe[0], POLLIN, 0}};
      if (poll(f, signalPipe[0] >= 0 ? 2 : 1, -1) > 0 && (f[1].revents & POLLIN)) {
        char drain[64];
        while (read(signalPipe[0], drain, sizeof drain) > 0) {
        }
        woken = true;
      }
      continue;
    }
    break;  // the terminal is gone
  }
  if (woken) Wake();
  return n == 0;
}

void Send(const std::string& s) {
  if (s.empty()) return;
  WriteOut(s.data(), s.size());
  bytesWritten += s.size();
}

// The signals that end the program at once (after the terminal is put back), and
// those the game ends on by itself, saving a course in progress first.
constexpr int kFatalSignals[] = {SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ,
                                 SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGSYS};
constexpr int kEndSignals[] = {SIGHUP, SIGTERM, SIGINT};
// What each signal did before the game took it over; a signal that was ignored (nohup,
// a shell without job control) stays ignored.
struct sigaction previousAction[NSIG];
bool previousKnown = false;

// Dies of the signal the way it was meant to act before the game took it over.
// Async-signal-safe.
void ActAsBefore(int sig) {
  sigaction(sig, &previousAction[sig], nullptr);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, sig);
  sigprocmask(SIG_UNBLOCK, &self, nullptr);
  raise(sig);
}

// Writes without waiting, also from a signal handler (write and tcflush alone): what
// a terminal that has stopped reading still holds of the game's output is dropped, so
// that these bytes get through whenever it reads again.
void WriteNow(const char* p, std::size_t n) {
  bool flushed = false;
  while (n > 0) {
    ssize_t w = write(writeFd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !flushed) {
      tcflush(writeFd, TCOFLUSH);
      flushed = true;
      continue;
    }
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// The terminal back as it was at once, from a signal handler or at the end on a
// signal: never waiting on a terminal that does not read. CAN first ends an escape
// sequence cut in half; typed-ahead input goes.
void HandBackNow() {
  held = kHandedBack;
  WriteNow("\x18", 1);
  WriteNow(restoreBytes, restoreLength);
  if (haveTermios) {
    tcflush(inFd, TCIFLUSH);
    tcsetattr(inFd, TCSANOW, &savedTermios);
  }
}

void HandBackInHandler() {
  if (held == kHeld) HandBackNow();
}

// Quit, user signals, a broken pipe, an alarm, a crash: the terminal back, then the
// signal's own end. A fault of the program itself happens again when the handler
// returns, now meeting the previous action (the default, or a sanitizer's report)
// with its own details.
void OnFatalSignal(int sig, siginfo_t* info, void*) {
  int saved = errno;
  HandBackInHandler();
  bool fault = (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL) && info &&
               info->si_code > 0;
  if (fault) {
    sigaction(sig, &previousAction[sig], nullptr);
  } else {
    ActAsBefore(sig);
  }
  errno = saved;
}

// Hang-up, termination, interrupt: noted for the waits, which save a course in
// progress and then end. When the terminal is not the game's, the signal acts as it
// did before.
void OnEndSignal(int sig) {
  int saved = errno;
  if (held == kHandedBack) {
    ActAsBefore(sig);
  } else {
    if (endSignal == 0) endSignal = sig;
    Wake();
  }
  errno = saved;
}

void OnSuspendSignal(int sig) {
  int saved = errno;
  if (held == kHeld) {
    suspendAsked = 1;
    Wake();
  } else if (held == kHandedBack) {
    ActAsBefore(sig);
  }
  errno = saved;
}

void OnContinueSignal(int) {
  int saved = errno;
  if (held != kHandedBack) {
    continued = 1;
    Wake();
  }
  errno = saved;
}

// The resize handler only notes the resize and wakes the wait.
void OnResize(int) {
  int saved = errno;
  resized = 1;
  Wake();
  errno = saved;
}

void Catch(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = handler;
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

void Ignore(int sig) {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = SIG_IGN;
  sigaction(sig, &sa, nullptr);
}

bool WasIgnored(int sig) { return previousAction[sig].sa_handler == SIG_IGN; }

void InstallSignalHandlers() {
  if (!previousKnown) {
    for (int sig : kFatalSignals) sigaction(sig, nullptr, &previousAction[sig]);
    for (int sig : kEndSignals) sigaction(sig, nullptr, &previousAction[sig]);
    sigaction(SIGTSTP, nullptr, &previousAction[SIGTSTP]);
    previousKnown = true;
    // A stack of its own for the crash handler: a crash may come of an exhausted stack.
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
      static char altStack[1 << 16];
      stack_t ss{};
      ss.ss_sp = altStack;
      ss.ss_size = sizeof altStack;
      sigaltstack(&ss, nullptr);
    }
  }
  struct sigaction sa {};
  sigfillset(&sa.sa_mask);  // nothing else meanwhile: the end is this signal's
  sa.sa_sigaction = OnFatalSignal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (int sig : kFatalSignals)
    if (!WasIgnored(sig)) sigaction(sig, &sa, nullptr);
  for (int sig : kEndSignals)
    if (!WasIgnored(sig)) Catch(sig, OnEndSignal);
  canSuspend = !WasIgnored(SIGTSTP);
  if (canSuspend) Catch(SIGTSTP, OnSuspendSignal);
  Catch(SIGCONT, OnContinueSignal);
  Catch(SIGWINCH, OnResize);
}

// Tab stops every eight columns across the terminal, whatever they were: the writer
// moves by tabs. The cursor is left somewhere on its row.
std::string TabStops(int cols) {
  std::string s = "\x1b[3g";
  for (int c = 8; c < cols; c += 8) s += "\x1b[" + std::to_string(c + 1) + "G\x1bH";
  return s;
}

void CheckSize() {
  winsize ws{};
  bool known = ioctl(outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0;
  tooSmall = known && (ws.ws_row < kScreenRows || ws.ws_col < kScreenCols);
  // An unknown size is taken as 80x25: the screen then starts in the top left corner.
  caps.rows = known && !tooSmall ? ws.ws_row : kScreenRows;
  caps.cols = known && !tooSmall ? ws.ws_col : kScreenCols;
  writer.term.shownValid = false;  // whatever was shown, everything is drawn again
  writer.term.cursorShown = -1;
  if (caps.tabs && !tooSmall) Send(TabStops(caps.cols));
  if (tooSmall) {
    char size[32];
    std::snprintf(size, sizeof size, "%d×%d", ws.ws_col, ws.ws_row);
    Send("\x1b[0m\x1b[H\x1b[2J" + caps.hideCursor + "Нужен терминал не меньше 80×25\r\n(сейчас " +
         size + ")");
    writer.term.fg = writer.term.bg = kColourUnknown;
  }
}

// Puts the terminal back as it was found; the caller says who has it then.
void HandBack(int flushMode) {
  WriteOut(restoreBytes, restoreLength);
  if (haveTermios) tcsetattr(inFd, flushMode, &savedTermios);
}

int Deliver(const std::vector<uint16_t>& keys);

// Asks the terminal whether it honours the repeat code (see repeat_probe.h), on its
// screen before the game draws there. Keys typed meanwhile are kept.
bool AskRepeat() {
  Send(RepeatProbeQuery());
  RepeatProbe probe;
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (!probe.answered) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (spent >= kRepeatProbeMs) break;
    pollfd p = {inFd, POLLIN, 0};
    int n = poll(&p, 1, static_cast<int>(kRepeatProbeMs - spent));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    char buf[256];
    ssize_t r = read(inFd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;  // the keyboard is gone: the first wait sees it
    FeedRepeatProbe(probe, std::string_view(buf, static_cast<std::size_t>(r)));
  }
  EndRepeatProbe(probe);
  if (!probe.keys.empty()) {
    std::vector<uint16_t> keys;
    DecodeKeys(decoder, probe.keys, false, keys);
    Deliver(keys);
  }
  return probe.repeats;
}

// Takes the terminal (again): the game's modes and screen, drawn anew at the next flush.
// The first time it also asks whether the terminal repeats.
void TakeOver(bool ask = false) {
  held = kHeld;  // from here on a crash puts the terminal back
  if (haveTermios) tcsetattr(inFd, TCSADRAIN, &rawTermios);
  Send(enterBytes);
  if (ask) caps.repeat = haveTermios && AskRepeat();
  CheckSize();
}

// The last of ending on a signal: the terminal back, and death of the signal.
[[noreturn]] void FinishEnding() {
  if (held == kHeld) HandBackNow();  // also drops what came in while saving
  held = kHandedBack;
  signal(SIGWINCH, SIG_DFL);
  // What is said goes to a standard error on the terminal without blocking either: a
  // terminal that does not read loses the words rather than holding up the end.
  struct stat err {
  }, own{};
  if (writeFd != outFd && fstat(STDERR_FILENO, &err) == 0 && fstat(writeFd, &own) == 0 &&
      S_ISCHR(err.st_mode) && err.st_rdev == own.st_rdev)
    dup2(writeFd, STDERR_FILENO);
  for (auto& say : sayAtSignalEnd)
    if (say) std::exchange(say, nullptr)();  // once, even if the end comes again
  std::fflush(stderr);
  ActAsBefore(ending);
  _exit(128 + ending);  // the signal was ignored before the game took it over
}

// Ends the game on the signal: the hook saves a course in progress, then the terminal
// goes back and the program dies of the signal, as the shell expects. Typed-ahead
// input is discarded, so that the rest of a paste is no command for the shell. Saving
// neither shows anything (the terminal may be gone: writes then fail, which is
// ignored) nor waits for keys; further such signals wait until it is done.
[[noreturn]] void EndOn(int sig) {
  if (ending == 0) {
    ending = sig;
    for (int s : kEndSignals) Ignore(s);
    Ignore(SIGTSTP);
    if (haveTermios) tcflush(inFd, TCIFLUSH);
    if (hangupHook) hangupHook();
  }
  FinishEnding();
}

// Reads and drops input until the terminal has been quiet a moment (at most a
// second): a terminal may hand a long paste over in several writes, and the rest of
// it must not reach the shell either.
void DropUntilQuiet() {
  constexpr int kQuietMs = 60, kMostMs = 1000;
  char sink[4096];
  for (int waited = 0; waited < kMostMs; waited += kQuietMs) {
    pollfd p{inFd, POLLIN, 0};
    if (poll(&p, 1, kQuietMs) <= 0 || !(p.revents & POLLIN)) return;
    if (read(inFd, sink, sizeof sink) <= 0) return;
  }
}

// Ctrl-Z and SIGTSTP: the terminal goes back to the shell and the program stops, as
// the shell expects; once continued, it takes the terminal and draws the screen again.
// In a process group without job control the stop does not happen and play goes on.
// Typed-ahead input is discarded first, so that the rest of a paste that held Ctrl-Z
// is no command for the shell.
void Suspend() {
  suspendAsked = 0;
  held = kSuspended;
  decoder.pending.clear();
  decoder.dropping = false;
  DropUntilQuiet();
  HandBack(TCSAFLUSH);
  struct sigaction dfl {};
  sigemptyset(&dfl.sa_mask);
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &dfl, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  Catch(SIGTSTP, OnSuspendSignal);
  continued = 0;
  TakeOver();
}

// Acts on what the signal handlers noted; true when the screen is to be drawn anew.
bool TakeSignals() {
  if (endSignal) EndOn(endSignal);
  bool redraw = false;
  if (suspendAsked) {
    Suspend();
    redraw = true;
    if (endSignal) EndOn(endSignal);  // the terminal closed while the game was stopped
  }
  if (continued) {
    // Stopped and continued from outside (SIGSTOP): whoever had the terminal
    // meanwhile may have changed its modes and screen.
    continued = 0;
    TakeOver();
    redraw = true;
  }
  if (resized) {
    resized = 0;
    CheckSize();
    redraw = true;
  }
  return redraw;
}

// Hands decoded keys to the keyboard buffer. Ctrl-C ends the game as an interrupt
// does, the keys after it with it; Ctrl-Z suspends it once the keys before it are in,
// and the keys after it go with the rest of the typed-ahead input (see Suspend).
// Keys typed while the game cannot be seen are dropped.
int Deliver(const std::vector<uint16_t>& keys) {
  int n = 0;
  for (uint16_t k : keys) {
    if (k == kKeyCtrlC) EndOn(SIGINT);
    if (k == kKeyCtrlZ) {
      if (!canSuspend) continue;  // no job control: nothing stops, play goes on
      suspendAsked = 1;
      break;
    }
    if (tooSmall) continue;
    PcPushKey(k);
    ++n;
  }
  return n;
}

// Waits up to timeoutMs (-1: without limit) for input, a resize or a signal; pushes
// the keys that arrived. Returns the number of keys, or -1 when the screen is to be
// drawn again (a resize, a suspension).
int Pump(int timeoutMs) {
  if (ending) FinishEnding();  // saving waits for no key: nobody is there to type it
  if (!decoder.pending.empty()) timeoutMs = kEscSilenceMs;
  pollfd p[2] = {{inFd, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
  int n = poll(p, 2, timeoutMs);
  if (n < 0 && errno != EINTR) n = 0;
  if (n > 0 && (p[1].revents & POLLIN)) {
    char drain[64];
    while (read(signalPipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (TakeSignals()) return -1;
  static std::vector<uint16_t> keys;  // kept for its storage
  keys.clear();
  if (n == 0) {
    if (!decoder.pending.empty()) DecodeKeys(decoder, "", true, keys);
  } else if (n > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
    char buf[256];
    ssize_t r = read(inFd, buf, sizeof buf);
    if (r == 0 || (r < 0 && errno != EINTR && errno != EAGAIN))
      EndOn(SIGHUP);  // the keyboard is gone
    if (r > 0) DecodeKeys(decoder, std::string_view(buf, static_cast<std::size_t>(r)), false, keys);
  }
  int delivered = Deliver(keys);
  if (TakeSignals()) return -1;
  return delivered;
}

// Keys typed but not yet read; an unfinished sequence waits for the next Pump.
void Poll() {
  if (ending || suspendAsked) return;  // what is typed after Ctrl-Z is not read
  pollfd p = {inFd, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return;
  char buf[256];
  ssize_t r = read(inFd, buf, sizeof buf);
  if (r <= 0) return;  // end of input is handled by the next wait
  std::vector<uint16_t> keys;
  DecodeKeys(decoder, std::string_view(buf, static_cast<std::size_t>(r)), false, keys);
  Deliver(keys);
}

void Wait(bool timed) {
  TerminalFlush();
  if (timed) {
    Pump(kIdleWaitMs);
    if (!decoder.pending.empty()) Pump(kEscSilenceMs);
    return;
  }
  while (Pump(-1) == 0) {
  }
}

void Bell() { bells += '\a'; }

void VideoMode(int mode) {
  if (mode == 4) {
    static const uint8_t blank[kCgaImageBytes] = {};
    picture = true;
    pictureFrame = FrameFromCga(blank, caps);
  } else if (picture) {
    picture = false;
    writer.term.shownValid = false;  // back to text: draw the grid anew
  }
}

void ShowCga(const uint8_t* image) {
  if (picture) pictureFrame = FrameFromCga(image, caps);
}

void ExitHook(int code) { TerminalExit(code); }

// The common convention for asking programs not to colour their output.
bool ColoursRefused() {
  const char* no = std::getenv("NO_COLOR");
  return no && *no;
}

bool TrueColourAdvertised() {
  const char* ct = std::getenv("COLORTERM");
  return ct && (std::strcmp(ct, "truecolor") == 0 || std::strcmp(ct, "24bit") == 0);
}

// The terminal on fd opened anew, without blocking, or fd itself.
int OpenForWriting(int fd) {
  char name[256];
  if (!isatty(fd) || ttyname_r(fd, name, sizeof name) != 0) return fd;
  int own = open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat a {
  }, b{};
  if (own >= 0 && fstat(own, &a) == 0 && fstat(fd, &b) == 0 && a.st_rdev == b.st_rdev) return own;
  if (own >= 0) close(own);
  return fd;
}

}  // namespace

void TerminalInstall(int in, int out) {
  if (writeFd != outFd) close(writeFd);  // of an install not restored
  inFd = in;
  outFd = out;
  writeFd = OpenForWriting(out);
  Description d = ReadDescription(outFd);
  const int rows = caps.rows, cols = caps.cols;
  caps = d.caps;
  caps.rows = rows;
  caps.cols = cols;
  if (ColoursRefused()) caps.colours = 0;
  caps.trueColour = caps.colours >= 8 && TrueColourAdvertised();
  decoder = KeyDecoder{};
  decoder.strings = d.keys;
  writer = TextWriter{};
  bells.clear();
  picture = false;

  // Without an alternate screen the game's screen stays: the shell goes on below it.
  std::string restore = "\x1b[0m" + d.caps.showCursor +
                        (d.leaveScreen.empty() ? std::string("\x1b[25H\r\n") : d.leaveScreen);
  restoreLength = std::min(restore.size(), sizeof restoreBytes);
  std::memcpy(restoreBytes, restore.data(), restoreLength);

  haveTermios = tcgetattr(inFd, &savedTermios) == 0;
  if (haveTermios) {
    rawTermios = savedTermios;
    cfmakeraw(&rawTermios);
    rawTermios.c_cc[VMIN] = 1;
    rawTermios.c_cc[VTIME] = 0;
  }

  if (signalPipe[0] < 0) {
    if (pipe(signalPipe) == 0) {
      for (int fd : signalPipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
      }
    } else {
      signalPipe[0] = signalPipe[1] = -1;
    }
  }
  endSignal = 0;
  suspendAsked = 0;
  continued = 0;
  resized = 0;
  ending = 0;
  InstallSignalHandlers();

  enterBytes = d.enterScreen + "\x1b[0m";
  TakeOver(true);

  Backend b;
  b.wait = Wait;
  b.poll = Poll;
  b.seconds = LocalClockSecond;
  b.bell = Bell;
  b.videoMode = VideoMode;
  b.showCga = ShowCga;
  b.exit = ExitHook;
  // A display without colours is a monochrome adapter to the game, which then shows
  // its text screens instead of the pictures.
  b.monochrome = caps.colours < 8;
  PcInstall(b);
}

namespace {

// Where the game hides the cursor, the terminal's cursor, hidden all the same, rests
// on the highlighted menu item or the field being typed: braille displays and screen
// readers that follow the cursor find the choice there. Nothing shows of it.
void RestCursor(TextWriter& w) {
  const InputFocus& f = PcFocus();
  if (w.term.cursorShown != 0) return;
  const int row = (f.field.row ? f.field.row : f.item.row) - 1;
  const int col = (f.field.row ? f.fieldCursor : f.item.col) - 1;
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return;
  if (w.term.row == row && w.term.col == col) return;
  w.out += CursorMove(w.term.row, w.term.col, row, col, caps);
  w.term.row = row;
  w.term.col = col;
}

}  // namespace

void TerminalFlush() {
  if (ending) return;  // the game is ending on a signal: nothing more is shown
  if (tooSmall) {
    Send(bells);
  } else if (picture) {
    Send(bells + DiffPicture(writer.term, pictureFrame, caps));
  } else {
    FlushText(writer, Screen(), caps);
    RestCursor(writer);
    Send(bells.empty() ? writer.out : bells + writer.out);
  }
  bells.clear();
}

void TerminalRestore() {
  // Marked only when done: a signal meanwhile puts it back once more rather than not
  // at all.
  if (held == kHeld) HandBack(TCSADRAIN);
  held = kHandedBack;
  signal(SIGWINCH, SIG_DFL);
  // The game's own description of the terminal goes with it: whoever closes the
  // terminal's other descriptors sees it closed.
  if (writeFd != outFd) {
    close(writeFd);
    writeFd = outFd;
  }
}

void TerminalSetHangupHook(void (*save)()) { hangupHook = save; }

void TerminalAtSignalEnd(void (*say)()) {
  for (auto& slot : sayAtSignalEnd)
    if (!slot || slot == say) {
      slot = say;
      return;
    }
}

void TerminalExit(int code) {
  TerminalFlush();
  TerminalRestore();
  if (code != 0) {
    // The reason of a fatal end stays readable on the shell's screen.
    for (int r = 0; r < kScreenRows; ++r) {
      std::string row = ScreenRowUtf8(r);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      if (!row.empty()) std::fprintf(stderr, "%s\n", row.c_str());
    }
    std::fflush(stderr);
  }
  std::exit(code);
}

std::size_t TerminalBytesWritten() { return bytesWritten; }
const TermState& TerminalWriterState() { return writer.term; }
const TermCaps& TerminalCapabilities() { return caps; }

// The terminal description through terminfo. Its header defines macros with common
// names (lines, columns, bell, ...), so it comes last and only here.
#include <term.h>
#undef lines
#undef columns
#undef bell

namespace {

// A string capability of the terminal described; "" when it has none.
std::string StringCap(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return "";
  return s;
}

Description ReadDescription(int fd) {
  Description d;
  int err = 0;
  d.found = setupterm(nullptr, fd, &err) == 0;
  if (!d.found) return d;  // unknown terminal: the common xterm sequences
  int colours = tigetnum("colors");
  d.caps.colours = colours < 0 ? 0 : colours;
  d.caps.bce = tigetflag("bce") > 0;
  // Erasing characters only in its standard form. Whether the terminal repeats is
  // asked of the terminal itself (AskRepeat), never taken from its description.
  d.caps.ech = StringCap("ech") == "\x1b[%p1%dX";
  d.caps.repeat = false;
  d.caps.dim = !StringCap("dim").empty();
  // Tabs where their stops can be set (to every eight columns, at the start).
  d.caps.tabs =
      StringCap("ht") == "\t" && StringCap("hts") == "\x1bH" && StringCap("tbc") == "\x1b[3g";
  d.caps.autoMargin = tigetflag("am") > 0;
  d.caps.lateWrap = tigetflag("xenl") > 0;
  std::string rmam = StringCap("rmam"), smam = StringCap("smam");
  if (!rmam.empty() && !smam.empty()) {
    d.caps.marginsOff = rmam;
    d.caps.marginsOn = smam;
  }
  d.caps.insertChar = StringCap("ich1");
  if (d.caps.insertChar.empty()) {
    char* ich = tigetstr("ich");
    if (ich != nullptr && ich != reinterpret_cast<char*>(-1)) {
      char* one = tiparm(ich, 1);
      if (one != nullptr) d.caps.insertChar = one;
    }
  }
  std::string smir = StringCap("smir"), rmir = StringCap("rmir");
  if (!smir.empty() && !rmir.empty()) {
    d.caps.insertOn = smir;
    d.caps.insertOff = rmir;
  }
  d.enterScreen = StringCap("smcup");
  d.leaveScreen = StringCap("rmcup");
  std::string civis = StringCap("civis"), cnorm = StringCap("cnorm");
  if (!civis.empty() && !cnorm.empty()) {
    d.caps.hideCursor = civis;
    d.caps.showCursor = cnorm;
  }
  struct {
    const char* cap;
    uint16_t key;
  } const named[] = {
      {"kcuu1", ExtendedKey(kScanUp)},
      {"kcud1", ExtendedKey(kScanDown)},
      {"kcub1", ExtendedKey(kScanLeft)},
      {"kcuf1", ExtendedKey(kScanRight)},
      {"khome", ExtendedKey(kScanHome)},
      {"kend", ExtendedKey(kScanEnd)},
      {"kpp", ExtendedKey(kScanPgUp)},
      {"knp", ExtendedKey(kScanPgDn)},
      {"kf1", ExtendedKey(kScanF1)},
      {"kf2", ExtendedKey(kScanF2)},
      {"kdch1", kKeyDelete},
      {"kent", kKeyEnter},
  };
  for (const auto& n : named) {
    std::string s = StringCap(n.cap);
    if (s.size() > 1 && s[0] == '\x1b') d.keys.push_back(KeyString{s, n.key});
  }
  return d;
}

}  // namespace
