// Text rules shared by the configuration reader and the drop-file readers:
// ASCII upper case, cutting a text to its field's width, and the number
// conversion that takes a whole word or nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// a-z upper-cased; every other byte kept.
std::string ascii_upper(std::string_view text);

// The text without its control characters (bytes 0-31 and 127): what a
// caller's name or a text read back from a shared file may hold of them
// would move, wipe or query the next caller's terminal.  Bytes 128-255 are
// code page 437 letters and signs and stay; a clean text is unchanged.
std::string without_control_bytes(std::string_view text);

// The first `width` characters of `text`.
std::string cut_text(std::string_view text, std::size_t width);

// Leading spaces skipped, then an optional sign and decimal digits, or "$"
// and hexadecimal digits, must make up the rest of the text; anything else
// (an empty text, a trailing space, a value that does not fit 32 bits)
// gives 0.
int32_t text_number(std::string_view text);

// Hexadecimal digits only (after leading spaces), at most 32 bits; else 0.
uint32_t hex_number(std::string_view text);

// A line speed: the number as above, where a negative value is no speed (0).
uint32_t speed_number(std::string_view text);

// The low bits of a converted number, as the narrower fields keep them.
inline uint8_t low_8(int32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}
inline uint16_t low_16(int32_t value) {
    return static_cast<uint16_t>(value & 0xFFFF);
}
inline int16_t low_16_signed(int32_t value) {
    return static_cast<int16_t>(low_16(value));
}
