// The watch protocol's encoders and decoders.
#include "platform/watch_socket/watch_protocol.h"

#include <cstring>

namespace {

constexpr std::size_t kCursorBytes = 3;  // x, y, flags (bit 0: cursor shown)
// Each cell takes two bytes, character then attribute, row by row without any separator.
constexpr std::size_t kScreenBytes = kCursorBytes + 2 * kScreenRows * kScreenColumns;
constexpr std::size_t kRunHeader = 3;  // row, column, count

// Two runs closer than this are sent as one, repeating the cells between.
constexpr int kRunJoinGap = 3;

// A new message type must be added here too, or watch_decoder_next reports the stream as bad.
bool known_type(uint8_t t) {
    switch (t) {
        case kWatchDoorHello:
        case kWatchStatus:
        case kWatchScreen:
        case kWatchCells:
        case kWatchEnd:
        case kWatchHello:
        case kWatchKeys:
            return true;
        default:
            return false;
    }
}

// Low byte first: 0x1234 is written as 34 12, the order get16 reads.
void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Longer text is cut to kWatchMaxText bytes rather than refused, since get_text rejects a greater
// length. The length travels in one byte, so that limit must not pass 255.
void put_text(std::string& out, std::string_view text) {
    if (text.size() > kWatchMaxText) text = text.substr(0, kWatchMaxText);
    out += static_cast<char>(text.size());
    out.append(text);
}

// The cast keeps a byte from 80h up from turning negative where char is signed. Nothing checks the
// index here: callers test the size first.
uint8_t byte_at(const std::string& p, std::size_t i) {
    return static_cast<uint8_t>(p[i]);
}

uint16_t get16(const std::string& p, std::size_t i) {
    return static_cast<uint16_t>(byte_at(p, i) | byte_at(p, i + 1) << 8);
}

uint32_t get32(const std::string& p, std::size_t i) {
    uint32_t v = 0;
    // Starts at the highest byte, so 78 56 34 12 gives 0x12345678.
    for (int k = 3; k >= 0; --k) v = v << 8 | byte_at(p, i + static_cast<std::size_t>(k));
    return v;
}

// Reads a length-prefixed text at `at`, moving `at` past it.
bool get_text(const std::string& p, std::size_t& at, std::string& out) {
    if (at >= p.size()) return false;
    const std::size_t n = byte_at(p, at);
    // A text may end exactly at the end of the payload: with `at` 6 and 8 bytes in all, a length
    // of 1 passes and 2 fails. A failure leaves `at` and `out` as they were.
    if (n > kWatchMaxText || at + 1 + n > p.size()) return false;
    out = p.substr(at + 1, n);
    at += 1 + n;
    return true;
}

void put_cursor(std::string& out, const WatchScreen& s) {
    out += static_cast<char>(s.x);
    out += static_cast<char>(s.y);
    out += static_cast<char>(s.cursor ? 1 : 0);
}

// The outputs may be written even when the result is false, so watch_apply_screen passes locals. A
// flag bit other than bit 0 makes the message invalid.
bool get_cursor(const std::string& p, int& x, int& y, bool& cursor) {
    if (p.size() < kCursorBytes) return false;
    x = byte_at(p, 0);
    y = byte_at(p, 1);
    const uint8_t flags = byte_at(p, 2);
    cursor = (flags & 1) != 0;
    return x >= 1 && x <= kScreenColumns && y >= 1 && y <= kScreenRows && (flags & ~1) == 0;
}

bool same(const Cell& a, const Cell& b) {
    return a.ch == b.ch && a.attr == b.attr;
}

// Takes zero-based columns, both inclusive, and sends one-based positions: row 2, columns 4 to 5
// go out as 3, 5, 2 and then four bytes of cells.
void put_run(std::string& out, const WatchScreen& now, int row, int first, int last) {
    out += static_cast<char>(row + 1);
    out += static_cast<char>(first + 1);
    out += static_cast<char>(last - first + 1);
    for (int col = first; col <= last; ++col) {
        out += static_cast<char>(now.cells[row][col].ch);
        out += static_cast<char>(now.cells[row][col].attr);
    }
}

}  // namespace

