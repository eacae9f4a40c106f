// toolwatch: the sysop's view of the doors running in a door directory.
//   toolwatch [-d DIR]            lists the nodes
//   toolwatch [-d DIR] N          attaches to node N
//   toolwatch [-d DIR] -p PID     attaches to the door with that process
// Attached, it draws the node's local screen (80 x 25, colours, status line)
// at the top left of the sysop's terminal and sends every key typed there to
// the door as a key of the local keyboard; Ctrl-] detaches.
#pragma once

#include <string>

// The sysop's terminal and where toolwatch writes and reads.
struct WatchTerminal {
    int in_fd = 0;
    int out_fd = 1;
    int err_fd = 2;
};

int toolwatch_main(int argc, char** argv, const WatchTerminal& term = WatchTerminal{});

// The help text of --help.
std::string toolwatch_usage();
