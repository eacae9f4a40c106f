// DOS-style files on POSIX: every failure becomes its DOS error number, and
// the checked operations end the program with the run-time error report
// ("Runtime error N" on the local console, exit code N).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/os/dos_errors.h"
#include "platform/os/file_lock.h"
#include "platform/os/file_names.h"

// An open file.  file_close() is the close that reports (a failed close is
// error 101); a DosFile still open when it goes (a run ending in the middle
// of a listing, an early return) closes quietly, so no end leaves a file
// open.  Move-only: one descriptor, one owner.
struct DosFile {
    int fd = -1;
    std::string name;
    // Buffer for line reading.
    std::string pending;
    bool at_eof = false;

    DosFile() = default;
    DosFile(int fd_, std::string name_) : fd(fd_), name(std::move(name_)) {}
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;
    DosFile(DosFile&& other) noexcept;
    DosFile& operator=(DosFile&& other) noexcept;  // closes its own file first
    ~DosFile();
};

// Locks the whole of an open file as it stands at its name now.  A file
// that is rewritten by renaming a new one over it (the door's whole-file
// rewrites) may have been replaced while this node waited: the lock is then
// on a file no one will read again, so `file` is closed, opened again by its
// name with the same access, and locked again, until the locked file is the
// one at the name.  Ends with the run-time error report as FileLock does,
// and as open does when the file has gone.
FileLock lock_current_file(DosFile& file, LockKind kind, int64_t wait_ms);

// Opening: the try_ forms answer false (and set *error) instead of ending.
bool try_open_read(const std::string& path, DosFile& file, int* error = nullptr);
bool try_open_read_write(const std::string& path, DosFile& file, int* error = nullptr);
DosFile open_read(const std::string& path);
DosFile open_read_write(const std::string& path);
DosFile create_file(const std::string& path);  // empty, read and write

// Reads exactly `size` bytes (a short read is error 100).
void file_read(DosFile& file, void* data, std::size_t size);
// Reads up to `size` bytes; returns the count.
std::size_t file_read_some(DosFile& file, void* data, std::size_t size);
// Reads up to `size` bytes from `offset` in one positioned read (repeated
// only for a partial read), without moving the file position; returns the
// count, fewer at the end of the file.
std::size_t file_read_some_at(DosFile& file, int64_t offset, void* data, std::size_t size);
void file_write(DosFile& file, const void* data, std::size_t size);
void file_write(DosFile& file, std::string_view bytes);
void file_seek(DosFile& file, int64_t offset);
int64_t file_size(DosFile& file);
// How an open file looks now: its size, identity and change times, and
// whether it is settled: its last write lies further back than a file
// system's coarsest time stamp, so a later write must change the stamp.
struct FileStamp {
    int64_t size = 0;
    uint64_t inode = 0;
    int64_t modified_ns = 0;
    int64_t changed_ns = 0;
    bool settled = false;
};
inline constexpr int64_t kFileStampSettledNs = 2'000'000'000;
FileStamp file_stamp(DosFile& file);
// Same size, identity and change times.
bool same_file_state(const FileStamp& a, const FileStamp& b);
void file_close(DosFile& file);

// Reads one text line (CR LF or LF), cut at `limit` characters with the rest
// of the line skipped.  False at end of file with nothing read.
bool file_read_line(DosFile& file, std::string& line, std::size_t limit = 255);

// Whole-file rewrite: the bytes go to a temporary file in the same folder,
// which is then renamed over the old file, so another node reads either the
// old or the new file, never half of one.  A symbolic link is followed and
// its target rewritten (the link stays); the new file gets the old one's
// permissions and, where possible, its group.  A FIFO, device or socket at
// the name is neither written nor replaced (error 5).  Ends with the
// run-time error report on failure (the old file stays as it was).
void replace_file(const std::string& path, std::string_view bytes);

// What a rewrite may do when the folder takes no new file (no permission)
// but the old file may be written: nothing (the error), or write the old
// file over in place, giving up crash safety there.
enum class ReplaceFallback { none, in_place };

// The same rewrite for a file that may be impossible to create (a missing
// folder, no permission): answers false and sets *error instead of ending.
// A failure while writing the created file still ends the program.
bool try_replace_file(const std::string& path, std::string_view bytes, int* error = nullptr,
                      ReplaceFallback fallback = ReplaceFallback::none);

// The same rewrite in two steps, for a writer that must decide between them
// (under a lock, whether the file it read is still the one at the name):
// prepare writes the temporary beside the file and flushes it to disk,
// commit renames it over the file, drop removes it instead.  Each ends
// with the run-time error report on failure (the old file stays as it was).
struct PreparedReplacement {
    std::string target;  // the file the rename replaces (a link followed)
    std::string temp;    // the temporary, "" once committed or dropped
};
void prepare_replacement(const std::string& path, std::string_view bytes,
                         PreparedReplacement& prepared);
void commit_replacement(PreparedReplacement& prepared);
void drop_replacement(PreparedReplacement& prepared);

// Puts a new file holding `bytes` at `path` only when no file is there.
// The whole file appears at once (written beside it, then linked into
// place), so of several nodes making it at the same moment one does and the
// others find its file whole, with whatever was written to it since.  True:
// this call made it; false: a file was there (left as it is).  Ends with the
// run-time error report when it cannot be made.
bool create_file_if_missing(const std::string& path, std::string_view bytes);

// Removes the door's temporaries in `folder` ("" for the current one, else
// ending in "/") that are older than kStaleTemporarySeconds; a link is
// removed itself, never followed, and nothing else is touched.  The age is
// judged by the folder's own clock (the time a file made there now is
// stamped with), not this machine's: on a network file system the server
// stamps the files, and a machine whose clock runs ahead of it would take
// another machine's temporaries in progress for leftovers.  A folder that
// takes no new file is left as it is.
void remove_stale_temporaries(const std::string& folder);

// The name of the entry of `folder` ("" for the current one, else ending
// in "/") that matches `name` without regard to ASCII case; of several, the
// first in byte order, so the choice does not depend on the order the
// folder lists them in.  `name` itself when none matches.
std::string name_in_folder_ignoring_case(const std::string& folder, std::string_view name);

// The path with its last part found in its folder without regard to case
// when no file has the name as typed: the exact name first, then the first
// match in byte order; the path as typed when nothing matches.
std::string path_ignoring_case(const std::string& path);

// Why a new file at `path` could not be made in its folder: "" when the
// folder is there and this process may write it, else "folder <full path>
// does not exist", "... is not a folder" or "... cannot be written: <the
// system's reason>".
std::string folder_write_problem(const std::string& path);

// True when every user of the machine may create, remove and rename
// entries in `folder` (its mode has write permission for others).
bool others_may_write(const std::string& folder);

// The whole content of a file, or false when it cannot be read.
bool read_whole_file(const std::string& path, std::string& bytes, int* error = nullptr);
