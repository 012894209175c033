// A second user, for the cases where another user shares a directory with the player.
// When the tests run as root, the other user is nobody: the steps given to it run
// through setpriv, as nobody, and the files it is given belong to it. An ordinary user
// cannot act as anyone else; the steps then run as that user, which still shows what
// the game never follows or writes through (a link is a link whoever made it).
#pragma once
#include <sys/types.h>
#include <string>

// Whether the tests run as root, and so act as the other user for real.
bool RunningAsRoot();
// Why the other user's steps cannot run (to print when skipping); "" when they can.
std::string OtherUserMissing();
// The other user's ids (the tests' own when they do not run as root).
uid_t OtherUid();
gid_t OtherGid();
// The shell command line, run as the other user.
std::string AsOtherUser(const std::string& command);
// A path at which the other user may run the program: the program itself where the
// other user can reach it, else a copy in a directory open to all (a build tree in a
// private directory is out of the other user's reach).
std::string ProgramForOtherUser(const std::string& program);
// Gives the file or directory to the other user (nothing when not root).
void GiveToOtherUser(const std::string& path);
