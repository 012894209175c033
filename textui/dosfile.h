// Whole-file services of DOS, for the files the game moves in one piece rather than
// as records: the saved courses.
#pragma once
#include <cstdint>

// Handles are -1 when the file could not be opened or created.
int DosOpenRead(const char* name);
int DosCreate(const char* name);  // truncates a file that exists
// Bytes actually moved; fewer than asked means the disk is full or the file short.
int DosRead(int handle, uint8_t* buffer, int count);
int DosWrite(int handle, const uint8_t* buffer, int count);
// Puts what was written on the disk before the caller relies on it; false on failure.
bool DosCommit(int handle);
bool DosClose(int handle);
// Replaces `to` by `from` in one step; false when the file system refused.
bool DosRename(const char* from, const char* to);
// Size of a file of the current directory in bytes, or -1 when there is none.
long DosFileSize(const char* name);
