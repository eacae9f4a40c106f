// The telnet filter, the UTF-8 decoder and the line form of door bytes.
#include "platform/os/wire_filters.h"

#include <gtest/gtest.h>

namespace {

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

struct TelnetCase {
    const char* what;
    std::string from_peer;
    std::string data;
    std::string reply;
};

std::string run_telnet(TelnetFilter& t, const std::string& in, std::string& reply) {
    std::string data;
    for (char c : in) {
        const int d = telnet_input(t, static_cast<uint8_t>(c), reply);
        if (d >= 0) data += static_cast<char>(d);
    }
    return data;
}

// Given each kind of telnet command amid data, we expect it taken out and
// the right answer, and the data around it intact.
TEST(TelnetFilter, Commands) {
    const TelnetCase cases[] = {
        {"IAC IAC is a data FFh", bytes({'a', 255, 255, 'b'}), bytes({'a', 255, 'b'}), ""},
        {"DO ECHO: we will", bytes({'1', 255, 253, 1, '2'}), "12", bytes({255, 251, 1})},
        {"DO SGA: we will", bytes({255, 253, 3}), "", bytes({255, 251, 3})},
        {"DO TTYPE: we won't", bytes({255, 253, 24, 'x'}), "x", bytes({255, 252, 24})},
        {"WILL NAWS: don't", bytes({255, 251, 31}), "", bytes({255, 254, 31})},
        {"WILL SGA: do", bytes({255, 251, 3}), "", bytes({255, 253, 3})},
        {"WONT ECHO when off: silence", bytes({255, 252, 1}), "", ""},
        {"DONT ECHO when off: silence", bytes({255, 254, 1}), "", ""},
        {"SB ... SE skipped, IAC IAC inside",
         bytes({'<', 255, 250, 24, 0, 'x', 255, 255, 'y', 255, 240, '>'}), "<>", ""},
        {"NOP and AYT ignored", bytes({'a', 255, 241, 'b', 255, 246, 'c'}), "abc", ""},
        {"CR LF and CR NUL are one CR", bytes({'y', 13, 10, 'n', 13, 0, 'q', 13, 'z'}),
         bytes({'y', 13, 'n', 13, 'q', 13, 'z'}), ""},
    };
    for (const TelnetCase& c : cases) {
        TelnetFilter t;
        std::string reply;
        EXPECT_EQ(c.data, run_telnet(t, c.from_peer, reply)) << c.what;
        EXPECT_EQ(c.reply, reply) << c.what;
    }
}

// Given a request repeated, we expect one answer only (no argument loop),
// and a later DONT to be acknowledged once.
TEST(TelnetFilter, AnswersOnlyChanges) {
    TelnetFilter t;
    std::string reply;
    run_telnet(t, bytes({255, 253, 1, 255, 253, 1}), reply);
    EXPECT_EQ(bytes({255, 251, 1}), reply);
    reply.clear();
    run_telnet(t, bytes({255, 254, 1, 255, 254, 1}), reply);
    EXPECT_EQ(bytes({255, 252, 1}), reply);
    EXPECT_TRUE(t.seen_command);
}

// A negotiation: the door's own requests first (ECHO and SGA offered, SGA
// asked of the peer, as a telnet line behind a pty starts), then the peer's
// commands, and the answers the door owes.
struct NegotiationCase {
    const char* what;
    bool door_asked_first;
    std::string from_peer;
    std::string reply;
};

constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251;
constexpr int ECHO = 1, SGA = 3, TTYPE = 24;

const NegotiationCase kNegotiations[] = {
    {"the peer agrees to all three: no answer", true,
     bytes({IAC, DO, ECHO, IAC, DO, SGA, IAC, WILL, SGA}), ""},
    {"the peer refuses our echo: no answer", true, bytes({IAC, DONT, ECHO}), ""},
    {"the peer refuses its SGA: no answer", true, bytes({IAC, WONT, SGA}), ""},
    {"refused, then asked for after all: agreed once", true,
     bytes({IAC, DONT, ECHO, IAC, DO, ECHO, IAC, DO, ECHO}), bytes({IAC, WILL, ECHO})},
    {"agreed, then switched off: acknowledged once", true,
     bytes({IAC, DO, ECHO, IAC, DONT, ECHO, IAC, DONT, ECHO}), bytes({IAC, WONT, ECHO})},
    {"DONT for what is off: no answer", false, bytes({IAC, DONT, ECHO, IAC, DONT, TTYPE}), ""},
    {"WONT for what is off: no answer", false, bytes({IAC, WONT, SGA, IAC, WONT, TTYPE}), ""},
    {"an option the door does not do: refused", false, bytes({IAC, DO, TTYPE}),
     bytes({IAC, WONT, TTYPE})},
    {"an option the door does not take: refused", false, bytes({IAC, WILL, TTYPE}),
     bytes({IAC, DONT, TTYPE})},
    {"the peer offers SGA unasked: taken", false, bytes({IAC, WILL, SGA, IAC, WILL, SGA}),
     bytes({IAC, DO, SGA})},
    {"each real change answered", false, bytes({IAC, DO, ECHO, IAC, DONT, ECHO, IAC, DO, ECHO}),
     bytes({IAC, WILL, ECHO, IAC, WONT, ECHO, IAC, WILL, ECHO})},
};

void PrintTo(const NegotiationCase& c, std::ostream* os) {
    *os << c.what;
}

class Negotiation : public testing::TestWithParam<NegotiationCase> {};

// Given the door's requests (or none) and the peer's commands, we expect
// exactly the answers owed: none to an answer of ours, none to a request
// that changes nothing.
TEST_P(Negotiation, AnswersOnlyWhatChanges) {
    const NegotiationCase& c = GetParam();
    TelnetFilter t;
    std::string ours;
    if (c.door_asked_first) {
        telnet_offer(t, ECHO, ours);
        telnet_offer(t, SGA, ours);
        telnet_ask_peer(t, SGA, ours);
        telnet_offer(t, ECHO, ours);  // asked already: not again
        EXPECT_EQ(bytes({IAC, WILL, ECHO, IAC, WILL, SGA, IAC, DO, SGA}), ours);
    }
    std::string reply;
    EXPECT_EQ("", run_telnet(t, c.from_peer, reply));
    EXPECT_EQ(c.reply, reply);
}

INSTANTIATE_TEST_SUITE_P(Telnet, Negotiation, testing::ValuesIn(kNegotiations));

// Given a command split across reads, we expect the filter to carry on.
TEST(TelnetFilter, SplitAcrossReads) {
    TelnetFilter t;
    std::string reply;
    EXPECT_EQ("a", run_telnet(t, bytes({'a', 255}), reply));
    EXPECT_EQ("", run_telnet(t, bytes({253}), reply));
    EXPECT_EQ("b", run_telnet(t, bytes({1, 'b'}), reply));
    EXPECT_EQ(bytes({255, 251, 1}), reply);
}

std::string decode(Utf8Decoder& d, const std::string& in) {
    std::string out;
    for (char c : in) utf8_input(d, static_cast<uint8_t>(c), out);
    return out;
}

// Given UTF-8 from the caller, we expect CP437: glyphs found, '?' for
// what CP437 lacks and for broken sequences, ASCII and ESC untouched.
TEST(Utf8Decoder, IntoCp437) {
    struct Case {
        const char* in;
        std::string out;
    };
    const Case cases[] = {
        {"abc\x1b[A", "abc\x1b[A"},
        {"é", bytes({0x82})},
        {"█▒", bytes({0xDB, 0xB1})},
        {"♥", bytes({3})},
        {"€", "?"},
        {"😀x", "?x"},
        {"\xC3x", "?x"},
        {"\x80y", "?y"},
        {"\xFFz", "?z"},
    };
    for (const Case& c : cases) {
        Utf8Decoder d;
        EXPECT_EQ(c.out, decode(d, c.in)) << c.in;
    }
    Utf8Decoder d;
    EXPECT_EQ("", decode(d, "\xE2\x96"));
    EXPECT_EQ(bytes({0xDB}), decode(d, "\x88")) << "█ split across reads";
}

// Given door bytes, we expect UTF-8 glyphs for everything but the terminal
// controls, and FFh doubled on a telnet line.
TEST(LineForm, Utf8AndTelnet) {
    std::string out;
    for (char c : std::string("\x1b[1;31m\r\n\b\a\x03\x04\xDB"))
        line_form(static_cast<uint8_t>(c), true, false, out);
    EXPECT_EQ("\x1b[1;31m\r\n\b\a♥♦█", out);
    out.clear();
    for (int b : {0xFF, int('a'), 0x03}) line_form(static_cast<uint8_t>(b), false, true, out);
    EXPECT_EQ(bytes({255, 255, 'a', 3}), out);
    out.clear();
    line_form(0xFF, true, true, out);
    EXPECT_EQ("\xC2\xA0", out) << "UTF-8 never holds an FFh to double";
}

}  // namespace
