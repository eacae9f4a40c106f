#include "platform/watch_socket/watch_protocol.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

WatchMessage message(uint8_t type, const std::string& payload) {
    return WatchMessage{type, payload};
}

std::string run(int row, int col, const std::string& cells) {
    std::string r;
    r += static_cast<char>(row);
    r += static_cast<char>(col);
    r += static_cast<char>(cells.size() / 2);
    return r + cells;
}

const std::string kCursor = std::string("\x01\x01\x01", 3);

WatchScreen random_screen(std::mt19937& rng) {
    WatchScreen s;
    for (auto& row : s.cells)
        for (Cell& c : row) c = Cell{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
    s.x = 1 + static_cast<int>(rng() % 80);
    s.y = 1 + static_cast<int>(rng() % 25);
    s.cursor = rng() % 2;
    return s;
}

bool same_screen(const WatchScreen& a, const WatchScreen& b) {
    for (int y = 0; y < kScreenRows; ++y)
        for (int x = 0; x < kScreenColumns; ++x)
            if (a.cells[y][x].ch != b.cells[y][x].ch || a.cells[y][x].attr != b.cells[y][x].attr)
                return false;
    return a.x == b.x && a.y == b.y && a.cursor == b.cursor;
}

// Given screens changed in a few cells, in scattered cells and everywhere,
// we expect the changes applied to the old screen to give the new one.
TEST(WatchProtocol, ChangesRebuildTheNewScreen) {
    std::mt19937 rng(7);
    for (int changed : {1, 5, 40, 300, 2000}) {
        const WatchScreen before = random_screen(rng);
        WatchScreen now = before;
        for (int i = 0; i < changed; ++i)
            now.cells[rng() % 25][rng() % 80] =
                Cell{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
        now.x = 80;
        now.y = 25;
        const std::string bytes = watch_encode_changes(before, now);
        WatchDecoder d;
        watch_decoder_feed(d, bytes);
        WatchMessage m;
        ASSERT_EQ(WatchDecode::message, watch_decoder_next(d, m)) << changed;
        WatchScreen rebuilt = before;
        ASSERT_TRUE(watch_apply_screen(m, rebuilt)) << changed;
        EXPECT_TRUE(same_screen(now, rebuilt)) << changed;
        EXPECT_EQ(WatchDecode::need_more, watch_decoder_next(d, m));
    }
}

// Given no change at all, we expect nothing to be sent.
TEST(WatchProtocol, NoChangeSendsNothing) {
    WatchScreen s;
    EXPECT_EQ("", watch_encode_changes(s, s));
}

// Given a message that arrives a byte at a time, we expect it only once it
// is whole; an unknown type or an oversized length spoils the stream.
TEST(WatchProtocol, DecoderWaitsForWholeMessagesAndRejectsBadHeaders) {
    const std::string bytes = watch_encode_hello(WatchHello{kWatchVersion, WatchMode::attach});
    WatchDecoder d;
    WatchMessage m;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        watch_decoder_feed(d, bytes.substr(i, 1));
        EXPECT_EQ(WatchDecode::need_more, watch_decoder_next(d, m));
    }
    watch_decoder_feed(d, bytes.substr(bytes.size() - 1));
    ASSERT_EQ(WatchDecode::message, watch_decoder_next(d, m));
    WatchHello h;
    ASSERT_TRUE(watch_decode_hello(m, h));
    EXPECT_EQ(WatchMode::attach, h.mode);

    for (const std::string& bad :
         {std::string("Z\x00\x00", 3), std::string("k\x01\x21", 3), std::string("\x00", 1)}) {
        WatchDecoder b;
        watch_decoder_feed(b, bad);
        EXPECT_EQ(WatchDecode::bad, watch_decoder_next(b, m));
    }
}

// Given malformed screen messages, we expect each to be refused whole,
// leaving the screen as it was.
TEST(WatchProtocol, MalformedScreensAreRefusedWhole) {
    const std::string ok = run(1, 1, "A\x07");
    struct Case {
        const char* what;
        WatchMessage m;
    } cases[] = {
        {"no cursor", message(kWatchCells, "")},
        {"cursor column 0", message(kWatchCells, std::string("\x00\x01\x00", 3))},
        {"cursor row 26", message(kWatchCells, std::string("\x01\x1a\x00", 3))},
        {"unknown flag", message(kWatchCells, std::string("\x01\x01\x02", 3))},
        {"row 0", message(kWatchCells, kCursor + ok + run(0, 1, "B\x07"))},
        {"row 26", message(kWatchCells, kCursor + ok + run(26, 1, "B\x07"))},
        {"column 0", message(kWatchCells, kCursor + ok + run(1, 0, "B\x07"))},
        {"past column 80", message(kWatchCells, kCursor + ok +
                                                    run(1, 80,
                                                        "B\x07"
                                                        "C\x07"))},
        {"empty run", message(kWatchCells, kCursor + ok + std::string("\x01\x01\x00", 3))},
        {"cut run", message(kWatchCells, kCursor + ok + run(2, 1, "B\x07").substr(0, 4))},
        {"cut header", message(kWatchCells, kCursor + ok + "\x02")},
        {"short screen", message(kWatchScreen, kCursor + std::string(3999, 'x'))},
        {"long screen", message(kWatchScreen, kCursor + std::string(4001, 'x'))},
        {"keys as a screen", message(kWatchKeys, kCursor + ok)},
    };
    for (const Case& c : cases) {
        WatchScreen s;
        s.cells[0][0] = Cell{'Q', 0x1F};
        EXPECT_FALSE(watch_apply_screen(c.m, s)) << c.what;
        EXPECT_EQ('Q', s.cells[0][0].ch) << c.what << ": applied in part";
    }
}

// Given key messages, we expect 1 to 256 codes with every 0 followed by its
// scan code; long key runs are cut without parting an extended key.
TEST(WatchProtocol, KeysKeepExtendedKeysWhole) {
    std::string codes;
    struct Case {
        const char* what;
        std::string payload;
        bool ok;
    } cases[] = {
        {"a letter", "a", true},
        {"F7", std::string("\0\x41", 2), true},
        {"a lone 0 at the end", std::string("ab\0", 3), false},
        {"nothing", "", false},
        {"257 codes", std::string(257, 'x'), false},
        {"256 codes", std::string(256, 'x'), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ok, watch_decode_keys(message(kWatchKeys, c.payload), codes)) << c.what;

    const std::string many = std::string(255, 'x') + std::string("\0\x44", 2) + "yz";
    WatchDecoder d;
    watch_decoder_feed(d, watch_encode_keys(many));
    WatchMessage m;
    std::string got;
    while (watch_decoder_next(d, m) == WatchDecode::message) {
        ASSERT_TRUE(watch_decode_keys(m, codes));
        got += codes;
    }
    EXPECT_EQ(many, got);
}

// Given the status and end messages, we expect them back as they were;
// texts past 80 bytes are cut, and fields that do not fill the payload
// exactly are refused.
TEST(WatchProtocol, StatusAndEndRoundTrip) {
    WatchStatusInfo s{-3, 125, "JOHN SMITH", std::string(100, 'a')};
    WatchMessage m;
    WatchDecoder d;
    watch_decoder_feed(
        d, watch_encode_status(s) + watch_encode_end(WatchEndInfo{WatchEnd::eject, "bye"}));
    ASSERT_EQ(WatchDecode::message, watch_decoder_next(d, m));
    WatchStatusInfo back;
    ASSERT_TRUE(watch_decode_status(m, back));
    EXPECT_EQ(-3, back.minutes_left);
    EXPECT_EQ(125u, back.idle_seconds);
    EXPECT_EQ("JOHN SMITH", back.caller);
    EXPECT_EQ(std::string(80, 'a'), back.activity);
    m.payload += 'x';
    EXPECT_FALSE(watch_decode_status(m, back));
    ASSERT_EQ(WatchDecode::message, watch_decoder_next(d, m));
    WatchEndInfo e;
    ASSERT_TRUE(watch_decode_end(m, e));
    EXPECT_EQ(WatchEnd::eject, e.cause);
    EXPECT_EQ("bye", e.text);
    EXPECT_FALSE(watch_decode_end(message(kWatchEnd, std::string("\x63\x00", 2)), e))
        << "unknown cause";
}

// Given a hello of another version, we expect its version to be read (so
// the other side can say which it speaks) whatever follows.
TEST(WatchProtocol, OtherVersionsAreRecognised) {
    WatchHello h;
    ASSERT_TRUE(watch_decode_hello(message(kWatchHello, std::string("\x02\x09\x09\x09", 4)), h));
    EXPECT_EQ(2, h.version);
    EXPECT_FALSE(watch_decode_hello(message(kWatchHello, std::string("\x01\x03", 2)), h))
        << "mode 3";
    WatchDoorHello dh;
    ASSERT_TRUE(watch_decode_door_hello(message(kWatchDoorHello, std::string("\x07", 1)), dh));
    EXPECT_EQ(7, dh.version);
}

// The door's socket names, and the names toolwatch must pass over in a
// directory anyone may have put files into.
TEST(WatchProtocol, SocketNames) {
    EXPECT_EQ("Toolshac.watch.7.4242", watch_socket_name(7, 4242));
    struct NameCase {
        const char* name;
        bool taken;
        int node, pid;
    };
    const NameCase cases[] = {
        {"Toolshac.watch.7.4242", true, 7, 4242},     {"Toolshac.watch.255.1", true, 255, 1},
        {"Toolshac.watch.3.99.1", true, 3, 99},       {"Toolshac.watch.3.99.9", true, 3, 99},
        {"Toolshac.watch.3.99.10", false, 0, 0},      {"Toolshac.watch.3.99.0", false, 0, 0},
        {"Toolshac.watch.3.99.", false, 0, 0},        {"Toolshac.watch.3.99.1x", false, 0, 0},
        {"Toolshac.watch.0.99", false, 0, 0},         {"Toolshac.watch.256.99", false, 0, 0},
        {"Toolshac.watch.3.0", false, 0, 0},          {"Toolshac.watch.3", false, 0, 0},
        {"Toolshac.watch.3.1234567890", false, 0, 0}, {"Toolshac.watch.-3.99", false, 0, 0},
        {"toolshac.watch.3.99", false, 0, 0},         {"Toolshac.err", false, 0, 0},
    };
    for (const NameCase& c : cases) {
        int node = 0, pid = 0;
        EXPECT_EQ(c.taken, watch_parse_socket_name(c.name, node, pid)) << c.name;
        if (c.taken) {
            EXPECT_EQ(c.node, node) << c.name;
            EXPECT_EQ(c.pid, pid) << c.name;
        }
    }
}

}  // namespace
