// Files by their names alone, below the DOS files: whether one is there,
// removing one, and the door's temporaries, made beside the file they will
// replace under a name no other process can guess.  The node lock uses these
// without the DOS files.
#pragma once

#include <string>
#include <string_view>

// Temporary files of the door start with this prefix; their names are
// otherwise unpredictable.
inline constexpr std::string_view kTemporaryPrefix = "Toolshac.tmp.";
// A temporary older than this is a leftover of a door that was killed.
inline constexpr int kStaleTemporarySeconds = 3600;

// Creates a new temporary file, write-only, in the folder of `target`, with
// O_EXCL | O_NOFOLLOW (a file or link already at the name is never opened)
// and `mode` (less the umask); its name goes to `temp`.  The descriptor, or
// -1 with errno set.
int create_temporary_beside(const std::string& target, std::string& temp, unsigned mode = 0666);

// A regular file at `path` (a link followed).
bool file_exists(const std::string& path);
// Removes the file at `path`; ends with the run-time error report when that
// fails.
void file_delete(const std::string& path);

// The folder part of a path, with its slash ("" for a bare name).
std::string folder_of(const std::string& path);
