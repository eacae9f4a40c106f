// The PC keyboard: a key-waiting test and a read that delivers extended keys
// as 0 followed by their scan code.  On Linux the keys come from the sysop's
// terminal in raw mode, their escape sequences decoded at this edge; tests
// put keys in a scripted queue instead.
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

bool keyboard_key_waiting();
// The next code: a character, or 0 then the scan code of an extended key.
// Waits when none is there.
uint8_t keyboard_read_key();

// The keyboard's source.
void keyboard_use_terminal();  // the console's terminal (the default)
void keyboard_use_none();      // no keyboard at all
void keyboard_use_script();    // keys only from keyboard_script_push; a fresh keyboard
void keyboard_script_push(std::string_view codes);
void keyboard_script_clear();
bool keyboard_script_empty();
// Whether keys can come at all: a script, or the console's terminal open on
// a terminal device (opened here when it can be).
bool keyboard_present();
// When a lone Escape waiting to be told from a sequence's start becomes the
// Escape key (monotonic ms), -1 when none waits.
int64_t keyboard_escape_deadline();
// How long a lone Escape waits for the rest of a sequence.
inline constexpr int kLoneEscapeMs = 40;
