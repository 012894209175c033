// Where the terminal program plays. The game itself knows only the current directory;
// before it starts, the program picks a directory and makes it the current one: the
// one given with --dir, else the current directory when it holds SETUP.DAT, else the
// player's own game directory, which is filled with the data files the program was
// built or installed with.
#pragma once
#include <string>
#include <vector>

enum class GameDirKind { kGiven, kCurrent, kPerUser };

struct GameDirPlan {
  GameDirKind kind = GameDirKind::kPerUser;
  std::string dir;         // absolute where it could be made so
  std::string dataSource;  // the data files for the per-user directory; "" when none was found
};

// Decides where to play (given: the --dir argument, or null). Touches nothing.
GameDirPlan PlanGameDir(const char* given);

// The per-user game directory: $XDG_DATA_HOME/zlatovrat when that is an absolute path,
// else $HOME/.local/share/zlatovrat; "" when there is no home directory at all.
std::string PerUserGameDir();

// Directories that may hold the data files, best first: beside an installed program
// (../share/zlatovrat), in its build tree (data/), the program's own directory (the
// staged build/game), and where it was to be installed.
std::vector<std::string> DataSourceCandidates();

// Brings every listed data file into dir that is missing there or empty, by the rule
// of textui/seed_files.h, creating dir first; one that source lacks is left for the
// game to report. False, with the reason, when dir cannot
// be made, is not the player's own (it belongs to another user, or others may write
// to it) or a file cannot be copied.
bool FillGameDir(const std::string& dir, const std::string& source,
                 const std::vector<std::string>& files, std::string& error);

// Copies the regular file from into the directory open as dirFd (named dirName in
// messages) as name: written under name.part, made new (never through a link or over
// another file) and renamed once complete and on the disk, so that a failed copy never
// passes for the file. False, with the reason, otherwise.
bool CopyIntoDir(int dirFd, const std::string& dirName, const std::string& from,
                 const std::string& name, std::string& error);

// Makes the plan's directory current; a per-user one is first checked to be the
// player's own, and filled. False with the reason when that cannot be done.
bool EnterGameDir(const GameDirPlan& plan, const std::vector<std::string>& dataFiles,
                  std::string& error);

// The path made absolute against the current directory.
std::string AbsolutePath(const std::string& path);

// One line saying where the game plays and why, for --help and --version.
std::string DescribeGameDir(const GameDirPlan& plan);
