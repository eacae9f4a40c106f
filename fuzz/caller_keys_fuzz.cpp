// Fuzz target: the caller's bytes to keys.  Each input byte is a byte of the
// line; a byte 0xFE is taken as 50 ms of quiet instead.  The decoder must
// never hold more than two keys, never give LF, NUL or DEL as a key (they
// are Enter, nothing and Backspace), and never leave an Escape waiting once
// a second has passed.
#include <cstdint>
#include <cstdlib>

#include "door/terminal/caller_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CallerKeyDecoder d;
    int64_t now = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFE) {
            now += 50;
            caller_decode_time(d, now);
        } else {
            caller_decode_byte(d, data[i], now);
        }
        if (d.keys.size() > 2) std::abort();
        while (!d.keys.empty()) {
            const uint8_t k = d.keys.front();
            d.keys.pop_front();
            if (k == 10 || k == 0 || k == 127) std::abort();
        }
    }
    caller_decode_time(d, now + 1000);
    if (d.state == CallerKeyDecoder::State::escape) std::abort();
    return 0;
}
