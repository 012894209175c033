// The seed file and the parameters file grown to gigabytes (sparse, so nothing big is
// written): read and rewritten in place at once, never grown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "core/bytes.h"
#include "core/game.h"
#include "core/records.h"
#include "game/startup.h"
#include "market/random.h"
#include "players/game_parameters.h"
#include "tests/support/replay_util.h"

namespace {

// Reads at most n bytes from the start of the file. A failed open or read gives an empty string
// and a short file a shorter one, so callers check the size before they decode the bytes.
std::string Head(const std::string& path, size_t n) {
  std::string s(n, '\0');
  int fd = open(path.c_str(), O_RDONLY);
  ssize_t got = fd < 0 ? -1 : pread(fd, s.data(), n, 0);
  if (fd >= 0) close(fd);
  s.resize(got < 0 ? 0 : static_cast<size_t>(got));
  return s;
}

// The -1 for a failed stat can match no expected size, so a lost file fails the comparison too.
int64_t SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

}  // namespace

TEST(HugeFiles, SeedAndParameterFilesAreUsedInPlace) {
  // These lengths do not fit a signed 32-bit integer. The last one cut to 32 bits is 4, exactly
  // the length of the two counters, so a truncated size would look plausible.
  const int64_t kSizes[] = {int64_t{1} << 31, (int64_t{3} << 30) + 2, (int64_t{1} << 32) + 4};
  for (int64_t size : kSizes) {
    SCOPED_TRACE(size);
    std::string dir = MakeScratchDir("huge" + std::to_string(size));
    InDir in(dir);
    ResetProcessState();

    uint8_t counters[4];
    Put16(counters, 5);
    Put16(counters + 2, 7);
    WriteFile("rnd.rnd", std::string(reinterpret_cast<char*>(counters), 4));
    // Extending keeps the four bytes just written; the rest of the file reads as zeros.
    ASSERT_EQ(truncate("rnd.rnd", size), 0);
    SeedRandom();
    std::string head = Head("rnd.rnd", 4);
    ASSERT_EQ(head.size(), 4u);
    // The counters went in as 5 and 7, and seeding must write both back one higher at the same
    // offsets.
    EXPECT_EQ(GetS16(reinterpret_cast<const uint8_t*>(head.data())), 6);
    EXPECT_EQ(GetS16(reinterpret_cast<const uint8_t*>(head.data()) + 2), 8);
    EXPECT_EQ(SizeOf("rnd.rnd"), size);

    uint8_t image[kSessionParamsBytes];
    Encode(SessionParams{0.1f, 0.2f, 0.3f, 0.4f, 1, 0, 1, 0}, image);
    WriteFile("SESSION.VAR", std::string(reinterpret_cast<char*>(image), sizeof image));
    ASSERT_EQ(truncate("SESSION.VAR", size), 0);
    ReadGameParameters();
    EXPECT_EQ(game.params.commissionRate, 0.3f);
    // Only this rate changes between reading and writing, so marginRate coming back as 0.1 shows
    // that the untouched values survive the rewrite.
    game.params.taxRate = 0.05f;
    WriteGameParameters();
    EXPECT_EQ(SizeOf("SESSION.VAR"), size);
    SessionParams back;
    std::string rec = Head("SESSION.VAR", kSessionParamsBytes);
    ASSERT_EQ(rec.size(), static_cast<size_t>(kSessionParamsBytes));
    Decode(reinterpret_cast<const uint8_t*>(rec.data()), back);
    EXPECT_EQ(back.taxRate, 0.05f);
    EXPECT_EQ(back.marginRate, 0.1f);
    unlink("rnd.rnd");
    unlink("SESSION.VAR");
    ResetProcessState();
  }
}
