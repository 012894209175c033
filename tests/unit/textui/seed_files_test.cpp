// The one rule by which the front ends fill a game directory with the data files.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "textui/seed_files.h"

// Walks the names in list order. A file that is already filled, or a name taken by something that
// is not a file, is passed over without a copy and without an error.
TEST(SeedDataFiles, BringsOnlyWhatIsMissingOrEmptyAndStopsAtAFailedCopy) {
  const std::map<std::string, SeedLook> there = {
      {"SETUP.DAT", SeedLook::kMissing}, {"SESSION.VAR", SeedLook::kFilled},
      {"COMMON", SeedLook::kEmpty},      {"INDUST", SeedLook::kNotAFile},
      {"STOCKS", SeedLook::kMissing},    {"MAIN.HLP", SeedLook::kMissing}};
  const std::vector<std::string> names = {"SETUP.DAT", "SESSION.VAR", "COMMON",
                                          "INDUST",    "STOCKS",      "MAIN.HLP"};
  std::vector<std::string> copied;
  SeedFileOps ops;
  ops.look = [&](const std::string& name) { return there.at(name); };
  ops.copy = [&](const std::string& name, std::string& why) {
    copied.push_back(name);
    if (name != "STOCKS") return true;
    why = "cannot copy STOCKS";
    return false;
  };
  std::string error;
  EXPECT_FALSE(SeedDataFiles(names, ops, error));
  EXPECT_EQ(error, "cannot copy STOCKS");
  // STOCKS is in the list because the callback notes the name before it fails; MAIN.HLP, though
  // missing, comes later and is not tried.
  EXPECT_EQ(copied, (std::vector<std::string>{"SETUP.DAT", "COMMON", "STOCKS"}));

  copied.clear();
  ops.copy = [&](const std::string& name, std::string&) {
    copied.push_back(name);
    return true;
  };
  // The table of looks is unchanged, so SETUP.DAT and COMMON are copied again, and this time the
  // run reaches MAIN.HLP.
  EXPECT_TRUE(SeedDataFiles(names, ops, error));
  EXPECT_EQ(copied, (std::vector<std::string>{"SETUP.DAT", "COMMON", "STOCKS", "MAIN.HLP"}));
}
