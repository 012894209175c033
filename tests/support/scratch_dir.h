// A test that runs in a scratch directory of its own, named after the test, with the
// game's process state reset before and after it.
#pragma once
#include <gtest/gtest.h>

#include <string>

class ScratchDirTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The console text written so far: its non-blank rows, trimmed, each ended by "|".
  static std::string Console();

  std::string dir;

 private:
  std::string oldCwd_;
};
