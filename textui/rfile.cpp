#include "textui/rfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "textui/pc.h"
#include "textui/text_machine.h"

namespace {

RfileSlot (&slots)[kRfileSlots + 1] = textMachine.files;

int Fail(const char* what, int n) {
  DosPrintf("\nRFILE: %s #%d\n", what, n);
  return 1;
}

bool BadSlot(int n) { return n < 1 || n > kRfileSlots; }

int32_t RecordOffset(const RfileSlot& s, int r) {
  // (r - 1) x recordLength as the product of two signed 16-bit numbers.
  return static_cast<int32_t>(static_cast<int16_t>(r - 1)) * static_cast<int32_t>(s.recordLength);
}

bool WriteAll(int fd, const uint8_t* p, size_t len) {
  while (len > 0) {
    ssize_t w = ::write(fd, p, len);
    if (w <= 0) return false;
    p += w;
    len -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

int rfile(char op, int n, uint8_t* buffer, int recordLength, const char* name) {
  if (op != 'o') return rfile(op, n);
  if (BadSlot(n)) return Fail("bad file number", n);
  RfileSlot& s = slots[n];
  if (s.open) return Fail("file already open error", n);
  int fd = ::open(name, O_RDWR | O_CREAT, 0644);
  if (fd < 0) return Fail("file open error", n);
  s.handle = fd;
  s.buffer = buffer;
  s.recordLength = static_cast<int16_t>(recordLength);
  s.open = true;
  off_t end = ::lseek(fd, 0, SEEK_END);
  if (end < 0) return Fail("open lseek error", n);
  s.fileLength = static_cast<int32_t>(end);
  return 0;
}

int rfile(char op, int n, int r) {
  if (op != 'g' && op != 'p') return rfile(op, n);
  if (BadSlot(n)) return Fail("bad file number", n);
  RfileSlot& s = slots[n];
  if (op == 'g') {
    if (!s.open) return Fail("can't get--not open", n);
    int32_t offset = RecordOffset(s, r);
    if (offset < 0 || offset >= s.fileLength) return Fail("get bad record num", n);
    if (::lseek(s.handle, offset, SEEK_SET) < 0) return Fail("get lseek error", n);
    // A negative record length can never be read whole (nor overrun the buffer).
    if (s.recordLength < 0) return Fail("get error", n);
    ssize_t got = ::read(s.handle, s.buffer, static_cast<size_t>(s.recordLength));
    if (got != s.recordLength) return Fail("get error", n);
    return 0;
  }
  if (!s.open) return Fail("can't put--not open", n);
  int32_t offset = RecordOffset(s, r);
  if (offset < 0) return Fail("put lseek error", n);  // a seek before the file start fails
  std::vector<uint8_t> blank(static_cast<size_t>(std::max<int16_t>(s.recordLength, 0)), 0);
  while (offset > s.fileLength) {
    off_t end = ::lseek(s.handle, 0, SEEK_END);
    if (end < 0) return Fail("put blank lseek error", n);
    s.fileLength = static_cast<int32_t>(end);
    if (blank.empty()) break;
    if (!WriteAll(s.handle, blank.data(), blank.size())) return Fail("put writing blank record error", n);
    s.fileLength += s.recordLength;
  }
  if (::lseek(s.handle, offset, SEEK_SET) < 0) return Fail("put lseek error", n);
  if (s.recordLength < 0 || !WriteAll(s.handle, s.buffer, static_cast<size_t>(s.recordLength)))
    return Fail("put error", n);
  if (s.fileLength == offset) s.fileLength += s.recordLength;
  return 0;
}

int rfile(char op, int n) {
  if (BadSlot(n)) return Fail("bad file number", n);
  if (op != 'c') return Fail("bad operation type", n);
  RfileSlot& s = slots[n];
  if (!s.open) return Fail("can't close--not open", n);
  if (::close(s.handle) != 0) return Fail("close error", n);
  s = RfileSlot{};
  return 0;
}

namespace {
std::vector<std::string>& found = textMachine.found;
size_t& foundNext = textMachine.foundNext;
std::string& foundName = textMachine.foundName;
}  // namespace

const char* ffind(int next, const char* pattern, int /*prefixIndex*/) {
  // Every prefix of the table is empty: the search is in the current directory.
  if (!next) {
    found.clear();
    foundNext = 0;
    if (std::strlen(pattern) > 14) return nullptr;  // the path buffer holds 14 characters
    DIR* d = ::opendir(".");
    if (!d) return nullptr;
    while (dirent* e = ::readdir(d)) {
      const char* nm = e->d_name;
      if (nm[0] == '.' || std::strlen(nm) > 12) continue;  // hidden, or not an 8.3 name
      struct stat st;
      if (::stat(nm, &st) != 0 || !S_ISREG(st.st_mode)) continue;
      if (::fnmatch(pattern, nm, FNM_PERIOD) == 0) found.emplace_back(nm);
    }
    ::closedir(d);
    std::sort(found.begin(), found.end());
  }
  if (foundNext >= found.size()) return nullptr;
  foundName = found[foundNext++];
  return foundName.c_str();
}

uint32_t FreeBytes32(uint64_t blocks, uint64_t blockSize) {
  constexpr uint64_t kMax = 0xFFFFFFFFu;
  // Compared by division, so that the product cannot overflow 64 bits either.
  if (blockSize != 0 && blocks > kMax / blockSize) return static_cast<uint32_t>(kMax);
  return static_cast<uint32_t>(blocks * blockSize);
}

uint32_t dfree() {
  if (PcBackend().diskFree) return PcBackend().diskFree();
  struct statvfs v;
  if (::statvfs(".", &v) != 0) return 0xFFFFFFFFu;
  return FreeBytes32(v.f_bavail, v.f_frsize);
}

void DosDelete(const char* name) { ::unlink(name); }
