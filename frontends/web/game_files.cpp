#include "frontends/web/game_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/data_files.h"
#include "core/records.h"
#include "players/saved_games.h"

namespace {

bool MissingOrEmpty(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) != 0 || st.st_size == 0;
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();  // an empty file sets failbit on `all` and reads as empty
  bytes = all.str();
  return !in.bad();
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::string bytes;
  if (!ReadWhole(from, bytes)) return false;
  const std::string temporary = to + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  return std::rename(temporary.c_str(), to.c_str()) == 0;
}

bool IsDataFile(const std::string& name) {
  for (const char* d : kDataFiles)
    if (name == d) return true;
  return false;
}

// The one data file the game writes (the parameter editor); it reads the others only.
constexpr const char* kWrittenDataFile = "SESSION.VAR";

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

std::vector<std::string> FilesToKeep(const std::string& dir, const std::string& source) {
  std::vector<std::string> keep;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return keep;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    struct stat st;
    if (name == "." || name == ".." || ::stat((dir + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (IsDataFile(name)) {
      if (name != kWrittenDataFile) continue;
      std::string mine, built;
      if (ReadWhole(dir + "/" + name, mine) && ReadWhole(source + "/" + name, built) && mine == built) continue;
    }
    keep.push_back(name);
  }
  ::closedir(d);
  return keep;
}

std::vector<PlayerFile> PlayerFiles() {
  std::vector<PlayerFile> files;
  for (const char* name : kPlayerFiles) {
    const std::string n = name;
    const long size = n == "PLAYER.DAT" ? 9 * static_cast<long>(kCatalogueEntryBytes)
                      : n == "rnd.rnd"  ? 4L  // two 16-bit counters
                                        : static_cast<long>(kSaveFileBytes);
    files.push_back({n, size});
  }
  files.push_back({"SESSION.VAR", static_cast<long>(kSessionParamsBytes)});
  return files;
}
