/*
 * Loops over write and read that advance a pointer and shrink the count until nothing is left, so
 * a count of 0 succeeds without a system call.
 */
#include "textui/fd_io.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

bool WriteAll(int fd, const void* bytes, std::size_t n) {
  const char* p = static_cast<const char*>(bytes);
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // The descriptor is full for now: sleep until it takes bytes, at most 100 ms, then retry.
        pollfd pf{fd, POLLOUT, 0};
        ::poll(&pf, 1, 100);
        continue;
      }
      return false;
    }
    if (w == 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool ReadAll(int fd, void* bytes, std::size_t n) {
  char* p = static_cast<char*>(bytes);
  while (n > 0) {
    ssize_t r = ::read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}
