// Microsoft Binary Format single-precision reals, as BASIC-era programs
// (PCBoard 12 among them) wrote them: byte 3 is the exponent (bias 129, 0
// means zero), the top bit of byte 2 the sign, and the other 23 bits of
// bytes 2, 1, 0 the fraction below an implied leading 1.
#pragma once

#include <cstdint>

double mbf_single_value(const uint8_t bytes[4]);
