#include "textui/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "textui/pc.h"

int DosOpenRead(const char* name) { return ::open(name, O_RDONLY); }

int DosCreate(const char* name) { return ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644); }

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

long DosFileSize(const char* name) {
  struct stat st;
  if (::stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long>(st.st_size);
}
