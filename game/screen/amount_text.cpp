// Amounts as the screens write them.
#include "game/screen/amount_text.h"

std::string grouped(int64_t n) {
    // Negated as unsigned, so the most negative value has its digits too.
    const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    const std::string digits = std::to_string(magnitude);
    std::string out = n < 0 ? "-" : "";
    const std::size_t count = digits.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string dollars(int32_t amount) {
    return "$" + grouped(amount);
}
