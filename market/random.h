// The game's one random source and the seed file rnd.rnd.
#pragma once
#include <cstdint>

int rnd(uint16_t lo, uint16_t hi);
void SeedRandom();
// Generator state, for tests and tools.
uint32_t RandomSeed();
void SetRandomSeed(uint32_t seed);
