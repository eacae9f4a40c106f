// Terminal key sequences to PC key codes.
#include "platform/os/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeyCase {
    const char* name;
    std::string bytes;
    std::string codes;
};

std::string ext(int scan) {
    // The explicit length keeps the NUL, which would otherwise end the string at once; ext(59) is
    // the two bytes 0 and 59.
    return std::string("\0", 1) + static_cast<char>(scan);
}

TEST(KeyDecoder, TerminalSequences) {
    // The shifted F1 row runs through the modifier handling: "[1;2P" loses its parameters to
    // become "[P", then "OP", which the table maps to 59. In the escape-then-key row the literal
    // is split because "\x1ba" would be read as one longer hex escape.
    const KeyCase cases[] = {
        {"backspace 127", "\x7f", "\b"},
        {"backspace 8", "\b", "\b"},
        {"enter CR", "\r", "\r"},
        {"enter LF", "\n", "\r"},
        {"xterm F1", "\x1bOP", ext(59)},
        {"xterm F4", "\x1bOS", ext(62)},
        {"vt220 F1", "\x1b[11~", ext(59)},
        {"F5", "\x1b[15~", ext(63)},
        {"F6", "\x1b[17~", ext(64)},
        {"F7", "\x1b[18~", ext(65)},
        {"F8", "\x1b[19~", ext(66)},
        {"F9", "\x1b[20~", ext(67)},
        {"F10", "\x1b[21~", ext(68)},
        {"linux console F1", "\x1b[[A", ext(59)},
        {"linux console F5", "\x1b[[E", ext(63)},
        {"up", "\x1b[A", ext(72)},
        {"down SS3", "\x1bOB", ext(80)},
        {"left", "\x1b[D", ext(75)},
        {"right", "\x1b[C", ext(77)},
        {"home", "\x1b[1~", ext(71)},
        {"home xterm", "\x1b[H", ext(71)},
        {"end", "\x1b[4~", ext(79)},
        {"end xterm", "\x1b[F", ext(79)},
        {"page up", "\x1b[5~", ext(73)},
        {"page down", "\x1b[6~", ext(81)},
        {"insert", "\x1b[2~", ext(82)},
        {"delete", "\x1b[3~", ext(83)},
        {"shifted F1", "\x1b[1;2P", ext(59)},
        {"unknown sequence dropped", "\x1b[99~x", "x"},
        {"escape then key",
         "\x1b"
         "a",
         "\x1b"
         "a"},
        {"plain text", "1q ", "1q "},
    };
    for (const KeyCase& c : cases) {
        KeyDecoder d;
        decoder_feed(d, c.bytes);
        // No timeout is signalled, so each row must decode from its bytes alone.
        decoder_decode(d, false);
        // Built from iterators, so the 0 before a scan code stays in the string.
        const std::string got(d.keys.begin(), d.keys.end());
        EXPECT_EQ(c.codes, got) << c.name;
    }
}

// A lone Escape waits for what may follow, then goes through on its own.
TEST(KeyDecoder, LoneEscapeAfterTheWait) {
    KeyDecoder d;
    decoder_feed(d, "\x1b");
    // The lone ESC stays in `pending`, so the second call can deliver it without being fed again.
    decoder_decode(d, false);
    EXPECT_TRUE(d.keys.empty());
    decoder_decode(d, true);
    ASSERT_EQ(1u, d.keys.size());
    EXPECT_EQ(27, d.keys.front());
}

// A sequence split across reads is put together.
TEST(KeyDecoder, SequenceSplitAcrossReads) {
    KeyDecoder d;
    // '1' (0x31) is below the final-byte range 0x40-0x7E, so the sequence counts as unfinished and
    // its three bytes stay pending.
    decoder_feed(d, "\x1b[1");
    decoder_decode(d, false);
    EXPECT_TRUE(d.keys.empty());
    // '~' completes "[18~", which is F7, scan code 65.
    decoder_feed(d, "8~");
    decoder_decode(d, false);
    EXPECT_EQ(ext(65), std::string(d.keys.begin(), d.keys.end()));
}

}  // namespace
