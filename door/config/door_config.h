// The configuration file's keyword lines and the door's command-line
// switches, read into DoorSession.
#pragma once

#include <string>

// Applies the switches of the command line, then the keyword lines of the
// file at `path` (or wicket.ctl).  A missing file or an invalid value ends
// the program with the "ERROR: " report.
void read_door_config(const std::string& path);

// The fatal configuration and drop-file report: bells, "ERROR: " and the
// message on the local console, a 2000 ms pause, exit code 0.
[[noreturn]] void door_config_error(const std::string& message);
