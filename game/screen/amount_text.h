// Amounts as the screens write them: digits grouped by threes with commas,
// and a dollar amount.  Written from the number, so an amount's value and
// its text cannot disagree.
#pragma once

#include <cstdint>
#include <string>

// The digits with a comma before each group of three counted from the right,
// and a minus sign when negative: 0, 800, 1,000, -25,400, 1,234,600.
std::string grouped(int64_t n);

// "$" and the grouped digits: $1,000, $10,000.
std::string dollars(int32_t amount);
