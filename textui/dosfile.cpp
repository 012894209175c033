#include "textui/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "textui/pc.h"

namespace {

// Keeps a handle only when it is a regular file, and makes its reads wait again (an
// open without waiting only guards against FIFOs and devices).
int RegularOnly(int fd) {
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

int DosOpenRead(const char* name) {
  return RegularOnly(::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

int DosOpenReadWrite(const char* name) {
  int fd = ::open(name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  // A file of more than one name is a hard link, maybe planted by another user where
  // the kernel lets him link to the player's files: never written in place either.
  struct stat st;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
    ::close(fd);
    fd = -1;
  }
  // Refused for writing, or a link (never written through): read only. A missing file
  // that cannot be created stays missing.
  if (fd < 0) fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  return RegularOnly(fd);
}

int DosCreate(const char* name) {
  // Whatever has the name goes, so that the file is made new: a link is removed, not
  // followed. A directory stays, and the create fails.
  ::unlink(name);
  return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

int DosRead(int handle, uint8_t* buffer, int count) {
  int done = 0;
  while (done < count) {
    ssize_t n = ::read(handle, buffer + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

int DosWrite(int handle, const uint8_t* buffer, int count) {
  if (PcBackend().fileWrite) return PcBackend().fileWrite(handle, buffer, count);
  int done = 0;
  while (done < count) {
    ssize_t n = ::write(handle, buffer + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

bool DosCommit(int handle) { return ::fsync(handle) == 0; }

bool DosClose(int handle) { return handle >= 0 && ::close(handle) == 0; }

bool DosRename(const char* from, const char* to) { return std::rename(from, to) == 0; }
