/*
 * Starts a command in a child process on a new pseudo-terminal and gathers its output in the
 * parent. The parent reads until the terminal is closed or the deadline passes, then reaps the
 * child and turns its status into an exit code.
 */
#include "tests/support/pty_util.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

TerminalRun RunOnTerminal(const std::string& command, int timeoutMs) {
  TerminalRun run;
  // Close-on-exec keeps the master out of the command, which would otherwise hold its own terminal
  // open.
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    if (master >= 0) close(master);
    return run;
  }
  const std::string slaveName = ptsname(master);
  pid_t pid = fork();
  if (pid < 0) {
    close(master);
    return run;
  }
  if (pid == 0) {
    setsid();  // a session of its own, whose controlling terminal the new one becomes
    int slave = open(slaveName.c_str(), O_RDWR);
    if (slave < 0) _exit(126);
    // Works only for a session leader without a terminal, hence after setsid.
    ioctl(slave, TIOCSCTTY, 0);
    winsize ws{25, 80, 0, 0};
    ioctl(slave, TIOCSWINSZ, &ws);
    for (int fd = 0; fd <= 2; ++fd) dup2(slave, fd);
    if (slave > 2) close(slave);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timedOut = true;
      // The negative id signals the whole process group, which setsid made the child lead, so
      // programs started by the shell die as well.
      kill(-pid, SIGKILL);
      break;
    }
    pollfd p{master, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left.count()));
    // An interrupted poll goes round again with the remaining time worked out afresh.
    if (ready < 0) continue;
    if (ready == 0) continue;
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;  // every holder of the terminal has closed it: the command has ended
    run.output.append(buf, static_cast<size_t>(n));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  // A command killed by SIGKILL, signal 9, gives 137.
  run.exitCode = WIFEXITED(status)     ? WEXITSTATUS(status)
                 : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                       : -1;
  return run;
}