std::string_view watch_end_words(WatchEnd cause) {
    switch (cause) {
        case WatchEnd::caller_quit:
            return "the caller quit";
        case WatchEnd::time_up:
            return "the caller's time was up";
        case WatchEnd::idle_timeout:
            return "idle time-out";
        case WatchEnd::hang_up:
            return "the caller hung up";
        case WatchEnd::eject:
            return "the sysop ejected the caller";
        case WatchEnd::signal:
            return "the door was stopped by a signal";
        case WatchEnd::error:
            return "the door stopped on an error";
        case WatchEnd::refused:
            return "this user may not watch the node";
        case WatchEnd::bad_version:
            return "the door speaks another protocol version";
        case WatchEnd::bad_message:
            return "the door took a message for malformed";
        case WatchEnd::too_many:
            return "too many watchers on this node";
        case WatchEnd::none:
            break;
    }
    // Reached for `none` and for a value outside the enumeration.
    return "the door ended";
}

// The bytes may be cut anywhere, even inside a header. After feeding, call watch_decoder_next
// until it stops returning a message, as one feed can complete several.
void watch_decoder_feed(WatchDecoder& d, std::string_view bytes) {
    d.buffer.append(bytes);
}

// Judges the type from the first byte alone, without waiting for the rest of the header. A bad
// result removes nothing from the buffer, so later calls on it stay bad; `m` is written only for a
// complete message.
WatchDecode watch_decoder_next(WatchDecoder& d, WatchMessage& m) {
    if (d.buffer.empty()) return WatchDecode::need_more;
    if (!known_type(byte_at(d.buffer, 0))) return WatchDecode::bad;
    if (d.buffer.size() < kWatchHeaderSize) return WatchDecode::need_more;
    const std::size_t length = get16(d.buffer, 1);
    // Tested before waiting for the payload, so an excessive length is refused at once instead of
    // letting the buffer grow towards it.
    if (length > kWatchMaxPayload) return WatchDecode::bad;
    if (d.buffer.size() < kWatchHeaderSize + length) return WatchDecode::need_more;
    m.type = byte_at(d.buffer, 0);
    m.payload = d.buffer.substr(kWatchHeaderSize, length);
    // Whatever follows this message stays as the start of the next one.
    d.buffer.erase(0, kWatchHeaderSize + length);
    return WatchDecode::message;
}

// The payload must already be within kWatchMaxPayload: the size is not checked here, and the
// header holds only 16 bits of it.
std::string watch_encode(uint8_t type, std::string_view payload) {
    std::string out;
    out += static_cast<char>(type);
    put16(out, static_cast<uint16_t>(payload.size()));
    out.append(payload);
    return out;
}

std::string watch_encode_door_hello(const WatchDoorHello& h) {
    std::string p;
    p += static_cast<char>(h.version);
    p += static_cast<char>(h.node);
    put32(p, h.pid);
    return watch_encode(kWatchDoorHello, p);
}

std::string watch_encode_status(const WatchStatusInfo& s) {
    std::string p;
    // A negative value travels as two's complement: -1 goes out as FF FF, and the decoder's
    // int16_t cast makes it -1 again.
    put16(p, static_cast<uint16_t>(s.minutes_left));
    put32(p, s.idle_seconds);
    put_text(p, s.caller);
    put_text(p, s.activity);
    return watch_encode(kWatchStatus, p);
}

std::string watch_encode_hello(const WatchHello& h) {
    std::string p;
    p += static_cast<char>(h.version);
    p += static_cast<char>(h.mode);
    return watch_encode(kWatchHello, p);
}

std::string watch_encode_end(const WatchEndInfo& e) {
    std::string p;
    p += static_cast<char>(e.cause);
    put_text(p, e.text);
    return watch_encode(kWatchEnd, p);
}

// Splits the codes over as many messages as they need; no codes give an empty string. With a limit
// of 4, the codes a, b, c, 0, H would go as abc and then 0, H.
std::string watch_encode_keys(std::string_view codes) {
    std::string out;
    while (!codes.empty()) {
        std::size_t n = std::min(codes.size(), kWatchMaxKeys);
        // An extended key's 0 and scan code travel in one message.
        if (n < codes.size() && codes[n - 1] == '\0') --n;
        // Only a limit of one code could bring n to 0; without this step the loop would then never
        // advance.
        if (n == 0) n = std::min<std::size_t>(codes.size(), 2);
        out += watch_encode(kWatchKeys, codes.substr(0, n));
        codes.remove_prefix(n);
    }
    return out;
}

std::string watch_encode_screen(const WatchScreen& s) {
    std::string p;
    p.reserve(kScreenBytes);
    put_cursor(p, s);
    for (int row = 0; row < kScreenRows; ++row)
        for (int col = 0; col < kScreenColumns; ++col) {
            p += static_cast<char>(s.cells[row][col].ch);
            p += static_cast<char>(s.cells[row][col].attr);
        }
    return watch_encode(kWatchScreen, p);
}

