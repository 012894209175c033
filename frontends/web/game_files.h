// The page's game directory, which lives in the browser's memory while the page plays
// and in its storage between visits. The data files come with the page each time, so
// that an update brings its own; the storage keeps only what the game wrote: the
// player's files, and SESSION.VAR where the parameter editor changed it.
#pragma once
#include <string>
#include <vector>

// Brings every data file into dir that is missing there or empty from source, by the
// rule of textui/seed_files.h. Each copy is written under a temporary name and
// renamed, so that a copy cut short never passes for a data file. False, with the
// reason, when a file cannot be copied (source lacks one, too).
bool SeedGameDir(const std::string& dir, const std::string& source, std::string& error);

// The files of dir for the browser's storage: every regular file but the data files,
// which the page brings; of those only SESSION.VAR, which the parameter editor
// writes, and only when it differs from the copy in source.
std::vector<std::string> FilesToKeep(const std::string& dir, const std::string& source);

// A file that is the player's and moves with him between the page and the terminal
// program: the catalogue, the seed file, the saved courses and the parameters the
// editor writes; with the largest size the game gives it.
struct PlayerFile {
  std::string name;
  long maxBytes;
};
std::vector<PlayerFile> PlayerFiles();
