// Code page 437 conversions made at run time (console drawing, UTF-8 callers).
#include "platform/core/cp437.h"

namespace cp437 {

const std::array<char32_t, 256> kGlyphs = [] {
    std::array<char32_t, 256> g{};
    for (int i = 0; i < 256; ++i) g[i] = kTable[i];
    // The drawn form of 127 is the house, U+2302; append_utf8 puts the control code back when no
    // glyph is wanted.
    g[127] = 0x2302;
    return g;
}();

void append_utf8(std::string& out, uint8_t byte, bool glyph_for_control) {
    char32_t c = kGlyphs[byte];
    if (!glyph_for_control && (byte < 32 || byte == 127)) c = byte;
    // Comes after the choice above, so byte 0 becomes a space in both modes.
    if (byte == 0) c = ' ';
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Three-byte form: U+2302 gives E2 8C 82.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string to_utf8(std::string_view bytes, bool glyphs_for_controls) {
    std::string out;
    // Only a first guess; the string still grows when many characters need three bytes.
    out.reserve(bytes.size() * 2);
    for (char b : bytes) append_utf8(out, static_cast<uint8_t>(b), glyphs_for_controls);
    return out;
}

std::string from_utf8(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = decode_utf8(utf8.data() + i, utf8.size() - i);
        // A negative result means the code point has no byte here, and a question mark takes its
        // place.
        const int b = from_code_point(c.code);
        out += b < 0 ? '?' : static_cast<char>(b);
        // The loop ends only because each decoded character moves it on by at least one byte.
        i += c.length;
    }
    return out;
}

}  // namespace cp437
