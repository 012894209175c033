/*
 * Fills a game directory from a source directory and lists which of its files differ from what the
 * source can supply again. SeedGameDir hands SeedDataFiles two callbacks, one that examines a file
 * in dir and one that copies it over. FilesToKeep compares against source, so it needs the same
 * pair of directories that seeding used. Nothing is held in memory between calls: the directories
 * are the state, while PlayerFiles reads no disk and works from constants.
 */
#include "frontends/web/game_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <iterator>

#include "core/data_files.h"
#include "core/records.h"
#include "players/saved_games.h"
#include "textui/seed_files.h"

namespace {

// With stdio rather than streams: the page's program then carries no stream and
// locale machinery of the C++ library (a quarter of its size).
bool ReadWhole(const std::string& path, std::string& bytes) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  bytes.clear();
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart, so a
  // partial read is not taken for the whole file.
  const bool ok = !std::ferror(in);
  std::fclose(in);
  return ok;
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::string bytes;
  if (!ReadWhole(from, bytes)) return false;
  const std::string temporary = to + ".new";
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose comes first in the test so that the stream is closed even after a short write; it also
  // flushes buffered bytes, so it can fail when fwrite did not.
  if (std::fclose(out) != 0 || !written) {
    std::remove(temporary.c_str());
    return false;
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
  SeedFileOps ops;
  ops.look = [&](const std::string& name) {
    struct stat st;
    if (::stat((dir + "/" + name).c_str(), &st) != 0) return SeedLook::kMissing;
    // A file of zero bytes is reported apart from a missing one, though both stat calls succeed or
    // fail without opening it.
    return st.st_size == 0 ? SeedLook::kEmpty : SeedLook::kFilled;
  };
  // The page brings every data file: one it cannot copy is reported.
  ops.copy = [&](const std::string& name, std::string& why) {
    const std::string from = source + "/" + name, to = dir + "/" + name;
    if (CopyFile(from, to)) return true;
    why = "cannot copy " + from + " to " + to;
    return false;
  };
  return SeedDataFiles(std::vector<std::string>(std::begin(kDataFiles), std::end(kDataFiles)), ops,
                       error);
}

std::vector<std::string> FilesToKeep(const std::string& dir, const std::string& source) {
  std::vector<std::string> keep;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return keep;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    struct stat st;
    if (name == "." || name == ".." || ::stat((dir + "/" + name).c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode))
      continue;
    if (IsDataFile(name)) {
      if (name != kWrittenDataFile) continue;
      std::string mine, built;
      // Both reads must succeed before the contents are compared: if either copy cannot be read,
      // the file is kept rather than dropped as unchanged.
      if (ReadWhole(dir + "/" + name, mine) && ReadWhole(source + "/" + name, built) &&
          mine == built)
        continue;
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
    // The catalogue's limit is nine entries, one for each slot; names not matched here get the
    // size of a saved course.
    const long size = n == "PLAYER.DAT" ? 9 * static_cast<long>(kCatalogueEntryBytes)
                      : n == "rnd.rnd"  ? 4L  // two 16-bit counters
                                        : static_cast<long>(kSaveFileBytes);
    files.push_back({n, size});
  }
  files.push_back({"SESSION.VAR", static_cast<long>(kSessionParamsBytes)});
  return files;
}
