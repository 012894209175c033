// The page's game directory, which the browser keeps: the data files served with the
// page are put there by the rule of the terminal's per-user directory, and the
// player's own files are what the page exports and imports.
#pragma once
#include <string>
#include <vector>

// Brings every data file into dir that is missing there or empty (the game leaves an
// empty file where it opened a missing one) from source. A file the player has,
// changed or not, stays as it is. Each copy is written under a temporary name and
// renamed, so that a copy cut short never passes for a data file. False, with the
// reason, when a file cannot be copied.
bool SeedGameDir(const std::string& dir, const std::string& source, std::string& error);

// The files that are the player's and move with him between the page and the
// terminal program: the catalogue, the seed file, the saved courses and the
// parameters the editor writes.
std::vector<std::string> PlayerFileNames();
