/*
 * Backs a fuzz run with callbacks that share a wait count, a key list and a file table.
 * FuzzInstall sets these anew, so it comes before the code under test. Wait and Exit leave by
 * longjmp, which needs the caller's setjmp still active.
 */
#include "fuzz/fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/game.h"
#include "game/startup.h"
#include "textui/keys.h"
#include "textui/pc.h"

std::jmp_buf fuzzEnd;

namespace {

int waits = 0;
std::vector<uint16_t> keysFirst;
// Holds pointers to the bytes, not copies, so the caller's buffers must outlive the run.
std::vector<FuzzFile> memoryFiles;

int OpenFromMemory(const char* name) {
  int fd = memfd_create("fuzz", 0);
  if (fd < 0) return -1;
  for (const FuzzFile& f : memoryFiles) {
    if (std::strcmp(f.name, name) != 0) continue;
    size_t done = 0;
    while (done < f.size) {
      ssize_t n = write(fd, f.bytes + done, f.size - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // The writes leave the offset at the end; without the rewind a reader would find nothing.
    lseek(fd, 0, SEEK_SET);
  }
  return fd;
}
constexpr int kMostWaits = 2000;  // far more than any dialogue of Esc presses needs

void Wait(bool timed) {
  // Timed waits count too, so a loop that only polls the clock ends at wait 2001.
  if (++waits > kMostWaits) std::longjmp(fuzzEnd, 1);
  if (timed) return;
  const size_t given = static_cast<size_t>(waits - 1);
  PcPushKey(given < keysFirst.size() ? keysFirst[given] : kKeyEsc);
}

[[noreturn]] void Exit(int) { std::longjmp(fuzzEnd, 1); }

}  // namespace

void FuzzInstall() { FuzzInstall({}, {}); }

void FuzzInstall(const std::vector<uint16_t>& keys, const std::vector<FuzzFile>& files) {
  ResetProcessState();
  Backend b;
  b.wait = Wait;
  b.exit = Exit;
  b.openRecordFile = OpenFromMemory;
  PcInstall(b);
  waits = 0;
  keysFirst = keys;
  memoryFiles = files;
}

std::vector<uint8_t> FuzzTake(const uint8_t*& at, const uint8_t* end, size_t n) {
  std::vector<uint8_t> out(n, 0);
  // With 3 bytes left and n = 4, have is 3 and the last byte stays 0.
  size_t have = std::min(n, static_cast<size_t>(end - at));
  std::memcpy(out.data(), at, have);
  at += have;
  return out;
}
