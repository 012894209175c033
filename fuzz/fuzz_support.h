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

// The first n bytes of the input from `at` on, padded with zeros; at moves on.
std::vector<uint8_t> FuzzTake(const uint8_t*& at, const uint8_t* end, size_t n);
