// The pseudo-random generator with a settable 32-bit seed: the PC run-time's
// linear congruential generator (seed * 134775813 + 1), drawing a value
// below n from the seed's high bits.
#pragma once

#include <cstdint>

extern uint32_t random_seed;

void random_set_seed(uint32_t seed);
// A value from 0 to n - 1 (0 when n is 0).
uint16_t random_below(uint16_t n);
