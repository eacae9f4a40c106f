// The door's command-line switches.  Every argument after the first (the
// configuration path) that starts with "/" and is longer than that is a
// switch; its letter (upper-cased) picks what it sets, the text after the
// first colon is its value.
#pragma once

#include <string>

// What the switches leave for the configuration reader itself.
struct ConfigSwitches {
    std::string node_suffix;   // /M:xx, at most 2 characters
    bool force_local = false;  // /L: bbs_type 1 after the file is read
};

// Clears drop_path and drop_file, then applies every switch to DoorSession (lock_baud,
// com_port, node_number, drop_path, local_rip, local_screen_off,
// network_release, and the Linux wires: wire_choice, socket_handle,
// utf8_caller).
ConfigSwitches read_config_switches();

// What the switches tell before the configuration is read: whether the
// caller may be on standard input/output (/S, or /H:n, whose handle may turn
// out to be no socket), the socket handle, the node (/N:n).
struct CallerSwitches {
    bool caller_on_stdio = false;
    int socket_handle = -1;
    int node = 0;
};
CallerSwitches scan_caller_switches();

// The configuration path with the node suffix put before its extension:
// "/bbs/door/GAME.CFG" and "2" give "/bbs/door/GAME2.CFG".
std::string path_with_node_suffix(const std::string& path, const std::string& suffix);
