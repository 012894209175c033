// The least a terminal program can do for a key: wait for it as the game does (the
// keyboard and a wake-up pipe), read it and write a frame of ZV_ECHO_BYTES bytes.
// The key benchmark runs it under the same harness as the game, so that the kernel's
// share of a key can be told from the game's own. Ctrl-C ends it.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main() {
  termios raw{};
  if (tcgetattr(0, &raw) == 0) {
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &raw);
  }
  const char* size = std::getenv("ZV_ECHO_BYTES");
  const std::string frame(size ? std::strtoul(size, nullptr, 10) : 0, 'x');
  int wake[2];
  if (pipe(wake) != 0) return 1;
  for (;;) {
    pollfd p[2] = {{0, POLLIN, 0}, {wake[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0) continue;
    char buf[256];
    const ssize_t r = read(0, buf, sizeof buf);
    if (r <= 0) return 1;
    for (ssize_t i = 0; i < r; ++i)
      if (buf[i] == 0x03) return 130;
    if (!frame.empty() && write(1, frame.data(), frame.size()) < 0) return 1;
  }
}
