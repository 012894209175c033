#include "bench/program_runs.h"
#include "tests/support/vterm_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ChildUsage Reap(pid_t pid, double started, int expectedStatus) {
  ChildUsage u;
  int st = 0;
  rusage ru{};
  if (wait4(pid, &st, 0, &ru) != pid) return u;
  u.wall = Now() - started;
  u.cpu = Seconds(ru.ru_utime) + Seconds(ru.ru_stime);
  u.peakKb = ru.ru_maxrss;
  // 128 + n: dead of signal n (Ctrl-C ends the game as an interrupt does).
  u.ok = expectedStatus > 128 ? (WIFSIGNALED(st) && WTERMSIG(st) == expectedStatus - 128) ||
                                    (WIFEXITED(st) && WEXITSTATUS(st) == expectedStatus)
                              : WIFEXITED(st) && WEXITSTATUS(st) == expectedStatus;
  return u;
}

// The bytes a terminal sends for the key.
std::string TerminalBytes(const std::string& key) {
  static const std::pair<const char*, const char*> named[] = {
      {"{Enter}", "\r"},     {"{Esc}", "\x1b"},     {"{Up}", "\x1bOA"},   {"{Down}", "\x1bOB"},
      {"{Right}", "\x1bOC"}, {"{Left}", "\x1bOD"},  {"{Home}", "\x1bOH"}, {"{End}", "\x1bOF"},
      {"{PgUp}", "\x1b[5~"}, {"{PgDn}", "\x1b[6~"}, {"{F1}", "\x1bOP"},   {"{F2}", "\x1bOQ"},
      {"{Bksp}", "\x7f"},    {"{Tab}", "\t"},       {"{Space}", " "},
  };
  for (const auto& [name, bytes] : named)
    if (key == name) return bytes;
  return key;  // a character, in UTF-8
}

// What the child does, from the kernel: the system call it sleeps in (or "running")
// and how often it has gone to sleep.
struct Activity {
  long sleeps = -1;
  bool untimedPoll = false;  // waiting for input without a time limit
  bool timedPoll = false;    // waiting for input or for the clock
};

Activity ActivityOf(pid_t pid) {
  Activity a;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) a.sleeps = std::atol(line.c_str() + 24);
  std::ifstream sys("/proc/" + std::to_string(pid) + "/syscall");
  long nr = -1;
  std::string arg0, arg1, arg2;
  if (sys >> nr >> arg0 >> arg1 >> arg2) {
    const unsigned long long timeout = std::strtoull(arg2.c_str(), nullptr, 16);
    if (nr == 7) {  // poll(fds, n, timeout): -1 waits for ever
      a.untimedPoll = static_cast<int>(timeout) == -1;
      a.timedPoll = !a.untimedPoll;
    } else if (nr == 271) {  // ppoll(fds, n, tmo_p, ...): no timeout waits for ever
      a.untimedPoll = timeout == 0;
      a.timedPoll = !a.untimedPoll;
    }
  }
  return a;
}

// Waits until the child, having slept since `since`, waits for input again (with or
// without a time limit as asked). False when it does not within a few seconds.
bool AwaitInput(pid_t pid, long since, bool timed) {
  const double deadline = Now() + 5;
  while (Now() < deadline) {
    Activity a = ActivityOf(pid);
    if (a.sleeps < 0) return false;
    if (a.sleeps > since && (timed ? a.timedPoll : a.untimedPoll)) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  return false;
}

void WriteAll(int fd, const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    ssize_t w = write(fd, s.data() + done, s.size() - done);
    if (w <= 0) return;
    done += static_cast<std::size_t>(w);
  }
}

}  // namespace

ChildUsage TypeIntoTerminal(const std::string& program, const std::string& dir,
                            const KeyNames& intro, const KeyNames& keys, bool asks) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  std::fflush(stdout);
  const double started = Now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return {};
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("COLORTERM");
    unsetenv("NO_COLOR");
    unsetenv("TMUX");
    execl(program.c_str(), program.c_str(), "--dir", dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Everything the game shows is read at once, as a terminal would.
  std::atomic<bool> done{false};
  std::size_t shown = 0;
  // Its questions at the start (whether the terminal repeats) are answered by an
  // emulator, as a terminal would, until it has had its answer.
  std::atomic<bool> answered{false};
  std::thread reader([&] {
    Vterm answerer(25, 80);
    char buf[65536];
    while (!done) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t r = read(master, buf, sizeof buf);
      if (r <= 0) break;
      shown += static_cast<std::size_t>(r);
      if (answered) continue;
      answerer.Feed(std::string(buf, static_cast<std::size_t>(r)));
      const std::string answers = answerer.Answers();
      answered = answers.find('c') != std::string::npos;  // the device attributes end them
      WriteAll(master, answers);
    }
  });
  bool ok = true;
  // A key typed before the answer would be read with it (and lost to the picture's
  // wait, which empties the keyboard buffer first).
  for (const double deadline = Now() + 5; asks && !answered && Now() < deadline;)
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  ok = !asks || answered;
  long sleeps = ActivityOf(pid).sleeps;
  // The opening picture and the title wait for the clock or a key.
  for (const std::string& k : intro) {
    ok = ok && AwaitInput(pid, sleeps, true);
    sleeps = ActivityOf(pid).sleeps;
    WriteAll(master, TerminalBytes(k));
  }
  for (const std::string& k : keys) {
    ok = ok && AwaitInput(pid, sleeps, false);
    sleeps = ActivityOf(pid).sleeps;
    WriteAll(master, TerminalBytes(k));
  }
  ok = ok && AwaitInput(pid, sleeps, false);
  WriteAll(master, "\x03");  // Ctrl-C ends the game at once
  ChildUsage u = Reap(pid, started, 130);
  u.ok = u.ok && ok;
  done = true;
  reader.join();
  close(master);
  u.shown = shown;
  return u;
}

ChildUsage ReplayKeys(const std::string& replay, const std::string& dir, const KeyNames& intro,
                      const KeyNames& keys) {
  std::string script;
  for (const std::string& k : intro) script += "{timed}" + k;
  for (const std::string& k : keys) script += k;
  const std::string path = dir + "/keys.txt";
  std::ofstream(path) << script;
  std::fflush(stdout);
  const double started = Now();
  pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0 || !std::freopen("/dev/null", "w", stdout)) _exit(126);
    execl(replay.c_str(), replay.c_str(), "keys.txt", static_cast<char*>(nullptr));
    _exit(127);
  }
  return Reap(pid, started, 3);  // the keys run out while the game waits
}

int AllowedCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return CPU_COUNT(&set);
}

ChildUsage BalanceOn(const std::string& balance, const std::string& dir, int courses, int cpus) {
  cpu_set_t allowed, chosen;
  CPU_ZERO(&allowed);
  CPU_ZERO(&chosen);
  sched_getaffinity(0, sizeof allowed, &allowed);
  for (int c = 0, n = 0; c < CPU_SETSIZE && n < cpus; ++c)
    if (CPU_ISSET(c, &allowed)) CPU_SET(c, &chosen), ++n;
  std::fflush(stdout);
  const double started = Now();
  pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    if (sched_setaffinity(0, sizeof chosen, &chosen) != 0 ||
        !std::freopen("/dev/null", "w", stdout))
      _exit(126);
    execl(balance.c_str(), balance.c_str(), dir.c_str(), std::to_string(courses).c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  return Reap(pid, started, 0);
}
