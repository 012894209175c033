#include "frontends/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "textui/keys.h"
#include "textui/pc.h"
#include "frontends/terminal/key_decoder.h"

namespace {

// What the terminal description says (read at the end of this file, where the
// terminfo header is included).
struct Description {
  bool found = false;
  int colours = 16;
  bool bce = true;
  bool ech = false, repeat = false, dim = false;
  bool autoMargin = true, lateWrap = true;
  std::string marginsOff, marginsOn, insertChar, insertOn, insertOff;
  std::string enterScreen = "\x1b[?1049h", leaveScreen = "\x1b[?1049l";
  std::string hideCursor = "\x1b[?25l", showCursor = "\x1b[?25h";
  std::vector<KeyString> keys;
};
Description ReadDescription(int fd);

constexpr int kIdleWaitMs = 100;   // a timed wait lets this much time pass
// A lone Esc is the Esc key after this silence; below 50 ms, so that with the time
// to read and hand it on the key is there within 50 ms of its arrival.
constexpr int kEscSilenceMs = 40;

int inFd = 0, outFd = 1;
bool haveTermios = false;
termios savedTermios;
TermCaps caps;
TermState writer;
KeyDecoder decoder;
std::string bells;          // BEL characters for the next flush
bool tooSmall = false;      // the terminal shows the size notice instead of the game
bool picture = false;       // graphics mode: the picture frame is shown
TermFrame pictureFrame;
std::size_t bytesWritten = 0;
int signalPipe[2] = {-1, -1};
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t restored = 1;

// The restoring sequence, ready for use in a signal handler.
char restoreBytes[128];
std::size_t restoreLength = 0;

void WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd pf{fd, POLLOUT, 0};
        poll(&pf, 1, 100);
        continue;
      }
      return;  // the terminal is gone; nothing more can be shown
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void Send(const std::string& s) {
  if (s.empty()) return;
  WriteAll(outFd, s.data(), s.size());
  bytesWritten += s.size();
}

// The resize handler only notes the resize and wakes the wait (the pipe does not
// block: a full pipe already holds a wake-up).
void OnResize(int) {
  int saved = errno;
  resized = 1;
  if (signalPipe[1] >= 0) (void)!write(signalPipe[1], "w", 1);
  errno = saved;
}