// The result only makes sense to a receiver whose screen equals `before`, since cells outside the
// runs are not mentioned. An empty string means nothing changed and there is no message to send.
std::string watch_encode_changes(const WatchScreen& before, const WatchScreen& now) {
    std::string p;
    put_cursor(p, now);
    bool any = before.x != now.x || before.y != now.y || before.cursor != now.cursor;
    for (int row = 0; row < kScreenRows; ++row) {
        int first = -1, last = -1;
        for (int col = 0; col < kScreenColumns; ++col) {
            if (same(before.cells[row][col], now.cells[row][col])) continue;
            // `last` is the latest changed column, so changes at columns 4 and 7 share one run of
            // four cells, while changes at 4 and 8 make two runs.
            if (first >= 0 && col - last > kRunJoinGap) {
                put_run(p, now, row, first, last);
                first = -1;
            }
            if (first < 0) first = col;
            last = col;
        }
        // Closes the row's open run, as a run cannot continue on the next row.
        if (first >= 0) put_run(p, now, row, first, last);
    }
    // The cursor bytes are always in the payload, so only a size beyond them shows that a cell
    // changed. A cursor move alone still sends a message.
    any = any || p.size() > kCursorBytes;
    // A whole changed screen in runs can pass the payload limit: send it whole.
    if (p.size() > kWatchMaxPayload) return watch_encode_screen(now);
    return any ? watch_encode(kWatchCells, p) : std::string();
}

bool watch_decode_door_hello(const WatchMessage& m, WatchDoorHello& h) {
    // A later version may add fields: only the version byte is read then.
    if (m.type != kWatchDoorHello || m.payload.empty()) return false;
    h.version = byte_at(m.payload, 0);
    // True here means only that the version was read; node and pid keep their old values, so the
    // caller must compare the version before using them.
    if (h.version != kWatchVersion) return true;
    if (m.payload.size() != 6) return false;
    h.node = byte_at(m.payload, 1);
    h.pid = get32(m.payload, 2);
    return true;
}

bool watch_decode_status(const WatchMessage& m, WatchStatusInfo& s) {
    // Eight bytes is the least possible: two for the minutes, four for the idle time and one
    // length byte for each text, both empty.
    if (m.type != kWatchStatus || m.payload.size() < 8) return false;
    WatchStatusInfo t;
    t.minutes_left = static_cast<int16_t>(get16(m.payload, 0));
    t.idle_seconds = get32(m.payload, 2);
    std::size_t at = 6;
    if (!get_text(m.payload, at, t.caller) || !get_text(m.payload, at, t.activity)) return false;
    // Left-over bytes make the message invalid. Decoding into `t` keeps `s` untouched on each
    // failure.
    if (at != m.payload.size()) return false;
    s = std::move(t);
    return true;
}

bool watch_decode_hello(const WatchMessage& m, WatchHello& h) {
    if (m.type != kWatchHello || m.payload.empty()) return false;
    h.version = byte_at(m.payload, 0);
    if (h.version != kWatchVersion) return true;
    if (m.payload.size() != 2) return false;
    const uint8_t mode = byte_at(m.payload, 1);
    // Checked as a plain byte before the cast, so `h.mode` receives only list or attach.
    if (mode != static_cast<uint8_t>(WatchMode::list) &&
        mode != static_cast<uint8_t>(WatchMode::attach))
        return false;
    h.mode = static_cast<WatchMode>(mode);
    return true;
}

bool watch_decode_end(const WatchMessage& m, WatchEndInfo& e) {
    if (m.type != kWatchEnd || m.payload.empty()) return false;
    WatchEndInfo t;
    const uint8_t cause = byte_at(m.payload, 0);
    // This takes too_many as the highest cause; one added above it would be refused until the test
    // changes.
    if (cause > static_cast<uint8_t>(WatchEnd::too_many)) return false;
    t.cause = static_cast<WatchEnd>(cause);
    std::size_t at = 1;
    if (!get_text(m.payload, at, t.text) || at != m.payload.size()) return false;
    e = std::move(t);
    return true;
}

bool watch_decode_keys(const WatchMessage& m, std::string& codes) {
    if (m.type != kWatchKeys || m.payload.empty() || m.payload.size() > kWatchMaxKeys) return false;
    // A 0 takes the byte after it along as its scan code: 41 00 48 passes, but 41 00 fails because
    // the pair is incomplete.
    for (std::size_t i = 0; i < m.payload.size(); ++i)
        if (m.payload[i] == '\0' && ++i >= m.payload.size()) return false;
    codes = m.payload;
    return true;
}

