// The caller's bytes to keys: each terminal's cursor and function keys
// dropped whole, the forms of Enter, DEL, the lone Escape and sequences cut
// across reads.
#include "door/terminal/caller_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pieces of the caller's line, each arriving `gap_ms` after the one before.
struct Piece {
    std::string bytes;
    int gap_ms;
};

struct KeyCase {
    const char* what;
    std::vector<Piece> pieces;
    std::string keys;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.what;
}

// Feeds the pieces as the door reads them: the bytes that arrived, then a
// look at the time; at the end a long quiet.
std::string keys_of(const std::vector<Piece>& pieces) {
    CallerKeyDecoder d;
    int64_t now = 1000;
    std::string keys;
    auto take = [&] {
        while (!d.keys.empty()) {
            keys += static_cast<char>(d.keys.front());
            d.keys.pop_front();
        }
    };
    for (const Piece& p : pieces) {
        for (int64_t t = now; t < now + p.gap_ms; ++t) caller_decode_time(d, t);
        now += p.gap_ms;
        for (char c : p.bytes) caller_decode_byte(d, static_cast<uint8_t>(c), now);
        caller_decode_time(d, now);
        take();
    }
    caller_decode_time(d, now + 1000);
    take();
    return keys;
}

const KeyCase kKeys[] = {
    // Cursor keys: normal and application mode, with modifiers.
    {"xterm arrows", {{"\x1b[A\x1b[B\x1b[C\x1b[D", 0}}, ""},
    {"application-mode arrows", {{"\x1bOA\x1bOB\x1bOC\x1bOD", 0}}, ""},
    {"ctrl and shift arrows", {{"\x1b[1;5A\x1b[1;2D\x1b[1;3C", 0}}, ""},
    {"Home End (xterm, VT220, PuTTY)", {{"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~", 0}}, ""},
    {"Insert Delete PgUp PgDn", {{"\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[5;5~", 0}}, ""},
    {"rxvt Home End", {{"\x1b[7~\x1b[8~", 0}}, ""},
    // Function keys.
    {"F1-F4 VT100", {{"\x1bOP\x1bOQ\x1bOR\x1bOS", 0}}, ""},
    {"F1-F4 modified (old xterm)", {{"\x1bO2P\x1bO5S", 0}}, ""},
    {"F1-F4 modified (xterm)", {{"\x1b[1;2P\x1b[1;5S", 0}}, ""},
    {"F1-F5 PuTTY", {{"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", 0}}, ""},
    {"F6-F12 VT220", {{"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~", 0}}, ""},
    {"F1-F5 Linux console", {{"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", 0}}, ""},
    {"SyncTERM End PgUp PgDn Insert F5", {{"\x1b[K\x1b[V\x1b[U\x1b[@\x1bOt", 0}}, ""},
    {"F7 with a ctrl modifier", {{"\x1b[18;5~", 0}}, ""},
    // Amid typing: the letters and digits around survive, the sequence's never.
    {"keys around a sequence", {{"1\x1b[18~2", 0}}, "12"},
    {"quit prompt: an arrow then C", {{"\x1b[AC", 0}}, "C"},
    // Cut across reads, close together and far apart.
    {"ESC, then the rest 5 ms later", {{"\x1b", 0}, {"[A", 5}}, ""},
    {"ESC [, then the rest", {{"\x1b[", 0}, {"1;5", 2}, {"A", 2}}, ""},
    {"ESC O, then the rest much later", {{"\x1bO", 0}, {"P", 2000}}, ""},
    {"F7 byte by byte", {{"\x1b", 0}, {"[", 1}, {"1", 1}, {"8", 1}, {"~", 1}, {"y", 1}}, "y"},
    // The lone Escape.
    {"a lone Escape", {{"\x1b", 0}}, "\x1b"},
    {"Escape, then Y after 50 ms", {{"\x1b", 0}, {"Y", 50}}, "\x1bY"},
    {"Escape then Escape", {{"\x1b\x1b", 0}}, "\x1b\x1b"},
    {"Escape then an F-key", {{"\x1b\x1b[18~", 0}}, "\x1b"},
    {"ESC followed by a letter at once", {{"\x1bq", 0}}, "\x1bq"},
    // A sequence broken by a control byte: the byte counts, the rest is dropped.
    {"CSI broken by Enter", {{"\x1b[1\r", 0}}, "\r"},
    {"SS3 broken by Backspace", {{"\x1bO\x08", 0}}, "\x08"},
    // Enter, in each form.
    {"CR", {{"\r", 0}}, "\r"},
    {"CR LF", {{"\r\n", 0}}, "\r"},
    {"CR NUL", {{"\r", 0}, {std::string(1, '\0'), 0}}, "\r"},
    {"a lone LF", {{"\n", 0}}, "\r"},
    {"CR LF cut across reads", {{"\r", 0}, {"\n", 300}}, "\r"},
    {"two Enters as CR LF CR LF", {{"\r\n\r\n", 0}}, "\r\r"},
    {"LF LF: two Enters", {{"\n\n", 0}}, "\r\r"},
    {"CR CR: two Enters", {{"\r\r", 0}}, "\r\r"},
    {"a NUL alone is no key", {{std::string("a\0b", 3), 0}}, "ab"},
    // Backspace.
    {"DEL is Backspace",
     {{"3\x7f"
       "5",
       0}},
     "3\x08"
     "5"},
    {"BS stays Backspace", {{"3\x08", 0}}, "3\x08"},
    // A runaway sequence ends at the bound; what follows is typing again.
    {"a runaway sequence", {{"\x1b[" + std::string(kCallerSequenceLimit, '1') + "2x", 0}}, "2x"},
    {"long but within the bound",
     {{"\x1b[" + std::string(kCallerSequenceLimit, ';') + "A", 0}},
     ""},
};

class CallerKeysTable : public testing::TestWithParam<KeyCase> {};

// Given what the caller's terminal sends, we expect the keys the game reads.
TEST_P(CallerKeysTable, KeysFromTheLine) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(c.keys, keys_of(c.pieces));
}

INSTANTIATE_TEST_SUITE_P(Terminals, CallerKeysTable, testing::ValuesIn(kKeys));

// Given a lone ESC, we expect no key before 40 ms have passed and the
// Escape key after.
TEST(CallerKeys, LoneEscapeWaitsItsTime) {
    CallerKeyDecoder d;
    caller_decode_byte(d, 27, 500);
    caller_decode_time(d, 540);
    EXPECT_TRUE(d.keys.empty());
    caller_decode_time(d, 541);
    ASSERT_FALSE(d.keys.empty());
    EXPECT_EQ(27, d.keys.front());
}

}  // namespace
