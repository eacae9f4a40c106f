// The caller's keys: the bytes of the caller's line turned into the keys the
// game reads.  Today's terminals send a cursor or function key as an escape
// sequence (ESC [ A, ESC O P, ESC [ 1 8 ~, ESC [ 1 ; 5 C ...); the game has
// no such keys, so a whole sequence is dropped and none of its letters or
// digits ever reaches a prompt.  Enter arrives as CR, CR LF, CR NUL or a
// lone LF: each is one Enter (13).  DEL (127), what the Backspace key of
// most terminals sends, is Backspace (8).  A lone Escape is the Escape key
// once nothing has followed it for kCallerLoneEscapeMs.
//
// The decoder is a plain record fed one byte at a time; it stores no
// sequence bytes, so whatever the caller sends costs no memory, and a
// sequence longer than kCallerSequenceLimit ends there (what follows is
// typing again).
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

inline constexpr int kCallerLoneEscapeMs = 40;
inline constexpr int kCallerSequenceLimit = 32;

struct CallerKeyDecoder {
    enum class State : uint8_t { text, escape, csi, csi_bracket, ss3 } state = State::text;
    bool after_cr = false;      // the byte before was CR: an LF or NUL now is part of it
    int sequence_bytes = 0;     // bytes of the sequence so far, after its introducer
    int64_t escape_since = -1;  // when the ESC that may be lone arrived (monotonic ms)
    std::deque<uint8_t> keys;   // decoded keys, at most two at a time
};

// Feeds one byte of the caller's line that arrived at `now_ms`.
void caller_decode_byte(CallerKeyDecoder& d, uint8_t byte, int64_t now_ms);
// A lone ESC that has waited its time becomes the Escape key.
void caller_decode_time(CallerKeyDecoder& d, int64_t now_ms);

// ---- the decoder between the remote link and the key wait -------------

void caller_keys_reset();
// True when a decoded key is ready; takes bytes from the link as needed.
bool caller_key_waiting();
// The next decoded key, 0 when none is ready.
uint8_t caller_read_key();
// When a lone Escape waiting now becomes the Escape key (monotonic ms), -1
// when none waits.
int64_t caller_escape_deadline();
// Bytes the caller sent that start-up took off the line but did not use (the
// RIP probe): they are read before anything newer.
void caller_keys_type_ahead(std::string_view bytes);
