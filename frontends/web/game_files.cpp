/*
 * Fills a directory from a source directory by a fixed list of names, stopping at the first failed
 * copy, and lists the player's files without looking at the disk.
 */
#include "frontends/web/game_files.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/data_files.h"

namespace {

bool MissingOrEmpty(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) != 0 || st.st_size == 0;
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  const std::string temporary = to + ".new";
  {
    // The inner block closes the stream before the rename below.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // Inserting an empty source sets failbit, so a source of 0 bytes counts as a failed copy.
    out << in.rdbuf();
    if (!out.flush()) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  return std::rename(temporary.c_str(), to.c_str()) == 0;
}

}  // namespace

bool SeedGameDir(const std::string& dir, const std::string& source, std::string& error) {
  for (const char* name : kDataFiles) {
    const std::string there = dir + "/" + name;
    if (!MissingOrEmpty(there)) continue;
    if (!CopyFile(source + "/" + name, there)) {
      error = "cannot copy " + source + "/" + name + " to " + there;
      return false;
    }
  }
  return true;
}

std::vector<std::string> PlayerFileNames() {
  std::vector<std::string> names(std::begin(kPlayerFiles), std::end(kPlayerFiles));
  names.emplace_back("SESSION.VAR");
  return names;
}
