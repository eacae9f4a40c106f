// The watch protocol between a running door and toolwatch, over the door's
// Unix-domain socket (described for sysops in docs/watch-protocol.md).
//
// Every message is a type byte, a 16-bit little-endian payload length and
// the payload.  Each side's first message is its hello and carries the
// protocol version.  The door sends hello, status, whole screens, changed
// cells and the end of the call; the watcher sends hello and keys (PC key
// codes: a character, or 0 followed by a scan code).
//
// This file only encodes and decodes; it never touches a descriptor.  Every
// decoder treats its input as hostile: a message that breaks a rule is
// reported as bad and nothing of it is applied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/text_screen.h"

// The door's socket in its door directory is "Toolshac.watch.<node>.<pid>",
// or, when a file the door did not make holds that name, the same name with
// ".1" to ".9" after it; toolwatch finds the doors by these names.
std::string watch_socket_name(int node, int pid);
// Parses such a name, spare suffix included; false for any other name.
bool watch_parse_socket_name(std::string_view name, int& node, int& pid);
constexpr int kWatchSpareNames = 9;

constexpr uint8_t kWatchVersion = 1;
constexpr std::size_t kWatchHeaderSize = 3;
constexpr std::size_t kWatchMaxPayload = 8192;
constexpr std::size_t kWatchMaxKeys = 256;
constexpr std::size_t kWatchMaxText = 80;

// Message types.  Door to watcher in capitals, watcher to door in lower case.
enum WatchType : uint8_t {
    kWatchDoorHello = 'H',  // version, node, pid (32-bit)
    kWatchStatus = 'S',     // minutes left, idle seconds, caller's name, activity
    kWatchScreen = 'F',     // cursor, then all 80 x 25 cells
    kWatchCells = 'C',      // cursor, then runs of changed cells
    kWatchEnd = 'E',        // how the door ended (or why the watcher is sent away)
    kWatchHello = 'h',      // version, mode
    kWatchKeys = 'k',       // PC key codes
};

// What the watcher wants.
enum class WatchMode : uint8_t { list = 1, attach = 2 };

// How a door ends, or why it sends a watcher away.
enum class WatchEnd : uint8_t {
    none = 0,
    caller_quit = 1,
    time_up = 2,
    idle_timeout = 3,
    hang_up = 4,
    eject = 5,
    signal = 6,
    error = 7,
    refused = 8,       // the watcher's user may not watch this door
    bad_version = 9,   // the watcher speaks another protocol version
    bad_message = 10,  // the watcher sent something malformed
    too_many = 11,     // the door already serves as many watchers as it takes
};
// Words for a cause, as toolwatch prints them ("the caller quit").
std::string_view watch_end_words(WatchEnd cause);

struct WatchMessage {
    uint8_t type = 0;
    std::string payload;
};

enum class WatchDecode { message, need_more, bad };

// Splits a byte stream into messages.
struct WatchDecoder {
    std::string buffer;
};
void watch_decoder_feed(WatchDecoder& d, std::string_view bytes);
// Takes the next whole message; `bad` for an unknown type or a payload
// longer than the limit (the stream cannot be trusted after that).
WatchDecode watch_decoder_next(WatchDecoder& d, WatchMessage& m);

// ---- messages --------------------------------------------------------------

struct WatchDoorHello {
    uint8_t version = kWatchVersion;
    uint8_t node = 1;
    uint32_t pid = 0;
};

struct WatchStatusInfo {
    int16_t minutes_left = 0;
    uint32_t idle_seconds = 0;
    std::string caller;    // CP437, at most kWatchMaxText
    std::string activity;  // CP437, at most kWatchMaxText
};

struct WatchHello {
    uint8_t version = kWatchVersion;
    WatchMode mode = WatchMode::attach;
};

struct WatchEndInfo {
    WatchEnd cause = WatchEnd::none;
    std::string text;  // detail, at most kWatchMaxText
};

// The screen a watcher keeps: the cells and the cursor.
struct WatchScreen {
    Cell cells[kScreenRows][kScreenColumns];
    int x = 1, y = 1;
    bool cursor = true;
};

std::string watch_encode(uint8_t type, std::string_view payload);
std::string watch_encode_door_hello(const WatchDoorHello& h);
std::string watch_encode_status(const WatchStatusInfo& s);
std::string watch_encode_hello(const WatchHello& h);
std::string watch_encode_end(const WatchEndInfo& e);
// Keys as they go on the socket, cut into messages of at most kWatchMaxKeys.
std::string watch_encode_keys(std::string_view codes);
// The whole screen.
std::string watch_encode_screen(const WatchScreen& s);
// The cells of `now` that differ from `before`, and the cursor; empty when
// nothing at all differs.
std::string watch_encode_changes(const WatchScreen& before, const WatchScreen& now);

bool watch_decode_door_hello(const WatchMessage& m, WatchDoorHello& h);
bool watch_decode_status(const WatchMessage& m, WatchStatusInfo& s);
bool watch_decode_hello(const WatchMessage& m, WatchHello& h);
bool watch_decode_end(const WatchMessage& m, WatchEndInfo& e);
// The key codes of a keys message: 1 to kWatchMaxKeys codes, every 0 followed
// by a scan code in the same message.
bool watch_decode_keys(const WatchMessage& m, std::string& codes);
// Applies a screen or cells message to `s`; false (and `s` untouched) when it
// is malformed: a cursor or a run outside 80 x 25, a short or long payload.
bool watch_apply_screen(const WatchMessage& m, WatchScreen& s);

// The text screen as a watcher sees it.
void watch_screen_from_text_screen(WatchScreen& out);
