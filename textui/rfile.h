// Files of fixed-length records, used through six numbered slots. Opening a slot ties
// it to a file, a record length and the caller's buffer; from then on 'g' fills the
// buffer from a record and 'p' stores it as one. A failure prints an "RFILE:" line on
// the console and returns 1 (the game itself carries on regardless).
#pragma once
#include <cstdint>

inline constexpr int kRfileSlots = 6;
// The most blank records a put adds before its record: enough for any record the game
// writes into an empty file, too few for a damaged record number to fill the disk.
inline constexpr int kMaxBlankRecords = 16;

// 'o': opens (creating it empty when missing) name with records of recordLength bytes
// into buffer. A file that may not be written (read-only, or reached through a link)
// is opened for reading, and a put to it fails; anything but a regular file fails.
int rfile(char op, int n, uint8_t* buffer, int recordLength, const char* name);
// 'g' reads record r (1-based) into the slot's buffer; 'p' writes it as record r,
// extending the file with zero records first when r lies beyond its end, by at most
// kMaxBlankRecords of them.
int rfile(char op, int n, int r);
// 'c': closes the slot.
int rfile(char op, int n);

// Name of a normal file of the current directory matching pattern (? and *), or null.
// next != 0 continues the previous search. The result lives until the next call.
const char* ffind(int next, const char* pattern, int prefixIndex);

// Free bytes on the current drive, through FreeBytes32; a failure of the free-space
// service reads as plenty of room, 0xFFFFFFFF.
uint32_t dfree();
// The 32-bit free-space figure of a number of free blocks of a block size: a disk with
// more room than 32 bits hold reads as 0xFFFFFFFF, never as a wrapped, nearly full disk.
uint32_t FreeBytes32(uint64_t blocks, uint64_t blockSize);

// Deletes a file of the current directory; a missing file is not an error.
void DosDelete(const char* name);
