// What every fuzz target shares: a game as at program start on the in-memory screen,
// whose key waits are answered with Esc and whose exit returns to the target.
#pragma once
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <vector>

extern std::jmp_buf fuzzEnd;

// Resets the game and installs the front end. Run the code under test as
//   if (setjmp(fuzzEnd) == 0) { ... }
// an exit of the game (or a run that keeps waiting for keys) jumps back with 1.
void FuzzInstall();
// The same, with the keys given first at the key waits (then Esc), and the record files
// the game opens served from memory: the named ones with the bytes given, any other
// as an empty file.
struct FuzzFile {
  const char* name;
  const uint8_t* bytes;
  size_t size;
};
void FuzzInstall(const std::vector<uint16_t>& keys, const std::vector<FuzzFile>& files);

// The first n bytes of the input from `at` on, padded with zeros; at moves on.
std::vector<uint8_t> FuzzTake(const uint8_t*& at, const uint8_t* end, size_t n);
