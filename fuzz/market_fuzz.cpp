// rnd.rnd's counters and the three scenario records through the market build: it
// ends with a course of at most 200 news items or with its damaged-file message.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/bytes.h"
#include "core/game.h"
#include "core/records.h"
#include "fuzz/fuzz_support.h"
#include "market/market_init.h"
#include "market/random.h"

namespace {

const uint8_t* at = nullptr;
const uint8_t* end = nullptr;

// Like a record file: a record only when the input still holds all of it.
void Load(const char*, uint8_t* buffer, int length) {
  if (end - at < length) return;
  std::memcpy(buffer, at, static_cast<size_t>(length));
  at += length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInstall();
  at = data;
  end = data + size;
  std::vector<uint8_t> counters = FuzzTake(at, end, 4);
  int16_t run = GetS16(counters.data()), skip = GetS16(counters.data() + 2);
  if (setjmp(fuzzEnd) == 0) {
    AdvanceSeedCounters(run, skip);
    InitMarketFrom(Load);
    const GameState& gs = game.gameState;
    if (gs.newsCount < 0 || gs.newsCount > kMaxNews || gs.week != 13) std::abort();
  }
  return 0;
}
