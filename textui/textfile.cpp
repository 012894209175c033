#include "textui/textfile.h"

#include "textui/dosfile.h"

int DosReadFile(const char* name, uint8_t* buf, int max) {
  int fd = DosOpenRead(name);
  if (fd < 0) return -1;
  int got = DosRead(fd, buf, max);  // a read error keeps what was read
  DosClose(fd);
  return got;
}
