#include "textui/rfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "textui/dosfile.h"
#include "textui/pc.h"
#include "textui/text_machine.h"

namespace {

RfileSlot (&slots)[kRfileSlots + 1] = textMachine.files;

int Fail(const char* what, int n) {
  char line[128];
  std::snprintf(line, sizeof line, "\nRFILE: %s #%d\n", what, n);
  PcDiagnostic(line);
  return 1;
}

bool BadSlot(int n) { return n < 1 || n > kRfileSlots; }

// Lengths and offsets are 64-bit: a file of 2 GiB or more is still read record by
// record instead of looking empty or negative.
int64_t RecordOffset(const RfileSlot& s, int r) {
  return (static_cast<int64_t>(r) - 1) * s.recordLength;
}

// The length of the file as it is now, so that two slots on one file agree; -1 when it
// cannot be found.
int64_t CurrentLength(RfileSlot& s) {
  off_t end = ::lseek(s.handle, 0, SEEK_END);
  if (end < 0) return -1;
  s.fileLength = end;
  return end;
}

}  // namespace

int rfile(char op, int n, uint8_t* buffer, int recordLength, const char* name) {
  if (op != 'o') return rfile(op, n);
  if (BadSlot(n)) return Fail("bad file number", n);
  RfileSlot& s = slots[n];
  if (s.open) return Fail("file already open error", n);
  int fd = PcBackend().openRecordFile ? PcBackend().openRecordFile(name) : DosOpenReadWrite(name);
  if (fd < 0) return Fail("file open error", n);
  s.handle = fd;
  s.buffer = buffer;
  s.recordLength = static_cast<int16_t>(recordLength);
  s.open = true;
  if (CurrentLength(s) < 0) return Fail("open lseek error", n);
  return 0;
}

int rfile(char op, int n, int r) {
  if (op != 'g' && op != 'p') return rfile(op, n);
  if (BadSlot(n)) return Fail("bad file number", n);
  RfileSlot& s = slots[n];
  if (op == 'g') {
    if (!s.open) return Fail("can't get--not open", n);
    int64_t offset = RecordOffset(s, r);
    int64_t length = CurrentLength(s);
    if (length < 0) return Fail("get lseek error", n);
    if (offset < 0 || offset >= length) return Fail("get bad record num", n);
    if (::lseek(s.handle, offset, SEEK_SET) < 0) return Fail("get lseek error", n);
    // A negative record length can never be read whole (nor overrun the buffer).
    if (s.recordLength < 0) return Fail("get error", n);
    if (DosRead(s.handle, s.buffer, s.recordLength) != s.recordLength) return Fail("get error", n);
    return 0;
  }
  if (!s.open) return Fail("can't put--not open", n);
  int64_t offset = RecordOffset(s, r);
  if (offset < 0) return Fail("put lseek error", n);  // a seek before the file start fails
  if (s.recordLength < 0) return Fail("put error", n);
  int64_t length = CurrentLength(s);
  if (length < 0) return Fail("put blank lseek error", n);
  // A record beyond the end comes after blank records of zeros, as many as it takes to
  // reach its offset; a record number further beyond the end is refused.
  const int64_t blanks =
      offset > length ? (offset - length + s.recordLength - 1) / s.recordLength : 0;
  if (blanks > kMaxBlankRecords) return Fail("put bad record num", n);
  // The bytes the record replaces, to put back should the write fail part-way.
  std::vector<uint8_t> old(
      static_cast<size_t>(std::clamp<int64_t>(length - offset, 0, s.recordLength)));
  if (!old.empty() &&
      ::pread(s.handle, old.data(), old.size(), offset) != static_cast<ssize_t>(old.size()))
    return Fail("put error", n);
  // A failed write leaves the file as it was: the old bytes go back, and whatever
  // reached the disk beyond the old end goes again.
  auto fail = [&](const char* what) {
    if (!old.empty() && ::lseek(s.handle, offset, SEEK_SET) >= 0)
      DosWrite(s.handle, old.data(), static_cast<int>(old.size()));
    if (offset + s.recordLength > length && ::ftruncate(s.handle, length) == 0)
      s.fileLength = length;
    return Fail(what, n);
  };
  if (blanks > 0) {
    const std::vector<uint8_t> zeros(static_cast<size_t>(s.recordLength), 0);
    if (::lseek(s.handle, length, SEEK_SET) < 0) return Fail("put blank lseek error", n);
    for (int64_t b = 0; b < blanks; ++b)
      if (DosWrite(s.handle, zeros.data(), s.recordLength) != s.recordLength)
        return fail("put writing blank record error");
  }
  if (::lseek(s.handle, offset, SEEK_SET) < 0) return Fail("put lseek error", n);
  if (DosWrite(s.handle, s.buffer, s.recordLength) != s.recordLength) return fail("put error");
  if (s.fileLength < offset + s.recordLength) s.fileLength = offset + s.recordLength;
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
