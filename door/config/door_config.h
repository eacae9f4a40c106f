// The configuration file's keyword lines and the door's command-line
// switches, read into DoorSession.
#pragma once

#include <string>

// Sets the defaults, applies the command-line switches, then the keyword
// lines of the file at `path` (with the /M: node suffix put in, or
// wicket.ctl when that cannot be opened); /L then makes the call local.  A
// missing file or an invalid BBSTYPE or STATUS value ends the program with
// the "ERROR: " report.
void read_door_config(const std::string& path);

// The fatal configuration and drop-file report, on the local console only
// (the caller's line is not in use yet): two bells, the line "ERROR: " and
// the message, two bells, a 2000 ms pause, exit code 0.  The same line, with
// `log_detail` added, goes to the system log and to standard error.
[[noreturn]] void door_config_error(const std::string& message, const std::string& log_detail = "");
