// The sysop terminal's escape sequences turned into PC key codes: a
// character, or 0 followed by the scan code of an extended key.  Shared by
// the door's keyboard and toolwatch, which sends the sysop's keys to a door
// as the door's keyboard would give them.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

// PC scan codes of the extended keys the decoder knows.
enum ScanCode : uint8_t {
    kScanF1 = 59,  // F1..F10 are 59..68
    kScanHome = 71,
    kScanUp = 72,
    kScanPgUp = 73,
    kScanLeft = 75,
    kScanRight = 77,
    kScanEnd = 79,
    kScanDown = 80,
    kScanPgDn = 81,
    kScanIns = 82,
    kScanDel = 83,
};

// Turns terminal input bytes into PC key codes.  An escape sequence it does
// not know is dropped whole.
struct KeyDecoder {
    std::deque<uint8_t> pending;  // raw bytes not yet decoded
    std::deque<uint8_t> keys;     // decoded PC codes
    int64_t escape_since = -1;    // when a lone ESC started waiting (ms)
};

void decoder_feed(KeyDecoder& d, std::string_view bytes);
// Decodes what can be decoded.  `escape_timed_out` lets a lone ESC through.
void decoder_decode(KeyDecoder& d, bool escape_timed_out);

// How long a lone Escape waits for the rest of a sequence.
inline constexpr int kLoneEscapeMs = 40;
