// The door's lines for the sysop outside the screen: the system log
// (syslog, identity "Toolshac"), the door's log file Toolshac.err (see
// log_file.h) and one line on standard error at the end of the run.  A run
// that ends by an error leaves its reason in all three, so that
// `journalctl -t Toolshac`, the door directory or the BBS's own log says why
// the door ended; a warning (the call goes on) goes to the log file only.
//
// The real log is used only when the program's entry asks for it; until
// then (and in every in-process test) the lines are kept in memory, where
// tests read them.  Standard error gets the line only when it is not the
// caller's line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { error, notice };

struct LogLine {
    LogLevel level;
    std::string text;  // "node N: message", without the identity
};

// The program's entry: lines go to syslog(3) and standard error from now on.
void system_log_use_real();
// Lines kept in memory only (the default).
void system_log_use_memory();
// The log file errors and warnings are appended to ("" for none, the
// default); in memory its lines are kept as well.
void system_log_use_file(const std::string& path);

// The node the lines name (0: not known yet, the line names none).
void system_log_set_node(int node);
// Descriptors on which the caller may be: standard error is left alone when
// it is the same open file as one of them (standard input/output handed over
// by the BBS, an inherited socket).
void system_log_set_caller_descriptors(std::vector<int> descriptors);

// An error that ends the run: to the system log now, and kept for standard
// error (written by system_log_finish, after the console gave the terminal
// back).
void system_log_error(std::string_view message);
// A notice for the system log only.
void system_log_notice(std::string_view message);
// Something the sysop should fix while the call goes on: the log file only,
// as "warning: " and the message.
void system_log_warning(std::string_view message);

// Writes the kept error lines to standard error, each as "Toolshac: " and the
// line, unless standard error is the caller's line.  In memory they are kept
// as the text standard error would have received.
void system_log_finish();

// Memory only: what went to the log, and what standard error received
// (taken: both are emptied).
std::vector<LogLine> system_log_take_lines();
std::string system_log_take_stderr();
// The lines meant for the log file, each as written there: date and time,
// node, pid and the text (taken: emptied).
std::vector<std::string> system_log_take_file_lines();