// Changes `s` only once the whole message has proved valid. Changed cells go on top of what `s`
// already holds, so these messages must be applied in the order sent, after a full screen.
bool watch_apply_screen(const WatchMessage& m, WatchScreen& s) {
    int x, y;
    bool cursor;
    const std::string& p = m.payload;
    if (m.type == kWatchScreen) {
        if (p.size() != kScreenBytes || !get_cursor(p, x, y, cursor)) return false;
        std::size_t at = kCursorBytes;
        for (int row = 0; row < kScreenRows; ++row)
            for (int col = 0; col < kScreenColumns; ++col, at += 2)
                s.cells[row][col] = Cell{byte_at(p, at), byte_at(p, at + 1)};
    } else if (m.type == kWatchCells) {
        if (!get_cursor(p, x, y, cursor)) return false;
        // Checked whole before anything is applied.
        for (std::size_t at = kCursorBytes; at < p.size();) {
            if (at + kRunHeader > p.size()) return false;
            const int row = byte_at(p, at), col = byte_at(p, at + 1), count = byte_at(p, at + 2);
            // The last column is col + count - 1: on an 80-column screen, column 79 with count 2
            // fits and with count 3 does not.
            if (row < 1 || row > kScreenRows || col < 1 || count < 1 ||
                col + count - 1 > kScreenColumns)
                return false;
            at += kRunHeader + 2 * static_cast<std::size_t>(count);
            if (at > p.size()) return false;
        }
        // Needs no tests of its own because the first pass walked the same runs. Positions become
        // zero-based here.
        for (std::size_t at = kCursorBytes; at < p.size();) {
            const int row = byte_at(p, at) - 1, col = byte_at(p, at + 1) - 1,
                      count = byte_at(p, at + 2);
            at += kRunHeader;
            for (int i = 0; i < count; ++i, at += 2)
                s.cells[row][col + i] = Cell{byte_at(p, at), byte_at(p, at + 1)};
        }
    } else {
        return false;
    }
    s.x = x;
    s.y = y;
    s.cursor = cursor;
    return true;
}

void watch_screen_from_text_screen(WatchScreen& out) {
    // A raw copy, so both cell arrays must keep the same type and dimensions.
    std::memcpy(out.cells, text_screen.cells, sizeof out.cells);
    out.x = text_screen.x;
    out.y = text_screen.y;
    out.cursor = screen_cursor_visible();
}

namespace {

constexpr std::string_view kSocketPrefix = "Toolshac.watch.";

// Takes a run of 1-9 digits from the front of `text`; false without one.
bool take_number(std::string_view& text, int& value) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    // At most nine digits keeps the value below 1,000,000,000, which fits a 32-bit int. On failure
    // `text` and `value` are unchanged.
    if (digits == 0 || digits > 9) return false;
    value = 0;
    for (std::size_t k = 0; k < digits; ++k) value = value * 10 + (text[k] - '0');
    text.remove_prefix(digits);
    return true;
}

bool take_dot(std::string_view& text) {
    if (text.empty() || text[0] != '.') return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

std::string watch_socket_name(int node, int pid) {
    return std::string(kSocketPrefix) + std::to_string(node) + "." + std::to_string(pid);
}

// Accepts the prefix followed by 3.1234, or by 3.1234.2 for a spare name, and yields node 3 and
// pid 1234 for both. The outputs are written only on success.
bool watch_parse_socket_name(std::string_view name, int& node, int& pid) {
    if (name.substr(0, kSocketPrefix.size()) != kSocketPrefix) return false;
    name.remove_prefix(kSocketPrefix.size());
    int values[2] = {0, 0};
    if (!take_number(name, values[0]) || !take_dot(name) || !take_number(name, values[1]))
        return false;
    // A spare name ends in ".1" to ".9".
    int spare = 0;
    // The last test sees what remains after the spare number, so trailing characters are refused.
    if (!name.empty() && (!take_dot(name) || !take_number(name, spare) || spare < 1 ||
                          spare > kWatchSpareNames || !name.empty()))
        return false;
    // The upper limit matches the single byte that carries the node in the door's hello.
    if (values[0] < 1 || values[0] > 255 || values[1] < 1) return false;
    node = values[0];
    pid = values[1];
    return true;
}
