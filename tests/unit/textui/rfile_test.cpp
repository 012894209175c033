#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "game/startup.h"
#include "tests/support/replay_util.h"
#include "tests/support/scratch_dir.h"
#include "textui/pc.h"
#include "textui/rfile.h"

namespace {

// Runs each test in its own scratch directory with a clean console.
class RfileTest : public ScratchDirTest {};

}  // namespace

TEST_F(RfileTest, ReadsWholeRecordsAndRefusesTheShortLastOne) {
  std::string bytes(882, '\0');
  bytes[98 * 8] = 'X';
  WriteFile("PLAYER.DAT", bytes + "tail");  // 886 bytes: a short tenth record
  uint8_t buf[98];
  EXPECT_EQ(rfile('o', 3, buf, 98, "PLAYER.DAT"), 0);
  EXPECT_EQ(rfile('g', 3, 9), 0);
  EXPECT_EQ(buf[0], 'X');
  EXPECT_EQ(rfile('g', 3, 10), 1);
  EXPECT_EQ(Console(), "RFILE: get error #3|");
  EXPECT_EQ(rfile('c', 3), 0);
}

TEST_F(RfileTest, DiagnosticsNameTheSlot) {
  WriteFile("A", std::string(882, '\0'));
  uint8_t buf[98], other[98];
  struct Case {
    int (*op)(uint8_t*, uint8_t*);
    const char* message;
  } cases[] = {
      {[](uint8_t*, uint8_t*) { return rfile('g', 2, 10); }, "RFILE: get bad record num #2"},
      {[](uint8_t*, uint8_t*) { return rfile('g', 2, 0); }, "RFILE: get bad record num #2"},
      {[](uint8_t*, uint8_t* o) { return rfile('o', 2, o, 98, "A"); },
       "RFILE: file already open error #2"},
      {[](uint8_t*, uint8_t*) { return rfile('g', 5, 1); }, "RFILE: can't get--not open #5"},
      {[](uint8_t*, uint8_t*) { return rfile('p', 5, 1); }, "RFILE: can't put--not open #5"},
      {[](uint8_t*, uint8_t*) { return rfile('c', 5); }, "RFILE: can't close--not open #5"},
      {[](uint8_t*, uint8_t*) { return rfile('g', 7, 1); }, "RFILE: bad file number #7"},
      {[](uint8_t*, uint8_t*) { return rfile('x', 2); }, "RFILE: bad operation type #2"},
      {[](uint8_t*, uint8_t* o) { return rfile('o', 4, o, 10, "no/such/dir/F"); },
       "RFILE: file open error #4"},
  };
  ASSERT_EQ(rfile('o', 2, buf, 98, "A"), 0);
  for (const Case& c : cases) {
    PcInstall(Backend{});
    EXPECT_EQ(c.op(buf, other), 1) << c.message;
    EXPECT_EQ(Console(), std::string(c.message) + "|");
  }
  // The first binding is still in force after the refused second open.
  buf[0] = 0x55;
  EXPECT_EQ(rfile('p', 2, 1), 0);
  EXPECT_EQ(static_cast<unsigned char>(ReadFile("A")[0]), 0x55);
}