// Writes from a signal handler: write() alone, again after an interruption.
void HandlerWrite(const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = write(outFd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Interrupt, termination, hang-up: put the terminal back, then die of the signal as
// the shell expects. Only async-signal-safe calls (write, tcsetattr, signal,
// sigprocmask, raise, _exit). CAN first ends an escape sequence cut in half.
void OnEndSignal(int sig) {
  if (!restored) {
    restored = 1;
    HandlerWrite("\x18", 1);
    HandlerWrite(restoreBytes, restoreLength);
    if (haveTermios) tcsetattr(inFd, TCSADRAIN, &savedTermios);
  }
  signal(sig, SIG_DFL);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, sig);
  sigprocmask(SIG_UNBLOCK, &self, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void CheckSize() {
  winsize ws{};
  bool known = ioctl(outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0;
  tooSmall = known && (ws.ws_row < kScreenRows || ws.ws_col < kScreenCols);
  // An unknown size is taken as 80x25: the screen then starts in the top left corner.
  caps.rows = known && !tooSmall ? ws.ws_row : kScreenRows;
  caps.cols = known && !tooSmall ? ws.ws_col : kScreenCols;
  writer.shownValid = false;  // whatever was shown, everything is drawn again
  writer.cursorShown = -1;
  if (tooSmall) {
    char size[32];
    std::snprintf(size, sizeof size, "%d×%d", ws.ws_col, ws.ws_row);
    Send("\x1b[0m\x1b[H\x1b[2J" + caps.hideCursor + "Нужен терминал не меньше 80×25\r\n(сейчас " + size + ")");
    writer.fg = writer.bg = kColourUnknown;
  }
}

[[noreturn]] void Interrupt() {
  TerminalRestore();
  std::exit(130);
}

// Hands decoded keys to the keyboard buffer; Ctrl-C ends the program (the game has
// no use for it). Keys typed while the game cannot be seen are dropped.
int Deliver(const std::vector<uint16_t>& keys) {
  int n = 0;
  for (uint16_t k : keys) {
    if (k == kKeyCtrlC) Interrupt();
    if (tooSmall) continue;
    PcPushKey(k);
    ++n;
  }
  return n;
}

// Waits up to timeoutMs (-1: without limit) for input, a resize or a signal; pushes
// the keys that arrived. Returns the number of keys, or -1 after a resize.
int Pump(int timeoutMs) {
  if (!decoder.pending.empty()) timeoutMs = kEscSilenceMs;
  pollfd p[2] = {{inFd, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
  int n = poll(p, 2, timeoutMs);
  if (n < 0 && errno != EINTR) n = 0;
  if (n > 0 && (p[1].revents & POLLIN)) {
    char drain[64];
    while (read(signalPipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (resized) {
    resized = 0;
    CheckSize();
    return -1;
  }
  std::vector<uint16_t> keys;
  if (n == 0) {
    if (!decoder.pending.empty()) DecodeKeys(decoder, "", true, keys);
  } else if (n > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
    char buf[256];
    ssize_t r = read(inFd, buf, sizeof buf);
    if (r == 0 || (r < 0 && errno != EINTR && errno != EAGAIN)) {
      TerminalRestore();  // the keyboard is gone: end as on a hang-up
      std::exit(128 + SIGHUP);
    }
    if (r > 0) DecodeKeys(decoder, std::string_view(buf, static_cast<std::size_t>(r)), false, keys);
  }
  return Deliver(keys);
}

// Keys typed but not yet read; an unfinished sequence waits for the next Pump.
void Poll() {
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

int Seconds() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_sec % 60;
}

void Bell() { bells += '\a'; }

void VideoMode(int mode) {
  if (mode == 4) {
    static const uint8_t blank[kCgaImageBytes] = {};
    picture = true;
    pictureFrame = FrameFromCga(blank, caps);
  } else if (picture) {
    picture = false;
    writer.shownValid = false;  // back to text: draw the grid anew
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

}  // namespace

void TerminalInstall(int in, int out) {
  inFd = in;
  outFd = out;
  Description d = ReadDescription(outFd);
  caps.colours = ColoursRefused() ? 0 : d.colours;
  caps.bce = d.bce;
  caps.ech = d.ech;
  caps.repeat = d.repeat;
  caps.dim = d.dim;
  caps.autoMargin = d.autoMargin;
  caps.lateWrap = d.lateWrap;
  caps.marginsOff = d.marginsOff;
  caps.marginsOn = d.marginsOn;
  caps.insertChar = d.insertChar;
  caps.insertOn = d.insertOn;
  caps.insertOff = d.insertOff;
  caps.trueColour = caps.colours >= 8 && TrueColourAdvertised();
  caps.hideCursor = d.hideCursor;
  caps.showCursor = d.showCursor;
  decoder = KeyDecoder{};
  decoder.strings = d.keys;
  writer = TermState{};
  bells.clear();
  picture = false;

  // Without an alternate screen the game's screen stays: the shell goes on below it.
  std::string restore =
      "\x1b[0m" + d.showCursor + (d.leaveScreen.empty() ? std::string("\x1b[25H\r\n") : d.leaveScreen);
  restoreLength = std::min(restore.size(), sizeof restoreBytes);
  std::memcpy(restoreBytes, restore.data(), restoreLength);

  haveTermios = tcgetattr(inFd, &savedTermios) == 0;
  if (haveTermios) {
    termios raw = savedTermios;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(inFd, TCSADRAIN, &raw);
  }
  restored = 0;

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
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnResize;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, nullptr);
  sa.sa_handler = OnEndSignal;
  sa.sa_flags = 0;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);

  Send(d.enterScreen + "\x1b[0m");
  CheckSize();

  Backend b;
  b.wait = Wait;
  b.poll = Poll;
  b.seconds = Seconds;
  b.bell = Bell;
  b.videoMode = VideoMode;
  b.showCga = ShowCga;
  b.exit = ExitHook;
  // A display without colours is a monochrome adapter to the game, which then shows
  // its text screens instead of the pictures.
  b.monochrome = caps.colours < 8;
  PcInstall(b);
}

void TerminalFlush() {
  std::string out;
  out.swap(bells);
  if (!tooSmall) out += DiffFrame(writer, picture ? pictureFrame : FrameFromText(Screen()), caps);
  Send(out);
}

void TerminalRestore() {
  if (restored) return;
  // Marked only when done: a signal meanwhile restores once more rather than not at all.
  WriteAll(outFd, restoreBytes, restoreLength);
  if (haveTermios) tcsetattr(inFd, TCSADRAIN, &savedTermios);
  restored = 1;
  signal(SIGWINCH, SIG_DFL);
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
const TermState& TerminalWriterState() { return writer; }
const TermCaps& TerminalCapabilities() { return caps; }

// The terminal description through terminfo. Its header defines macros with common
// names (lines, columns, bell, ...), so it comes last and only here.
#include <term.h>
#undef lines
#undef columns
#undef bell

namespace {

std::string StringCap(const char* name, const std::string& fallback, bool found) {
  if (!found) return fallback;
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
  d.colours = colours < 0 ? 0 : colours;
  d.bce = tigetflag("bce") > 0;
  // Erasing and repeating characters only in their standard forms. The repeat code
  // not inside a terminal multiplexer, which may pass on a description it does not
  // live up to (tmux 3.3 under TERM=xterm-256color prints repeats in fragments).
  d.ech = StringCap("ech", "", true) == "\x1b[%p1%dX";
  d.repeat = StringCap("rep", "", true) == "%p1%c\x1b[%p2%{1}%-%db" && !std::getenv("TMUX") && !std::getenv("STY");
  d.dim = !StringCap("dim", "", true).empty();
  d.autoMargin = tigetflag("am") > 0;
  d.lateWrap = tigetflag("xenl") > 0;
  std::string rmam = StringCap("rmam", "", true), smam = StringCap("smam", "", true);
  if (!rmam.empty() && !smam.empty()) {
    d.marginsOff = rmam;
    d.marginsOn = smam;
  }
  d.insertChar = StringCap("ich1", "", true);
  if (d.insertChar.empty()) {
    char* ich = tigetstr("ich");
    if (ich != nullptr && ich != reinterpret_cast<char*>(-1)) {
      char* one = tiparm(ich, 1);
      if (one != nullptr) d.insertChar = one;
    }
  }
  std::string smir = StringCap("smir", "", true), rmir = StringCap("rmir", "", true);
  if (!smir.empty() && !rmir.empty()) {
    d.insertOn = smir;
    d.insertOff = rmir;
  }
  d.enterScreen = StringCap("smcup", d.enterScreen, true);
  d.leaveScreen = StringCap("rmcup", d.leaveScreen, true);
  std::string civis = StringCap("civis", "", true), cnorm = StringCap("cnorm", "", true);
  if (!civis.empty() && !cnorm.empty()) {
    d.hideCursor = civis;
    d.showCursor = cnorm;
  }
  struct {
    const char* cap;
    uint16_t key;
  } const named[] = {
      {"kcuu1", ExtendedKey(kScanUp)},   {"kcud1", ExtendedKey(kScanDown)}, {"kcub1", ExtendedKey(kScanLeft)},
      {"kcuf1", ExtendedKey(kScanRight)}, {"khome", ExtendedKey(kScanHome)}, {"kend", ExtendedKey(kScanEnd)},
      {"kpp", ExtendedKey(kScanPgUp)},    {"knp", ExtendedKey(kScanPgDn)},   {"kf1", ExtendedKey(kScanF1)},
      {"kf2", ExtendedKey(kScanF2)},      {"kdch1", kKeyDelete},             {"kent", kKeyEnter},
  };
  for (const auto& n : named) {
    std::string s = StringCap(n.cap, "", true);
    if (s.size() > 1 && s[0] == '\x1b') d.keys.push_back(KeyString{s, n.key});
  }
  return d;
}

}  // namespace
