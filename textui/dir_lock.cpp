/*
 * Takes an exclusive flock on a directory without waiting, retrying when a signal interrupts the
 * call.
 */
#include "textui/dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

DirLock LockGameDirectory(const char* dir) {
  int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DirLock::kUnavailable;
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r == 0) return DirLock::kHeld;  // the descriptor stays open: it holds the lock
  // Read before close, which may change errno.
  const DirLock why = errno == EWOULDBLOCK ? DirLock::kInUse : DirLock::kUnavailable;
  ::close(fd);
  return why;
}
