// The caller's bytes to keys: escape sequences dropped whole, the forms of
// Enter made one, DEL made Backspace.
#include "door/terminal/caller_keys.h"

#include "door/serial/link.h"
#include "door/terminal/keys.h"
#include "platform/core/clock.h"

namespace {

constexpr uint8_t kCr = 13, kLf = 10, kNul = 0, kDel = 127;

using State = CallerKeyDecoder::State;

// A byte of ordinary typing.
void text_byte(CallerKeyDecoder& d, uint8_t b, int64_t now_ms) {
    const bool after_cr = d.after_cr;
    d.after_cr = false;
    switch (b) {
        case key::kEscape:
            d.state = State::escape;
            d.escape_since = now_ms;
            return;
        case kCr:
            d.keys.push_back(key::kEnter);
            d.after_cr = true;
            return;
        case kLf:
            // The second half of CR LF, or a terminal that ends lines with LF alone.
            if (!after_cr) d.keys.push_back(key::kEnter);
            return;
        case kNul:
            return;  // the pad of CR NUL; on its own no key either
        case kDel:
            d.keys.push_back(key::kBackspace);
            return;
        default:
            d.keys.push_back(b);
    }
}

void start_sequence(CallerKeyDecoder& d, State state) {
    d.state = state;
    d.sequence_bytes = 0;
    d.escape_since = -1;
}

// A byte that cannot belong to the sequence ends it (the part that came is
// dropped) and is typing again.
void break_off(CallerKeyDecoder& d, uint8_t b, int64_t now_ms) {
    d.state = State::text;
    text_byte(d, b, now_ms);
}

// Parameters and intermediates of a sequence: at most the limit of them;
// the byte beyond it is typing again.
void sequence_middle(CallerKeyDecoder& d, uint8_t b, int64_t now_ms) {
    if (++d.sequence_bytes > kCallerSequenceLimit) break_off(d, b, now_ms);
}

bool is_final(uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}

}  // namespace

void caller_decode_byte(CallerKeyDecoder& d, uint8_t b, int64_t now_ms) {
    switch (d.state) {
        case State::text:
            text_byte(d, b, now_ms);
            return;
        case State::escape:
            if (b == '[') return start_sequence(d, State::csi);
            if (b == 'O') return start_sequence(d, State::ss3);
            // ESC before anything else: the Escape key, then that byte.
            d.keys.push_back(key::kEscape);
            d.escape_since = -1;
            return break_off(d, b, now_ms);
        case State::csi:
            // ESC [ [ A .. ESC [ [ E: the Linux console's F1-F5.
            if (b == '[' && d.sequence_bytes == 0) return start_sequence(d, State::csi_bracket);
            if (is_final(b)) {
                d.state = State::text;
            } else if (b >= 0x20 && b <= 0x3F) {
                sequence_middle(d, b, now_ms);
            } else {
                break_off(d, b, now_ms);
            }
            return;
        case State::csi_bracket:
            if (is_final(b))
                d.state = State::text;
            else
                break_off(d, b, now_ms);
            return;
        case State::ss3:
            // ESC O P, and the modified forms of older xterms (ESC O 5 P).
            if (b >= 0x30 && b <= 0x3F)
                sequence_middle(d, b, now_ms);
            else if (b >= 0x20 && b <= 0x7E)
                d.state = State::text;
            else
                break_off(d, b, now_ms);
            return;
    }
}

void caller_decode_time(CallerKeyDecoder& d, int64_t now_ms) {
    if (d.state != State::escape || d.escape_since < 0) return;
    if (now_ms <= d.escape_since + kCallerLoneEscapeMs) return;
    d.keys.push_back(key::kEscape);
    d.state = State::text;
    d.escape_since = -1;
}

namespace {

struct CallerKeys {
    CallerKeyDecoder decoder;
    std::deque<uint8_t> typed_ahead;  // bytes start-up took off the line
};

CallerKeys caller;

// Decodes until a key is ready or the line has nothing more.  Bytes that
// have arrived are decoded before a waiting ESC is timed out: what came
// behind it may be the rest of its sequence.
void decode_what_arrived() {
    const int64_t now = clock_monotonic_ms();
    CallerKeyDecoder& d = caller.decoder;
    while (d.keys.empty()) {
        if (!caller.typed_ahead.empty()) {
            const uint8_t b = caller.typed_ahead.front();
            caller.typed_ahead.pop_front();
            caller_decode_byte(d, b, now);
        } else if (link_byte_waiting()) {
            caller_decode_byte(d, link_receive(), now);
        } else {
            break;
        }
    }
    if (d.keys.empty()) caller_decode_time(d, now);
}

}  // namespace

void caller_keys_reset() {
    caller = CallerKeys{};
}

bool caller_key_waiting() {
    if (caller.decoder.keys.empty()) decode_what_arrived();
    return !caller.decoder.keys.empty();
}

uint8_t caller_read_key() {
    if (!caller_key_waiting()) return 0;
    const uint8_t k = caller.decoder.keys.front();
    caller.decoder.keys.pop_front();
    return k;
}

int64_t caller_escape_deadline() {
    const CallerKeyDecoder& d = caller.decoder;
    if (d.state != State::escape || d.escape_since < 0) return -1;
    // The clock's millisecond may be up to one late: the full wait has
    // passed one millisecond after the limit.
    return d.escape_since + kCallerLoneEscapeMs + 1;
}

void caller_keys_type_ahead(std::string_view bytes) {
    for (char c : bytes) caller.typed_ahead.push_back(static_cast<uint8_t>(c));
}
