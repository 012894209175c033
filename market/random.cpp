#include "market/random.h"

#include <cstdio>

#include "core/bytes.h"
#include "core/data_files.h"
#include "core/game.h"
#include "textui/pc.h"
#include "textui/rfile.h"

namespace {

uint32_t& seed = game.randomSeed;

constexpr int16_t kRunLimit = 20000;
constexpr int16_t kSkipLimit = 200;

}  // namespace

int rnd(uint16_t lo, uint16_t hi) {
  if (lo == 0) {
    seed = (hi == 0) ? kInitialSeed : hi;
    return 0;
  }
  if (hi > 9999 || lo > hi) {
    PcDiagnostic("\nRND ERROR");
    return 0;
  }
  seed *= 65539u;                               // kept to 32 bits
  if (seed & 0x80000000u) seed += 0x80000000u;  // clears bit 31
  double u = static_cast<double>(seed) * kRandomScale;
  // The end values get half a step each; u never reaches far enough above 1 to pass hi.
  double r = (static_cast<double>(hi - lo) * u + lo) + 0.5;
  return static_cast<int>(r);
}

void AdvanceSeedCounters(int16_t& run, int16_t& skip) {
  // The counters count in 16 bits: 32767 steps to -32768, which is not above the
  // limit and so stays (the seed is then 32768 and no draw is discarded).
  run = static_cast<int16_t>(run + 1);
  if (run > kRunLimit) run = 1;
  skip = static_cast<int16_t>(skip + 1);
  if (skip > kSkipLimit) skip = 1;
  rnd(0, static_cast<uint16_t>(run));
  for (int i = 0; i < skip + 1; ++i) rnd(1, 10);
}

void SeedRandom() {
  const std::string file = DataFileName("rnd.rnd");
  const char* name = file.c_str();
  // A seed file this run makes but cannot write (a full disk) is not left behind empty.
  const bool existed = ffind(0, name, 1) != nullptr;
  uint8_t record[4] = {};
  rfile('o', 1, record, 4, name);
  int16_t run = 0, skip = 0;
  // A missing or short file leaves the counters at 0, so the first run uses 1 and 1.
  if (rfile('g', 1, 1) == 0) {
    run = GetS16(record);
    skip = GetS16(record + 2);
  }
  AdvanceSeedCounters(run, skip);
  Put16(record, static_cast<uint16_t>(run));
  Put16(record + 2, static_cast<uint16_t>(skip));
  const bool written = rfile('p', 1, 1) == 0;
  rfile('c', 1);
  if (!written && !existed) DosDelete(name);
}

uint32_t RandomSeed() { return seed; }
void SetRandomSeed(uint32_t s) { seed = s; }