TEST_F(RfileTest, PutPadsWithBlankRecordsButNeverFarBeyondTheEnd) {
  uint8_t buf[10];
  std::memset(buf, 'r', sizeof buf);
  ASSERT_EQ(rfile('o', 1, buf, 10, "NEW"), 0);  // created empty
  EXPECT_EQ(rfile('g', 1, 1), 1);               // nothing to read yet
  // Record 5 of an empty file comes after four blank records.
  EXPECT_EQ(rfile('p', 1, 5), 0);
  EXPECT_EQ(ReadFile("NEW"), std::string(40, '\0') + std::string(10, 'r'));
  EXPECT_EQ(rfile('g', 1, 5), 0);
  EXPECT_EQ(rfile('g', 1, 6), 1);
  // Record 6 appends; rewriting record 1 leaves the length alone.
  EXPECT_EQ(rfile('p', 1, 6), 0);
  EXPECT_EQ(rfile('p', 1, 1), 0);
  EXPECT_EQ(ReadFile("NEW"), std::string(10, 'r') + std::string(30, '\0') + std::string(20, 'r'));
  EXPECT_EQ(rfile('c', 1), 0);

  // A file that is not a whole number of records keeps its bytes; the blanks fill up
  // to the record.
  WriteFile("ODD", "abcde");
  ASSERT_EQ(rfile('o', 2, buf, 10, "ODD"), 0);
  EXPECT_EQ(rfile('p', 2, 3), 0);
  EXPECT_EQ(ReadFile("ODD"), "abcde" + std::string(15, '\0') + std::string(10, 'r'));
  EXPECT_EQ(rfile('c', 2), 0);

  // As many blank records as the bound allows; one more, or a record number no file
  // could reach, is refused and writes nothing.
  ASSERT_EQ(rfile('o', 3, buf, 10, "FAR"), 0);
  for (int r : {kMaxBlankRecords + 2, kMaxBlankRecords + 100, 2147483647}) {
    PcInstall(Backend{});
    EXPECT_EQ(rfile('p', 3, r), 1) << r;
    EXPECT_EQ(Console(), "RFILE: put bad record num #3|") << r;
    EXPECT_EQ(ReadFile("FAR"), "") << r;
  }
  EXPECT_EQ(rfile('p', 3, kMaxBlankRecords + 1), 0);
  EXPECT_EQ(ReadFile("FAR").size(), 10u * (kMaxBlankRecords + 1));
  EXPECT_EQ(rfile('p', 3, 2 * kMaxBlankRecords + 2), 0);
  EXPECT_EQ(ReadFile("FAR").size(), 10u * (2 * kMaxBlankRecords + 2));
  EXPECT_EQ(rfile('c', 3), 0);
}

namespace {
int roomLeft = 0;  // bytes the disk still takes
int LimitedWrite(int handle, const uint8_t* bytes, int count) {
  ssize_t w = write(handle, bytes, static_cast<size_t>(std::min(count, roomLeft)));
  if (w > 0) roomLeft -= static_cast<int>(w);
  return w < 0 ? 0 : static_cast<int>(w);
}
}  // namespace

// A disk that fills up while the blank records or the record go out: the file is as
// it was, and the diagnostic says which write failed.
TEST_F(RfileTest, PaddingThatRunsOutOfRoomLeavesTheFileAsItWas) {
  struct Case {
    int room;
    const char* message;
  } cases[] = {{0, "RFILE: put writing blank record error #1|"},
               {25, "RFILE: put writing blank record error #1|"},
               {30, "RFILE: put error #1|"},
               {35, "RFILE: put error #1|"}};
  for (const Case& c : cases) {
    WriteFile("F", "abcdefghij");
    Backend b;
    b.fileWrite = LimitedWrite;
    PcInstall(b);
    roomLeft = c.room;
    uint8_t buf[10];
    std::memset(buf, 'r', sizeof buf);
    ASSERT_EQ(rfile('o', 1, buf, 10, "F"), 0);
    EXPECT_EQ(rfile('p', 1, 5), 1) << c.room;
    EXPECT_EQ(Console(), c.message) << c.room;
    EXPECT_EQ(ReadFile("F"), "abcdefghij") << c.room;
    EXPECT_EQ(rfile('c', 1), 0);
  }
}

// A file of 2 GiB and more (sparse here) is read and written record by record; no put
// makes it grow by more than its record, and none hangs.
TEST_F(RfileTest, FilesBeyondTwoAndFourGibKeepTheirRecords) {
  for (int64_t size : {int64_t{1} << 31, (int64_t{1} << 32) + 54}) {
    SCOPED_TRACE(size);
    WriteFile("PLAYER.DAT", std::string(98, 'A') + std::string(98, 'B'));
    ASSERT_EQ(truncate("PLAYER.DAT", size), 0);
    uint8_t buf[98];
    ASSERT_EQ(rfile('o', 1, buf, 98, "PLAYER.DAT"), 0);
    EXPECT_EQ(rfile('g', 1, 2), 0);
    EXPECT_EQ(buf[0], 'B');
    EXPECT_EQ(rfile('g', 1, 9), 0);  // a hole reads as zeros
    EXPECT_EQ(buf[97], 0);
    std::memset(buf, 'C', sizeof buf);
    EXPECT_EQ(rfile('p', 1, 3), 0);
    EXPECT_EQ(rfile('c', 1), 0);
    struct stat st;
    ASSERT_EQ(stat("PLAYER.DAT", &st), 0);
    EXPECT_EQ(st.st_size, size);
    int fd = open("PLAYER.DAT", O_RDONLY);
    char third[98];
    ASSERT_EQ(pread(fd, third, 98, 196), 98);
    close(fd);
    EXPECT_EQ(std::string(third, 98), std::string(98, 'C'));
    unlink("PLAYER.DAT");
  }
}

