// One game at a time in a game directory: two runs on the same files would overwrite
// each other's catalogue and saved courses. The lock is an advisory lock on the
// directory itself, so that it adds no file to it and touches none of the player's;
// it lasts until the process ends, which releases it however it ends.
#pragma once

enum class DirLock {
  kHeld,         // this process now holds the directory
  kInUse,        // another process holds it
  kUnavailable,  // the directory cannot be opened or locked here (missing, a file
                 // system without locks): the game plays without the lock
};

DirLock LockGameDirectory(const char* dir);
