// Microsoft Binary Format single-precision reals.
#include "door/config/mbf.h"

#include <cmath>

// Scales a mantissa of at least 1 and below 2 by a power of two. Bytes 00h, 00h, 61h, 8Ch give
// 1.7578125 times 2^11, which is 3600.
double mbf_single_value(const uint8_t bytes[4]) {
    const int exponent = bytes[3];
    if (exponent == 0) return 0.0;
    const bool negative = (bytes[2] & 0x80) != 0;
    const uint32_t fraction = (static_cast<uint32_t>(bytes[2] & 0x7F) << 16) |
                              (static_cast<uint32_t>(bytes[1]) << 8) | bytes[0];
    const double mantissa = 1.0 + static_cast<double>(fraction) / static_cast<double>(1u << 23);
    const double value = std::ldexp(mantissa, exponent - 129);
    return negative ? -value : value;
}
