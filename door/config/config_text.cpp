// Text rules of the configuration and drop-file readers.
#include "door/config/config_text.h"

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The index of the first character that is no space, or the text's size when there is none.
std::size_t skip_spaces(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    return i;
}

// Hex digits from `i` to the end, the value within 32 bits; false when
// there are none, another character follows or the value is larger.
bool hex_digits(std::string_view text, std::size_t i, uint32_t& value) {
    if (i >= text.size()) return false;
    // 64 bits wide, so that one more digit can be added to a 32-bit value and tested before
    // anything wraps: FFFFFFFF passes, 100000000 is refused.
    uint64_t v = 0;
    for (; i < text.size(); ++i) {
        const int d = hex_digit(text[i]);
        if (d < 0) return false;
        v = v * 16 + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFu) return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

std::string without_control_bytes(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (const char c : text) {
        // char may be signed; without the cast bytes 128-255 could compare as negative and be
        // dropped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte != 127) clean += c;
    }
    return clean;
}

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string cut_text(std::string_view text, std::size_t width) {
    // A width beyond the end gives the whole text.
    return std::string(text.substr(0, width));
}

int32_t text_number(std::string_view text) {
    std::size_t i = skip_spaces(text);
    if (i == text.size()) return 0;
    if (text[i] == '$') {
        uint32_t value = 0;
        // All 32 bits may be used, so "$FFFFFFFF" gives -1.
        return hex_digits(text, i + 1, value) ? static_cast<int32_t>(value) : 0;
    }
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) return 0;
    // Kept as a magnitude up to 2^31, so that the lowest value still fits.
    constexpr int64_t kLimit = int64_t{1} << 31;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        // Tested at every digit, so the 64-bit value cannot overflow however long the text is.
        if (value > kLimit) return 0;
    }
    if (negative) return static_cast<int32_t>(-value);
    // 2147483648 fits only with a minus sign: without one it gives 0, with one the lowest int32_t.
    return value == kLimit ? 0 : static_cast<int32_t>(value);
}

uint32_t hex_number(std::string_view text) {
    uint32_t value = 0;
    // Neither a sign nor "$" is taken here: "3F8" gives 1016, "$3F8" gives 0.
    return hex_digits(text, skip_spaces(text), value) ? value : 0;
}

uint32_t speed_number(std::string_view text) {
    const int32_t value = text_number(text);
    return value < 0 ? 0 : static_cast<uint32_t>(value);
}
