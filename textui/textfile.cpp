#include "textui/textfile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int DosReadFile(const char* name, uint8_t* buf, int max) {
  int fd = ::open(name, O_RDONLY);
  if (fd < 0) return -1;
  int got = 0;
  while (got < max) {
    ssize_t n = ::read(fd, buf + got, static_cast<size_t>(max - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // end of file, or a read error: keep what was read
    got += static_cast<int>(n);
  }
  ::close(fd);
  return got;
}
