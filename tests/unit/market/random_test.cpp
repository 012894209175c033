/*
 * Checks the random number generator and its seeding. A draw multiplies the shared seed by 65539,
 * keeps the low 31 bits and scales them to lo..hi. SeedRandom takes two counters from rnd.rnd,
 * advances them, writes them back and derives the seed from them. Many tests compare RandomSeed()
 * as well as the result, since it shows whether and how often the generator moved.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <string>

#include "core/bytes.h"
#include "game/startup.h"
#include "market/random.h"
#include "tests/support/diagnostics.h"
#include "tests/support/replay_util.h"
#include "textui/pc.h"
#include "textui/rfile.h"

namespace {

class Random : public testing::Test {
 protected:
  void SetUp() override { ResetProcessState(); }
  void TearDown() override { ResetProcessState(); }
};

std::string Counters(int16_t run, int16_t skip) {
  uint8_t b[4];
  Put16(b, static_cast<uint16_t>(run));
  Put16(b + 2, static_cast<uint16_t>(skip));
  return std::string(reinterpret_cast<char*>(b), 4);
}

// The seed that SeedRandom should leave for the given new counters.
uint32_t SeedAfter(int run, int skip) {
  // The run counter is the starting seed, and skip + 1 draws are thrown away. For -32768 the seed
  // is 32768 and the loop does not run at all.
  SetRandomSeed(static_cast<uint16_t>(run));
  for (int i = 0; i < skip + 1; ++i) rnd(1, 10);
  return RandomSeed();
}

}  // namespace

// A little more than 2^-31, so the largest seed scales to just above 1.
TEST_F(Random, ScaleConstantIsTheExactDouble) {
  EXPECT_EQ(std::bit_cast<uint64_t>(kRandomScale), 0x3e00000007510ba0ull);
  EXPECT_GT(kRandomScale, 1.0 / 2147483648.0);
  EXPECT_LT(kRandomScale, 4.656613e-10);
}

TEST_F(Random, FirstDrawFromSeedOne) {
  SetRandomSeed(1);
  EXPECT_EQ(rnd(1, 10), 1);
  EXPECT_EQ(RandomSeed(), 65539u);
}

TEST_F(Random, EqualBoundsStillAdvance) {
  SetRandomSeed(1);
  EXPECT_EQ(rnd(5, 5), 5);
  EXPECT_EQ(RandomSeed(), 65539u);
}

TEST_F(Random, BitThirtyOneIsCleared) {
  // 1234567 * 65539 = 80910185413, whose low 32 bits have bit 31 set.
  SetRandomSeed(1234567);
  rnd(1, 10);
  uint32_t expect = static_cast<uint32_t>(1234567ull * 65539ull) & 0x7FFFFFFFu;
  EXPECT_NE(static_cast<uint32_t>(1234567ull * 65539ull) & 0x80000000u, 0u);
  EXPECT_EQ(RandomSeed(), expect);
}

TEST_F(Random, ExtremesOfTheSeedGiveTheEndValues) {
  // 477211307 is the inverse of 65539 modulo 2^31: the next seed is x * 65539 mod 2^31.
  auto seedBefore = [](uint32_t next) {
    // Undoes one generator step, so a test can choose the seed that the next draw will produce.
    return static_cast<uint32_t>((uint64_t{next} * 477211307u) & 0x7FFFFFFFu);
  };
  SetRandomSeed(seedBefore(0x7FFFFFFFu));
  EXPECT_EQ(rnd(1, 9999), 9999);  // u is a little above 1, yet the result stays at hi
  SetRandomSeed(seedBefore(0x7FFFFFFFu));
  EXPECT_EQ(rnd(1, 5), 5);
  SetRandomSeed(0);
  EXPECT_EQ(rnd(3, 7), 3);
  // rnd(1, 5) gives 1 below u = 0.125 and 2 from there.
  SetRandomSeed(seedBefore(static_cast<uint32_t>(0.1249 * 2147483648.0)));
  EXPECT_EQ(rnd(1, 5), 1);
  // The result changes where u * (5 - 1) reaches 0.5: 0.1249 gives 0.4996 and 0.1251 gives 0.5004.
  SetRandomSeed(seedBefore(static_cast<uint32_t>(0.1251 * 2147483648.0)));
  EXPECT_EQ(rnd(1, 5), 2);
}

// With a lower bound of 0 these calls set the seed instead of drawing: an upper bound of 0 leaves
// 1234567, and 65535 leaves 65535.
TEST_F(Random, SeedingCalls) {
  SetRandomSeed(99);
  EXPECT_EQ(rnd(0, 0), 0);
  EXPECT_EQ(RandomSeed(), 1234567u);
  EXPECT_EQ(rnd(0, 65535), 0);
  EXPECT_EQ(RandomSeed(), 65535u);
}

TEST_F(Random, BadBoundsPrintTheErrorAndKeepTheSeed) {
  AllowDiagnostics badBounds;
  struct Case {
    uint16_t lo, hi;
  } cases[] = {{1, 10000}, {3, 2}, {9999, 65535}};
  // An upper bound over 9999, or a lower bound over the upper one, gives 0 without a generator
  // step.
  for (const Case& c : cases) {
    PcInstall(Backend{});
    SetRandomSeed(42);
    EXPECT_EQ(rnd(c.lo, c.hi), 0) << c.lo << ".." << c.hi;
    EXPECT_EQ(RandomSeed(), 42u);
    EXPECT_EQ(ScreenRowUtf8(1).substr(0, 10), "RND ERROR ") << c.lo << ".." << c.hi;
  }
  PcInstall(Backend{});
  int r = rnd(1, 9999);
  EXPECT_GE(r, 1);
  EXPECT_LE(r, 9999);
  EXPECT_EQ(ScreenRowUtf8(1).substr(0, 9), std::string(9, ' '));
}

// Both counters normally go up by one, and a missing or short file counts as zeros: the short one
// holds a 9, yet run becomes 1, not 10. 32767 + 1 wraps to -32768 in 16 bits and so misses the
// return to 1 that 20000 and 25000 get.
TEST_F(Random, SeedFileCounters) {
  struct Case {
    const char* name;
    bool present;
    std::string bytes;
    int16_t run, skip;  // counters written back, and used for the seed
  } cases[] = {
      {"ordinary", true, Counters(5, 7), 6, 8},
      {"wrap", true, Counters(20000, 200), 1, 1},
      {"sixteen bits", true, Counters(32767, 32767), -32768, -32768},
      {"above the limits", true, Counters(25000, 300), 1, 1},
      {"missing", false, "", 1, 1},
      {"short", true, std::string("\x09\x00", 2), 1, 1},
  };
  for (const Case& c : cases) {
    std::string dir = MakeScratchDir(std::string("rnd_") + c.name);
    if (c.present) WriteFile(dir + "/rnd.rnd", c.bytes);
    // Computed first, because SeedAfter itself changes the seed that SeedRandom is to set.
    uint32_t expect = SeedAfter(c.run, c.skip);
    {
      InDir in(dir);
      SeedRandom();
    }
    EXPECT_EQ(RandomSeed(), expect) << c.name;
    EXPECT_EQ(ReadFile(dir + "/rnd.rnd"), Counters(c.run, c.skip)) << c.name;
  }
}

TEST_F(Random, SeedFileWrapDiscardsTwoDraws) {
  int16_t run = 20000, skip = 200;
  AdvanceSeedCounters(run, skip);
  EXPECT_EQ(run, 1);
  EXPECT_EQ(skip, 1);
  SetRandomSeed(1);
  rnd(1, 10);
  uint32_t afterOne = RandomSeed();
  rnd(1, 10);
  uint32_t afterTwo = RandomSeed();
  // The call changes both counters in place, so they are set again to repeat the wrap.
  run = 20000, skip = 200;
  AdvanceSeedCounters(run, skip);
  EXPECT_EQ(RandomSeed(), afterTwo);
  EXPECT_NE(RandomSeed(), afterOne);
}
