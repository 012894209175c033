// The game's one random source and the seed file rnd.rnd.
#pragma once
#include <cstdint>

#include "core/game.h"  // kInitialSeed, and the seed itself
// Scale from the 31-bit seed to 0..1: written 4.656613e-10 in the game, held as this
// exact double, a little above 2^-31.
inline constexpr double kRandomScale = 4.656612999999887e-10;

// rnd(0, 0) resets the seed, rnd(0, s) sets it to s; both return 0. Otherwise a number
// in lo..hi for 1 <= lo <= hi <= 9999; bad bounds print "\nRND ERROR" and return 0.
int rnd(uint16_t lo, uint16_t hi);

// Advances the counters of rnd.rnd and seeds the generator; once per run.
void SeedRandom();
// The seeding step of SeedRandom on counters already read: advances the run counter
// (1..20000) and the skip counter (1..200), seeds with the run counter and discards
// skip + 1 draws.
void AdvanceSeedCounters(int16_t& run, int16_t& skip);

// Generator state, for tests and tools.
uint32_t RandomSeed();
void SetRandomSeed(uint32_t seed);
