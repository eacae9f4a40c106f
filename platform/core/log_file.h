// The door's own log file, Toolshac.err in the door directory: one line per
// error or warning, shared by every node.  It is created only when there is
// a line to write, kept under a size limit by moving it aside to
// "<name>.1", and never a reason to fail: a line that cannot be written is
// dropped (the caller of this gets false and has the system log and
// standard error besides).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr const char* kDoorLogName = "Toolshac.err";
inline constexpr std::size_t kDoorLogLimit = 1024 * 1024;

// Appends `line` (a line end is added) to the file at `path`, under an fcntl
// write lock on the file itself held for the whole step.  When the file
// would reach `limit` bytes with the line, it is first renamed to
// "<path>.1" (replacing an older one) and the line starts a new file.  Only
// a regular file is ever written: a link, FIFO or device at the name is left
// alone.  The lock wait is bounded; false when the line was not written.
bool log_file_append(const std::string& path, std::string_view line,
                     std::size_t limit = kDoorLogLimit);
