#include "game/screen/amount_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

struct GroupedCase {
    int64_t n;
    const char* text;
};

// The 32-bit cases are the score texts' own (dates_test); these are the ends
// only a 64-bit amount reaches, where a signed negation would overflow.
TEST(Grouped, SixtyFourBitEnds) {
    const GroupedCase cases[] = {
        {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
        {-1000000000000, "-1,000,000,000,000"},
        {-100, "-100"},
    };
    for (const GroupedCase& c : cases) EXPECT_EQ(c.text, grouped(c.n)) << c.n;
}

TEST(Dollars, SignAndGroupsOfThree) {
    EXPECT_EQ("$0", dollars(0));
    EXPECT_EQ("$999", dollars(999));
    EXPECT_EQ("$1,000", dollars(1000));
    EXPECT_EQ("$10,000", dollars(10000));
    EXPECT_EQ("$2,147,483,647", dollars(std::numeric_limits<int32_t>::max()));
}
