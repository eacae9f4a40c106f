// Fuzz target: the watch protocol's decoders, as the door and toolwatch run
// them on what arrives on the socket.  The input is a byte stream cut into
// messages; every message goes through every decoder, and screen messages
// are applied to a screen.  A message refused must leave the screen as it
// was; one applied must leave the cursor on the screen, and the screen must
// survive being sent whole and read back.
#include <cstdlib>
#include <cstring>

#include "platform/watch_socket/watch_protocol.h"

namespace {

bool same(const WatchScreen& a, const WatchScreen& b) {
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0 && a.x == b.x && a.y == b.y &&
           a.cursor == b.cursor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WatchDecoder d;
    // Fed in two parts, as reads from a socket would cut it.
    const std::size_t half = size / 2;
    watch_decoder_feed(d, std::string_view(reinterpret_cast<const char*>(data), half));
    static WatchScreen screen;
    screen = WatchScreen{};
    WatchMessage m;
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            watch_decoder_feed(
                d, std::string_view(reinterpret_cast<const char*>(data) + half, size - half));
        for (;;) {
            const WatchDecode r = watch_decoder_next(d, m);
            if (r != WatchDecode::message) break;
            if (m.payload.size() > kWatchMaxPayload) std::abort();
            WatchDoorHello dh;
            WatchStatusInfo st;
            WatchHello h;
            WatchEndInfo e;
            std::string keys;
            watch_decode_door_hello(m, dh);
            if (watch_decode_status(m, st) &&
                (st.caller.size() > kWatchMaxText || st.activity.size() > kWatchMaxText))
                std::abort();
            watch_decode_hello(m, h);
            if (watch_decode_end(m, e) && e.text.size() > kWatchMaxText) std::abort();
            if (watch_decode_keys(m, keys)) {
                if (keys.empty() || keys.size() > kWatchMaxKeys) std::abort();
                for (std::size_t i = 0; i < keys.size(); ++i)
                    if (keys[i] == '\0' && ++i >= keys.size()) std::abort();
            }
            const WatchScreen before = screen;
            if (!watch_apply_screen(m, screen)) {
                if (!same(before, screen)) std::abort();
                continue;
            }
            if (screen.x < 1 || screen.x > kScreenColumns || screen.y < 1 || screen.y > kScreenRows)
                std::abort();
            // The changes from `before` rebuild the screen.
            WatchDecoder again;
            watch_decoder_feed(again, watch_encode_changes(before, screen));
            WatchScreen rebuilt = before;
            WatchMessage c;
            while (watch_decoder_next(again, c) == WatchDecode::message)
                if (!watch_apply_screen(c, rebuilt)) std::abort();
            if (!same(rebuilt, screen)) std::abort();
        }
    }
    return 0;
}
