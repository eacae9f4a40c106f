// The BBS drop files and the local logon: the caller's name, time, port,
// speed and graphics into DoorSession.
#pragma once

#include <string>

// Runs the reader of door_session.bbs_type (or the local logon), then the
// common frame: names cleaned of control characters and upper-cased, node
// 0 made 1, the time capped by max_time.  A drop file that cannot be opened
// ends the program through drop_file_error.
void read_drop_file();

// The one place where the caller's name is formed, for every reader and the
// local logon alike: control characters (bytes 0-31 and 127) removed, each
// name cut to 30 characters and upper-cased.
void clean_caller_names();

// Bells, "ERROR: " and the message on the local console, a 2000 ms pause,
// exit code 0; the log line adds `log_detail` to the message.
[[noreturn]] void drop_file_error(const std::string& message, const std::string& log_detail = "");
