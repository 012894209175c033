/*
 * Runs the tmux command line tool as a child process so that a test can start a program in an
 * 80x25 pane, type into it and read its screen back as text. A TmuxPane carries a socket name and
 * a directory; the socket selects the server that later calls talk to. A test starts a pane, waits
 * for a text, sends keys, captures, and finally kills the server, which is detached and outlives
 * the calls that reach it.
 */
#include "tests/tmux_util.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Runs tmux with the arguments (no shell in between); returns its standard output.
std::string Tmux(const std::string& socket, const std::vector<std::string>& args, int* status = nullptr) {
  int out[2];
  if (pipe(out) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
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
    // _exit skips the exit handlers and the unflushed stdio buffers copied from the test process.
    // The 127 makes TmuxAvailable() false when tmux is not installed.
    _exit(127);
  }
  // While the parent held this end open, read() below would not see the end of the output. Reading
  // comes before waitpid because a child with more output than the pipe holds would block.
  close(out[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return text;
}

// Makes one shell word of s: a quote inside closes the string, adds an escaped quote and opens it
// again, so it's becomes 'it'\''s'.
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
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // tmux reads it.
  std::ofstream(conf) << "set -g status off\nset -g default-terminal screen-256color\n"
                         "set -g escape-time 0\n";
  // tmux reads its configuration when a server starts; one still running on this socket would
  // ignore the new file.
  Tmux(p.socket, {"kill-server"});
  int status = -1;
  Tmux(p.socket,
       {"-f", conf, "new-session", "-d", "-x", "80", "-y", "25", "-c", dir, "-e", "LANG=C.UTF-8", "-e",
        "LC_ALL=C.UTF-8", "sh", "-c", command},
       &status);
  if (status != 0) ADD_FAILURE() << "tmux could not start a session on " << p.socket;
  return p;
}

// exec replaces the inner shell by the game, so the $$ written before it is the game's own process
// id. The final sleep keeps the pane open for the EXIT line to be captured.
TmuxPane TmuxStartGame(const std::string& name, const std::string& dir) {
  std::string game = std::string(ZV_BINARY_DIR) + "/zlatovrat";
  // The shell waits for one key before it starts the game, so that the caller sees
  // the shell's screen first, whatever the timing. The game's process id goes to
  // game.pid; afterwards the shell compares the terminal's modes with its own.
  TmuxPane p = TmuxStart(name, dir,
                         "echo SHELL-BEFORE; s=$(stty -g); stty -icanon -echo min 1 time 0; "
                         "dd bs=1 count=1 >/dev/null 2>&1; stty \"$s\"; "
                         "sh -c 'echo $$ >game.pid; exec \"$0\"' " +
                             Quote(game) +
                             " 2>stderr.txt; r=$?; if [ \"$(stty -g)\" = \"$s\" ]; then t=same; else t=changed; fi; "
                             "echo \"EXIT=$r TTY=$t\"; exec sleep 600");
  if (!TmuxWaitFor(p, "SHELL-BEFORE")) ADD_FAILURE() << "the shell did not start: " << TmuxCapture(p);
  return p;
}

void TmuxKeys(const TmuxPane& p, const std::string& keyNames) {
  std::vector<std::string> args = {"send-keys"};
  std::istringstream in(keyNames);
  std::string k;
  while (in >> k) args.push_back(k);
  Tmux(p.socket, args);
}

// With -l tmux does not look up key names: "Enter" types five letters here but presses the key in
// TmuxKeys.
void TmuxText(const TmuxPane& p, const std::string& utf8) { Tmux(p.socket, {"send-keys", "-l", utf8}); }

std::string TmuxCapture(const TmuxPane& p) { return Tmux(p.socket, {"capture-pane", "-p"}); }

std::string TmuxFormat(const TmuxPane& p, const std::string& format) {
  std::string s = Tmux(p.socket, {"display-message", "-p", format});
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// Polls for about 30 seconds. A file that exists but is still empty fails the extraction and is
// tried again.
int TmuxGamePid(const TmuxPane& p) {
  for (int t = 0; t < 30000; t += 50) {
    std::ifstream in(p.dir + "/game.pid");
    int pid = 0;
    if (in >> pid && pid > 0) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

bool TmuxWaitFor(const TmuxPane& p, const std::string& text, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (TmuxCapture(p).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void TmuxResize(const TmuxPane& p, int cols, int rows) {
  Tmux(p.socket, {"resize-window", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

void TmuxKill(const TmuxPane& p) {
  // The server leaves its socket behind; it goes too, so that runs do not pile up files.
  std::string path = TmuxFormat(p, "#{socket_path}");
  // The socket path had to be asked for first, as only a running server can answer.
  Tmux(p.socket, {"kill-server"});
  if (!path.empty() && path.find(p.socket) != std::string::npos) unlink(path.c_str());
}
