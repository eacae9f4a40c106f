// The door's side of toolwatch: a Unix-domain socket in the door directory
// through which a watcher of the sysop's user (or root) sees the local
// screen and types on the local keyboard.
//
// The seam to the door's wait is narrow: watch_poll_fds gives the
// descriptors to poll with their events, watch_serve serves the ready ones,
// watch_screen_changed frames what the screen gained since it was last
// sent, and keys from watchers are read with watch_key_waiting /
// watch_read_key beside the local keyboard's.  While nobody is attached
// nothing is sent and nothing wakes the door: the listening socket is
// readable only when someone connects.  No threads: everything runs inside
// the door's one wait.
//
// A watcher never slows the door.  Its output is bounded; one that falls
// behind loses the changes queued for it and gets a whole screen when it
// reads again, and one that reads nothing for a long time is dropped.
// Anything malformed from a watcher closes that watcher only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/watch_socket/watch_protocol.h"

struct pollfd;

// Opens the socket in the current directory (the door directory), after
// removing sockets left there by doors that were killed.  Without a socket
// (a read-only directory, say) the door runs on unwatched.
void watch_start(int node, std::string_view caller_name, int16_t (*minutes_left)());
// Tells every watcher how the door ended, closes them and removes the
// socket.  `exit_code` decides the cause when none was set: 0 the caller
// quit, any other an error.
void watch_stop(int exit_code);
bool watch_running();
// The socket's name, empty when none is open.
const std::string& watch_socket_path();

// How the door is ending, told to the watchers at watch_stop.  The first
// cause set stands.
void watch_set_end_cause(WatchEnd cause);
// What the caller is doing, for the list ("main menu", "playing hand 1 of 3").
void watch_set_activity(std::string_view activity);
const std::string& watch_activity();
// The caller (or the sysop) pressed a key: the idle time starts again.
void watch_note_key();

// An activity for as long as a screen lasts; the one before comes back.
struct WatchActivity {
    explicit WatchActivity(std::string_view activity);
    ~WatchActivity();
    WatchActivity(const WatchActivity&) = delete;
    WatchActivity& operator=(const WatchActivity&) = delete;
    std::string previous;
};

// At most this many descriptors: the listener and the watchers.
constexpr int kWatchMaxWatchers = 8;
constexpr int kWatchMaxFds = 1 + kWatchMaxWatchers;
// Fills `fds` (room for kWatchMaxFds) with the descriptors to poll and their
// events; returns how many.  0 when the socket is not open.
int watch_poll_fds(pollfd* fds);
// Serves the descriptors of a poll (as filled by watch_poll_fds).
void watch_serve(const pollfd* fds, int count);
// Polls the watch descriptors without waiting and serves them: for waits
// that do not poll (a sleep, a test's wait).
void watch_serve_now();
// Sends attached watchers what changed on the text screen; nothing happens
// while nobody is attached.
void watch_screen_changed();

// Keys typed at a watcher, as the PC keyboard gives them (0 + scan code for
// an extended key; the two always come together).
bool watch_key_waiting();
uint8_t watch_read_key();

// Watchers attached now (for tests and the list).
int watch_attached_count();
