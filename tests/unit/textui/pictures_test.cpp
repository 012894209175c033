/*
 * Runs showpic on picture files in a scratch directory and checks the image it hands over, the
 * length of its wait and the video mode it leaves behind. The fixture's backend appends each mode
 * change to modes and copies the image into shown, and SetUp empties both before a test. Keys come
 * from the feed that SetUp installs, and timedWaits tells how long the picture stayed up.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/game.h"
#include "game/startup.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/replay_util.h"
#include "tests/support/scratch_dir.h"
#include "textui/keys.h"
#include "textui/pc.h"
#include "textui/pictures.h"
#include "textui/rfile.h"

namespace {

std::vector<int> modes;
std::string shown;

class PicturesTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    modes.clear();
    shown.clear();
    Backend b;
    b.videoMode = [](int m) { modes.push_back(m); };
    b.showCga = [](const uint8_t* img) {
      shown.assign(reinterpret_cast<const char*>(img), kCgaImageBytes);
    };
    InstallKeyFeed(b);
  }
};

}  // namespace

TEST_F(PicturesTest, ShowsTheImageForFifteenSecondsAndReturnsInTextMode) {
  std::string image(kCgaImageBytes, '\0');
  // The pattern repeats only after 256 bytes, as 7 is odd, so an image taken from the wrong
  // offset, such as one that still includes the seven header bytes, would not compare equal.
  for (int i = 0; i < kCgaImageBytes; ++i) image[i] = static_cast<char>(i * 7);
  WriteFile("ZPOOR.PIC", "HEADER!" + image);
  PcPushKey(kKeyEsc);  // typed before the picture: discarded, does not end the wait
  showpic("ZPOOR.PIC", 14);
  EXPECT_EQ(shown, image);
  EXPECT_EQ(timedWaits, 15);
  EXPECT_EQ((std::vector<int>{4, 3}), modes);
  EXPECT_EQ(BiosGetVideoMode(), 3);
  EXPECT_FALSE(DosKeyWaiting());
}

TEST_F(PicturesTest, AKeyEndsTheWaitAndIsConsumed) {
  WriteFile("ZRICH.PIC", std::string(kPictureBytes, '\x55'));
  TypeDuringTimedWait(3, kKeyEnter);
  showpic("ZRICH.PIC", 14);
  EXPECT_EQ(timedWaits, 3);
  EXPECT_FALSE(DosKeyWaiting());  // the caller does not see the key
}

TEST_F(PicturesTest, MissingFileIsReportedOnTheTextScreenAndTheWaitStillRuns) {
  Backend b = PcBackend();
  b.showCga = nullptr;
  b.videoMode = [](int m) {
    modes.push_back(m);
    if (m == 4) shown = ScreenRowUtf8(1);  // the text screen just before graphics
  };
  PcInstall(b);
  showpic("ZOP_DEM.PIC", 14);
  EXPECT_EQ(shown.substr(0, 28), "RFILE: get bad record num #4");
  EXPECT_EQ(timedWaits, 15);
  EXPECT_EQ(BiosGetVideoMode(), 3);
}
