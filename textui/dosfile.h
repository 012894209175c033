// Whole-file services of DOS, for the files the game moves in one piece rather than
// as records: the saved courses. They also open the record files and the help texts.
//
// Only regular files count: a FIFO, a device or a directory where a file should be is
// no file at all, found out at once (opened without waiting, then checked). A file the
// game writes is never reached through a symbolic link, so a link planted in a shared
// game directory cannot make it overwrite someone else's file.
#pragma once
#include <cstdint>

// Handles are -1 when the file could not be opened or created.
int DosOpenRead(const char* name);
// A regular file opened for reading and writing, created empty when there is none.
// Where writing is refused (a read-only file or disk) or the name is a symbolic link,
// the file is opened for reading only: it is read as usual and a write to it fails.
int DosOpenReadWrite(const char* name);
// A new empty file in place of whatever had the name (a stale file, a link, a FIFO),
// made afresh, never written through a link; -1 when it cannot be made.
int DosCreate(const char* name);
// Bytes actually moved; fewer than asked means the disk is full or the file short.
int DosRead(int handle, uint8_t* buffer, int count);
int DosWrite(int handle, const uint8_t* buffer, int count);
// Puts what was written on the disk before the caller relies on it; false on failure.
bool DosCommit(int handle);
bool DosClose(int handle);
// Replaces `to` by `from` in one step; false when the file system refused.
bool DosRename(const char* from, const char* to);
