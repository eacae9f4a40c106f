// Terminal escape sequences to PC key codes.
#include "platform/os/key_decoder.h"

#include <string>

#include "platform/core/clock.h"

namespace {

struct Sequence {
    std::string_view bytes;  // after ESC
    uint8_t scan;
};

// Escape sequences of xterm, VT220/screen and the Linux console.
constexpr Sequence kSequences[] = {
    {"OP", 59},   {"OQ", 60},   {"OR", 61},   {"OS", 62},   {"[11~", 59}, {"[12~", 60},
    {"[13~", 61}, {"[14~", 62}, {"[15~", 63}, {"[17~", 64}, {"[18~", 65}, {"[19~", 66},
    {"[20~", 67}, {"[21~", 68}, {"[[A", 59},  {"[[B", 60},  {"[[C", 61},  {"[[D", 62},
    {"[[E", 63},  {"[A", 72},   {"[B", 80},   {"[C", 77},   {"[D", 75},   {"OA", 72},
    {"OB", 80},   {"OC", 77},   {"OD", 75},   {"[H", 71},   {"[F", 79},   {"OH", 71},
    {"OF", 79},   {"[1~", 71},  {"[7~", 71},  {"[4~", 79},  {"[8~", 79},  {"[2~", 82},
    {"[3~", 83},  {"[5~", 73},  {"[6~", 81},
};

// Length of a complete escape sequence at the front of `p` (after ESC), 0
// while it may still grow.  CSI ends with a byte 0x40-0x7E; SS3 with the next.
std::size_t sequence_length(const std::deque<uint8_t>& p) {
    if (p.size() < 2) return 0;
    const uint8_t intro = p[1];
    if (intro == 'O') return p.size() >= 3 ? 3 : 0;
    if (intro != '[') return 1;  // ESC + something else: a lone ESC
    std::size_t i = 2;
    if (p.size() > 2 && p[2] == '[') {  // Linux console F1-F5: ESC [ [ letter
        return p.size() >= 4 ? 4 : 0;
    }
    for (; i < p.size(); ++i)
        if (p[i] >= 0x40 && p[i] <= 0x7E) return i + 1;
    return i > 16 ? p.size() : 0;  // runaway sequence: drop it
}

// Scan code of a sequence, ignoring modifier parameters (ESC [ 1 ; 5 P).
uint8_t scan_of(std::string body) {
    const std::size_t semi = body.find(';');
    if (semi != std::string::npos && body.size() >= 2) {
        const char final = body.back();
        std::string head = body.substr(0, semi);
        body = head == "[1" ? std::string("[") + final : head + final;
        if (final != '~' && body == std::string("[") + final && (final >= 'P' && final <= 'S'))
            body = std::string("O") + final;
    }
    for (const Sequence& s : kSequences)
        if (s.bytes == body) return s.scan;
    return 0;
}

}  // namespace

void decoder_feed(KeyDecoder& d, std::string_view bytes) {
    for (char c : bytes) d.pending.push_back(static_cast<uint8_t>(c));
}

void decoder_decode(KeyDecoder& d, bool escape_timed_out) {
    while (!d.pending.empty()) {
        const uint8_t b = d.pending.front();
        if (b != 27) {
            d.pending.pop_front();
            if (b == 127) {
                d.keys.push_back(8);  // Backspace as the PC gives it
            } else if (b == 10) {
                d.keys.push_back(13);  // Enter on a terminal without CR
            } else {
                d.keys.push_back(b);
            }
            continue;
        }
        if (d.pending.size() == 1) {
            if (!escape_timed_out) {
                if (d.escape_since < 0) d.escape_since = clock_monotonic_ms();
                return;
            }
            d.pending.pop_front();
            d.keys.push_back(27);
            d.escape_since = -1;
            continue;
        }
        std::size_t len = sequence_length(d.pending);
        if (len == 0) {
            if (!escape_timed_out) {
                if (d.escape_since < 0) d.escape_since = clock_monotonic_ms();
                return;
            }
            len = d.pending.size();  // a cut-off sequence: drop what arrived
        }
        d.escape_since = -1;
        if (len == 1) {  // ESC followed by an ordinary key
            d.pending.pop_front();
            d.keys.push_back(27);
            continue;
        }
        std::string body;
        for (std::size_t i = 1; i < len; ++i) body += static_cast<char>(d.pending[i]);
        d.pending.erase(d.pending.begin(), d.pending.begin() + static_cast<long>(len));
        const uint8_t scan = scan_of(body);
        if (scan != 0) {
            d.keys.push_back(0);
            d.keys.push_back(scan);
        }
    }
}