// Two slots on one file see each other's records, as the length comes from the file.
TEST_F(RfileTest, TwoSlotsOnOneFileAgreeOnItsLength) {
  uint8_t a[10], b[10];
  std::memset(a, 'a', sizeof a);
  ASSERT_EQ(rfile('o', 1, a, 10, "F"), 0);
  ASSERT_EQ(rfile('o', 2, b, 10, "F"), 0);
  EXPECT_EQ(rfile('p', 1, 1), 0);
  EXPECT_EQ(rfile('g', 2, 1), 0);
  EXPECT_EQ(b[9], 'a');
  EXPECT_EQ(rfile('p', 2, 2), 0);  // appended through the other slot
  EXPECT_EQ(rfile('g', 1, 2), 0);
  EXPECT_EQ(ReadFile("F").size(), 20u);
}

TEST_F(RfileTest, FfindFindsMissesAndContinues) {
  WriteFile("PLAYER.DAT", "x");
  WriteFile("ZLAT1.SAV", "x");
  WriteFile("ZLAT3.SAV", "x");
  WriteFile(".hidden", "x");
  ASSERT_EQ(mkdir("ZLAT2.SAV", 0755), 0);  // a directory is not a normal file
  ASSERT_NE(ffind(0, "PLAYER.DAT", 1), nullptr);
  EXPECT_STREQ(ffind(0, "PLAYER.DAT", 1), "PLAYER.DAT");
  EXPECT_EQ(ffind(1, "", 1), nullptr);
  EXPECT_EQ(ffind(0, "SETUP.DAT", 1), nullptr);
  EXPECT_STREQ(ffind(0, "ZLAT?.SAV", 0), "ZLAT1.SAV");
  EXPECT_STREQ(ffind(1, "ignored", 0), "ZLAT3.SAV");
  EXPECT_EQ(ffind(1, "ignored", 0), nullptr);
  EXPECT_STREQ(ffind(0, "*.DAT", 0), "PLAYER.DAT");
  // The path buffer holds a pattern of 14 characters, not one more.
  EXPECT_STREQ(ffind(0, "PLAYER.D[A]T*", 0), "PLAYER.DAT");
  EXPECT_STREQ(ffind(0, "PLAYER.D[A][T]", 0), "PLAYER.DAT");
  EXPECT_EQ(ffind(0, "PLAYER.D[A][T]*", 0), nullptr);
}

TEST(FreeBytes32, HoldsAtTheLargest32BitValueInsteadOfWrapping) {
  struct Case {
    uint64_t blocks, blockSize;
    uint32_t expect;
  } cases[] = {
      {0, 4096, 0},
      {1000, 4096, 4096000},
      {0xFFFFFFFFull, 1, 0xFFFFFFFFu},             // the largest figure that fits
      {0x100000000ull, 1, 0xFFFFFFFFu},            // one byte more
      {0x100000, 4096, 0xFFFFFFFFu},               // exactly 4 GiB: 0 if wrapped
      {0x100001, 4096, 0xFFFFFFFFu},               // 4 GiB + 4 KiB: 4096 if wrapped
      {0xFFFFF, 4096, 0xFFFFF000u},                // just under 4 GiB
      {10000000000ull, 4096, 0xFFFFFFFFu},         // 41 TB
      {0xFFFFFFFFFFFFFFFFull, 4096, 0xFFFFFFFFu},  // a product beyond 64 bits
      {5, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FreeBytes32(c.blocks, c.blockSize), c.expect) << c.blocks << " x " << c.blockSize;
}

TEST_F(RfileTest, DfreeReadsTheDiskAndDeleteIgnoresMissingFiles) {
  EXPECT_GT(dfree(), 0u);
  WriteFile("ZLAT4.SAV", "x");
  DosDelete("ZLAT4.SAV");
  DosDelete("ZLAT4.SAV");
  EXPECT_FALSE(FileExists("ZLAT4.SAV"));
}
