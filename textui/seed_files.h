// How a front end fills its game directory with the data files: each one that is
// missing there or empty (the game leaves an empty file where it opened a missing one)
// is brought from the data the front end came with. A file with something in it is
// the player's, changed or not, and stays as it is; so does anything there that is not
// a file, which the game complains about or reads. The front end gives only its file
// operations: how it looks at its directory, and how it copies a file in.
#pragma once
#include <functional>
#include <string>
#include <vector>

// What a data file's name holds in the game directory.
enum class SeedLook { kMissing, kEmpty, kFilled, kNotAFile };

struct SeedFileOps {
  std::function<SeedLook(const std::string& name)> look;
  // Brings the file in from the front end's data; false, with the reason, when it cannot.
  std::function<bool(const std::string& name, std::string& error)> copy;
};

// Brings in each of the names that the directory lacks (missing or empty), in order;
// false, with the reason, at the first copy that fails.
bool SeedDataFiles(const std::vector<std::string>& names, const SeedFileOps& ops,
                   std::string& error);
