// The DOS error numbers and the run-time error report that ends the program
// with one ("Runtime error N" on the local console, exit code N).  The DOS
// files are built on them, and so are the locks between nodes.
#pragma once

#include <string>

enum DosError : int {
    kFileNotFound = 2,
    kPathNotFound = 3,
    kAccessDenied = 5,
    kReadError = 100,  // also a short read
    kWriteError = 101,
    kFileNotOpen = 103,
    kInvalidNumeric = 106,
};

// Reports "Runtime error N" on the local console and ends with exit code N.
// The sysop's lines (system log, log file, standard error) add what the
// number means and, when known, the file's full path and the system's
// reason: "Runtime error 5 (file access denied): /bbs/door/Toolshac.Dat:
// Permission denied".
[[noreturn]] void dos_runtime_error(int code, const std::string& path = "",
                                    const std::string& reason = "");

// What a run-time error number means ("file access denied").
std::string runtime_error_meaning(int code);

// `path` as a full path (a relative one is taken from the current
// directory), for the sysop's lines.
std::string full_path(const std::string& path);

// The system's reason for the last failed open here (the errno text, or
// "not a regular file"); a run-time error report notes its reason too.
std::string file_failure_reason();
void note_file_failure(std::string reason);

// The DOS error number of a failed open (errno given).
int dos_error_for_open(int err);
