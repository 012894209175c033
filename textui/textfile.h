// Whole-file reads of small text files of the current directory (the help texts).
#pragma once
#include <cstdint>

// Reads at most max bytes from the start of the file into buf; returns the number of
// bytes read, or -1 when there is no regular file of that name to open.
int DosReadFile(const char* name, uint8_t* buf, int max);
