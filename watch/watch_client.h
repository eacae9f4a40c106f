// toolwatch's side of the watch socket: finding the doors of a door
// directory, asking one for its status, and the connection an attached
// watcher reads screens from and sends keys to.  Uses platform/ only.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/watch_socket/watch_protocol.h"

// A door found in the directory: its socket's node and process.
struct DoorSocket {
    std::string name;  // relative to the door directory
    int node = 0;
    int pid = 0;
    uid_t owner = 0;  // the socket file's owner: the user the door must run as
};

// The doors' sockets in the current directory, by node then process.  Only
// the door's own are trusted: a socket owned by toolwatch's user (for root:
// by the user the process in its name runs as).  Any other socket of a
// door's name is skipped, with a line for the sysop in `notes` ("skipped
// ...: ...").
std::vector<DoorSocket> find_door_sockets(std::vector<std::string>* notes = nullptr);

// What connecting gave: a descriptor, or why not.  The listening peer must
// be the socket's owner and the process its name gives (SO_PEERCRED);
// otherwise the connection is closed and `untrusted` says why.
struct Connection {
    int fd = -1;
    int error = 0;  // errno of a failed connect
    std::string untrusted;
};
Connection connect_door(const DoorSocket& door);

// Reads messages until one of the wanted type or the end; false on a closed
// socket, a timeout or a malformed stream.  An end message is returned as
// such whatever was wanted.
bool read_message(int fd, WatchDecoder& d, WatchMessage& m, int timeout_ms);

// Writes all of `bytes`; false when the socket is gone.
bool send_all(int fd, const std::string& bytes);

// One line of the list.
struct DoorStatus {
    DoorSocket door;
    bool answered = false;
    WatchDoorHello hello;
    WatchStatusInfo status;
    WatchEndInfo refusal;   // when the door sent this watcher away
    int error = 0;          // errno of a failed connect
    std::string untrusted;  // why the listener is not the door (then error is EPERM)
};
DoorStatus query_door(const DoorSocket& door);
