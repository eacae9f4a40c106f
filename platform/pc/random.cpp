/*
 * Keeps one global seed, so equal seeds and equal calls give equal draws.
 */
#include "platform/pc/random.h"

uint32_t random_seed = 0;

void random_set_seed(uint32_t seed) {
    random_seed = seed;
}

uint16_t random_below(uint16_t n) {
    random_seed = random_seed * 134775813u + 1u;
    return static_cast<uint16_t>((static_cast<uint64_t>(random_seed) * n) >> 32);
}
