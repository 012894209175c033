/*
 * Drives programs in tmux by running one tmux client process per request and reading what it
 * prints. A pane is known only by its socket name and directory, so the state lives in the tmux
 * server and in files such as game.pid. TmuxStart creates the session, the key and paste calls
 * write to it, and the captures read it back. The waits are layers over PollUntil, which calls a
 * predicate on fresh captures until it holds or time runs out; TmuxKill comes last and removes the
 * server.
 */
#include "tests/support/tmux_util.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(50);

// Runs tmux with the arguments (no shell in between); returns its standard output.
std::string Tmux(const std::string& socket, const std::vector<std::string>& args,
                 int* status = nullptr) {
  int out[2];
  if (pipe(out) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    // Error messages are dropped, since a failing call can be expected: the kill-server in
    // TmuxStart usually finds no server.
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    close(out[0]);
    close(out[1]);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("TMUX");  // tests run from inside tmux start servers of their own too
    std::vector<std::string> all = {"tmux"};
    if (!socket.empty()) all.insert(all.end(), {"-L", socket});
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("tmux", argv.data());
    // Reached only when execvp fails. _exit keeps the forked copy from running the test program's
    // exit handlers and flushing its buffers a second time; the non-zero status makes
    // TmuxAvailable answer false.
    _exit(127);
  }
  // The parent has to close its copy of the write end, or the read below would never see the end
  // of the output.
  close(out[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int st = 0;
  // Waiting comes after reading to the end: a child with more output than the pipe holds would
  // block in its write and never exit.
  waitpid(pid, &st, 0);
  if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return text;
}

// Makes one shell word of any text. A quote inside closes the word, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

bool TmuxAvailable() {
  int status = -1;
  Tmux("", {"-V"}, &status);
  return status == 0;
}

TmuxPane TmuxStart(const std::string& name, const std::string& dir, const std::string& command) {
  TmuxPane p{"zv" + std::to_string(getpid()) + "_" + name, dir};
  // The status line would take a row of the 25.
  std::string conf = testing::TempDir() + "/" + p.socket + ".conf";
  std::ofstream(conf) << "set -g status off\nset -g default-terminal screen-256color\n"
                         "set -g escape-time 0\n";
  // tmux reads the -f file only when a server starts, so a server still running under this name
  // would keep its old settings and sessions. For the same reason two panes alive at once in one
  // process need different names.
  Tmux(p.socket, {"kill-server"});
  int status = -1;
  // A game started where there is no SETUP.DAT plays in the player's own directory:
  // never in the real one of whoever runs the tests.
  const std::string own = testing::TempDir() + "/" + p.socket + "_xdg";
  Tmux(p.socket,
       {"-f", conf, "new-session", "-d", "-x", "80", "-y", "25", "-c", dir, "-e", "LANG=C.UTF-8",
        "-e", "LC_ALL=C.UTF-8", "-e", "XDG_DATA_HOME=" + own, "sh", "-c", command},
       &status);
  if (status != 0) ADD_FAILURE() << "tmux could not start a session on " << p.socket;
  return p;
}

TmuxPane TmuxStartGame(const std::string& name, const std::string& dir, const std::string& env,
                       const std::vector<std::string>& game) {
  std::string argv;
  for (const std::string& a :
       game.empty() ? std::vector<std::string>{std::string(ZV_BINARY_DIR) + "/zlatovrat"} : game)
    argv += " " + Quote(a);
  // The shell waits for one key before it starts the game, so that the caller sees
  // the shell's screen first, whatever the timing. The game's process id goes to
  // game.pid; afterwards the shell compares the terminal's modes with its own.
  std::string command =
      "echo SHELL-BEFORE; s=$(stty -g); stty -icanon -echo min 1 time 0; "
      "dd bs=1 count=1 >/dev/null 2>&1; stty \"$s\"; ";
  // The variables stand before the inner sh only, so the outer shell and its stty calls keep the
  // pane's own environment.
  if (!env.empty()) command += "env " + env + " ";
  // The inner sh writes its own process id and then becomes the program through exec, so the id in
  // game.pid stays right. The word after the script fills $0, which leaves the quoted arguments to
  // "$@". The final sleep keeps the pane open for reading after the program has ended.
  command +=
      "sh -c 'echo $$ >game.pid; exec \"$@\"' sh" + argv +
      " 2>stderr.txt; r=$?; if [ \"$(stty -g)\" = \"$s\" ]; then t=same; else t=changed; fi; "
      "echo \"EXIT=$r TTY=$t\"; exec sleep 600";
  TmuxPane p = TmuxStart(name, dir, command);
  if (!TmuxWaitFor(p, "SHELL-BEFORE"))
    ADD_FAILURE() << "the shell did not start: " << TmuxCapture(p);
  return p;
}

TmuxPane TmuxStartShell(const std::string& name, const std::string& dir) {
  TmuxPane p = TmuxStart(name, dir, "exec env PS1='ZV> ' sh -i");
  if (!TmuxWaitFor(p, "ZV>")) ADD_FAILURE() << "the shell did not start: " << TmuxCapture(p);
  return p;
}

void TmuxKeys(const TmuxPane& p, const std::string& keyNames) {
  std::vector<std::string> args = {"send-keys"};
  std::istringstream in(keyNames);
  std::string k;
  while (in >> k) args.push_back(k);
  Tmux(p.socket, args);
}

void TmuxText(const TmuxPane& p, const std::string& utf8) {
  // With -l tmux looks up no key names: "Enter" arrives as five letters.
  Tmux(p.socket, {"send-keys", "-l", utf8});
}

void TmuxPaste(const TmuxPane& p, const std::string& bytes) {
  Tmux(p.socket, {"set-buffer", "-b", "zv", bytes});
  // -r keeps line feeds as they are, where tmux would otherwise send carriage returns; -d deletes
  // the buffer once it is pasted.
  Tmux(p.socket, {"paste-buffer", "-d", "-r", "-b", "zv"});
}

std::string TmuxCapture(const TmuxPane& p) { return Tmux(p.socket, {"capture-pane", "-p"}); }

namespace {

// The colour index of an SGR colour: 30-37/40-47, 90-97/100-107, 38;5;n/48;5;n.
void ApplySgr(const std::vector<int>& p, PaneCell& pen) {
  // TmuxCaptureCells passes a sequence without numbers as a single 0, which the loop treats as the
  // same reset.
  if (p.empty()) pen = PaneCell{};
  for (size_t i = 0; i < p.size(); ++i) {
    int n = p[i];
    if (n == 0) pen = PaneCell{};
    else if (n == 1) pen.bold = true;
    else if (n == 2) pen.dim = true;
    else if (n == 22) pen.bold = pen.dim = false;
    else if (n == 7) pen.reverse = true;
    else if (n == 27) pen.reverse = false;
    else if (n >= 30 && n <= 37) pen.fg = n - 30;
    else if (n >= 90 && n <= 97) pen.fg = n - 90 + 8;
    else if (n == 39) pen.fg = -1;
    else if (n >= 40 && n <= 47) pen.bg = n - 40;
    else if (n >= 100 && n <= 107) pen.bg = n - 100 + 8;
    else if (n == 49) pen.bg = -1;
    else if ((n == 38 || n == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (n == 38 ? pen.fg : pen.bg) = p[i + 2];
      // Skips the mode and the index, and the loop's ++i skips the 38 or 48 itself. In 38;5;7 the
      // 7 thus becomes the foreground and is not read again as reverse video.
      i += 2;
    } else if ((n == 38 || n == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      (n == 38 ? pen.fg : pen.bg) = 1000;  // a 24-bit colour: never a PC colour
      i += 4;
    }
  }
}

}  // namespace

std::vector<std::vector<PaneCell>> TmuxCaptureCells(const TmuxPane& p) {
  std::string text = Tmux(p.socket, {"capture-pane", "-p", "-e", "-N"});
  std::vector<std::vector<PaneCell>> rows(1);
  // The pen carries over from cell to cell and across line ends, because an attribute holds until
  // a later sequence changes it.
  PaneCell pen;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      size_t j = i + 2;
      std::vector<int> params;
      std::string num;
      while (j < text.size() &&
             ((text[j] >= '0' && text[j] <= '9') || text[j] == ';' || text[j] == ':')) {
        if (text[j] == ';' || text[j] == ':')
          params.push_back(num.empty() ? 0 : std::stoi(num)), num.clear();
        else num += text[j];
        ++j;
      }
      // The last number ends at the final letter, not at a separator: in "1;31m" the 1 is pushed
      // at the semicolon and the 31 here.
      params.push_back(num.empty() ? 0 : std::stoi(num));
      // Sequences that end in another letter are stepped over without touching the pen.
      if (j < text.size() && text[j] == 'm') ApplySgr(params, pen);
      i = j + 1;
      continue;
    }
    if (c == '\x1b') {  // other escapes (e.g. ESC ( B): skip the pair
      i += 2;
      continue;
    }
    if (c == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    PaneCell cell = pen;
    cell.glyph = text.substr(i, n);
    rows.back().push_back(cell);
    i += n;
  }
  // The size is asked of tmux because the captured lines can be shorter than the pane. Without an
  // answer atoi gives 0 and the result has no rows.
  int width = std::atoi(TmuxFormat(p, "#{pane_width}").c_str());
  int height = std::atoi(TmuxFormat(p, "#{pane_height}").c_str());
  // The newline after the last line has opened one row too many, which this cuts off; rows that
  // are absent are added empty and filled below.
  rows.resize(static_cast<size_t>(height));
  for (auto& row : rows)
    if (static_cast<int>(row.size()) < width) {
      PaneCell unknown;
      unknown.known = false;
      row.resize(static_cast<size_t>(width), unknown);
    }
  return rows;
}

std::string TmuxFormat(const TmuxPane& p, const std::string& format) {
  std::string s = Tmux(p.socket, {"display-message", "-p", format});
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

int TmuxGamePid(const TmuxPane& p) {
  int pid = -1;
  PollUntil([&] {
    std::ifstream in(p.dir + "/game.pid");
    // The shell creates the file before echo writes to it, so an empty file just means another
    // round of polling.
    return in >> pid && pid > 0;
  });
  return pid > 0 ? pid : -1;
}

// The predicate runs at least once, even with a timeout of 0. The deadline is looked at only
// between calls, so a slow predicate can overrun it.
bool PollUntil(const std::function<bool()>& holds, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    if (holds()) return true;
    std::this_thread::sleep_for(kPollInterval);
  } while (Clock::now() < end);
  return false;
}

bool TmuxWaitUntil(const TmuxPane& p, const std::function<bool(const std::string&)>& holds,
                   int timeoutMs) {
  return PollUntil([&] { return holds(TmuxCapture(p)); }, timeoutMs);
}

bool TmuxWaitFor(const TmuxPane& p, const std::string& text, int timeoutMs) {
  return TmuxWaitUntil(
      p, [&](const std::string& shown) { return shown.find(text) != std::string::npos; },
      timeoutMs);
}

std::string TmuxWaitForGameEnd(const TmuxPane& p) {
  std::string shown;
  const bool ended = TmuxWaitUntil(p, [&](const std::string& text) {
    // Keeps the very capture that matched, so the caller's text cannot differ from the one tested.
    // TTY= is printed after EXIT= by the same echo, so the status is there too.
    shown = text;
    return text.find("TTY=same") != std::string::npos ||
           text.find("TTY=changed") != std::string::npos;
  });
  return ended ? shown : "";
}

namespace {

bool Shows(const std::string& pane, const char* text) {
  return pane.find(text) != std::string::npos;
}

// Whether the pane shows a picture: coloured cells and no text but half blocks. The
// screen of a starting game is blank in the terminal's own colours, and a text screen
// in monochrome paints no backgrounds.
bool ShowsPicture(const TmuxPane& p, const std::string& pane) {
  // Every half or full block is replaced by a blank; anything then left besides blanks and line
  // ends is text, which rules a picture out.
  std::string rest = pane;
  for (const char* block : {"▀", "▄", "█"})
    for (size_t at; (at = rest.find(block)) != std::string::npos;)
      rest.replace(at, std::strlen(block), " ");
  if (rest.find_first_not_of(" \n") != std::string::npos) return false;
  // The plain capture carries no colours, so a second one with -e is searched for an escape
  // sequence.
  return Tmux(p.socket, {"capture-pane", "-p", "-e"}).find("\x1b[") != std::string::npos;
}

}  // namespace

bool TmuxToMainMenu(const TmuxPane& p) {
  if (Shows(TmuxCapture(p), "SHELL-BEFORE")) TmuxKeys(p, "Enter");
  // The same screen is seen by many polls, so these flags let each key be sent once. The menu is
  // tested first, so that no key is sent to it; the title sets both flags, as the picture is over
  // by then.
  bool pictureEnded = false, titleEnded = false;
  return TmuxWaitUntil(p, [&](const std::string& pane) {
    if (Shows(pane, "Меню игрока")) return true;
    if (!titleEnded && Shows(pane, "Модель рынка ценных бумаг")) {
      TmuxKeys(p, "x");
      titleEnded = pictureEnded = true;
    } else if (!pictureEnded && ShowsPicture(p, pane)) {
      TmuxKeys(p, "x");
      pictureEnded = true;
    }
    return false;
  });
}

bool TmuxPressUntil(const TmuxPane& p, const std::string& text) {
  const auto end = Clock::now() + std::chrono::milliseconds(kTmuxWaitMs);
  // The waits between presses run 500, 1000, 2000 and then 4000 ms each time.
  for (int gap = 500; Clock::now() < end; gap = std::min(gap * 2, 4000)) {
    TmuxKeys(p, "x");
    if (TmuxWaitFor(p, text, gap)) return true;
  }
  return false;
}

void TmuxResize(const TmuxPane& p, int cols, int rows) {
  Tmux(p.socket, {"resize-window", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

void TmuxKill(const TmuxPane& p) {
  // The server leaves its socket behind; it goes too, so that runs do not pile up files.
  std::string path = TmuxFormat(p, "#{socket_path}");
  // The socket path has to be fetched before this, while a server is there to answer.
  Tmux(p.socket, {"kill-server"});
  // Only a path that contains this pane's socket name is deleted; an empty answer deletes nothing.
  if (!path.empty() && path.find(p.socket) != std::string::npos) unlink(path.c_str());
  // The directory exists only if a program made it, and with an error code remove_all does not
  // throw.
  std::error_code ignored;
  std::filesystem::remove_all(testing::TempDir() + "/" + p.socket + "_xdg", ignored);
}
