// File stand-in: POSIX calls with DOS error numbers.
#include "platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/program_end.h"
#include "platform/text_screen.h"

// The end of the road for the calls here that have no error result. The message goes to the screen
// and also to the notes, because the screen's contents vanish on exit.
void runtime_error(int code) {
    screen_write_line("Runtime error " + std::to_string(code));
    screen_note_after_exit("Runtime error " + std::to_string(code));
    end_program(code);
}

// Folds errno values into three DOS codes, for deleting as well as opening. Anything unlisted,
// such as EMFILE, becomes access denied, so a failure is still reported.
int dos_error_for_open(int err) {
    switch (err) {
        case ENOENT:
            return kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY:
            return kAccessDenied;
        default:
            return kAccessDenied;
    }
}

// stat follows symbolic links, so a link to a regular file counts, while a folder, a device or a
// dangling link does not.
bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The one way in for every opening call. The record is assigned only on success, so a failure
// leaves the caller's file as it was; error may be null. The mode 0666 matters only with O_CREAT
// and is narrowed by the umask.
static bool open_with(const std::string& path, int flags, DosFile& file, int* error) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (error) *error = dos_error_for_open(errno);
        return false;
    }
    // A folder opens on Linux but is no file: DOS refused it.
    struct stat st {};
    // Only a read-only open gets this far with a folder; opening one for writing already fails
    // with EISDIR, which maps to the same code.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (error) *error = kAccessDenied;
        return false;
    }
    file = DosFile{fd, path, {}, false};
    return true;
}

bool try_open_read(const std::string& path, DosFile& file, int* error) {
    return open_with(path, O_RDONLY, file, error);
}

bool try_open_read_write(const std::string& path, DosFile& file, int* error) {
    return open_with(path, O_RDWR, file, error);
}

DosFile open_read(const std::string& path) {
    DosFile f;
    int err = 0;
    if (!try_open_read(path, f, &err)) runtime_error(err);
    return f;
}

DosFile open_read_write(const std::string& path) {
    DosFile f;
    int err = 0;
    if (!try_open_read_write(path, f, &err)) runtime_error(err);
    return f;
}

// An existing file is emptied, and the result can be read back as well as written.
DosFile create_file(const std::string& path) {
    DosFile f;
    int err = 0;
    if (!open_with(path, O_RDWR | O_CREAT | O_TRUNC, f, &err)) runtime_error(err);
    return f;
}

// Reads until size bytes are in or the file ends, so a short count means end of file. It reads
// from the descriptor's position and ignores pending, which may hold bytes that file_read_line has
// already taken from the file.
std::size_t file_read_some(DosFile& file, void* data, std::size_t size) {
    if (file.fd < 0) runtime_error(kFileNotOpen);
    std::size_t done = 0;
    auto* out = static_cast<char*>(data);
    while (done < size) {
        const ssize_t n = ::read(file.fd, out + done, size - done);
        // A signal arrived before any byte was transferred; the same read is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) runtime_error(kReadError);
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// pread leaves the descriptor's position alone, so sequential reading and the line buffer carry on
// undisturbed.
std::size_t file_read_some_at(DosFile& file, int64_t offset, void* data, std::size_t size) {
    if (file.fd < 0) runtime_error(kFileNotOpen);
    if (offset < 0) runtime_error(kReadError);
    std::size_t done = 0;
    auto* out = static_cast<char*>(data);
    while (done < size) {
        const ssize_t n = ::pread(file.fd, out + done, size - done,
                                  static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) runtime_error(kReadError);
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void file_read(DosFile& file, void* data, std::size_t size) {
    if (file_read_some(file, data, size) != size) runtime_error(kReadError);
}

void file_write(DosFile& file, const void* data, std::size_t size) {
    if (file.fd < 0) runtime_error(kFileNotOpen);
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(file.fd, in + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // A zero result counts as an error too, since retrying it could loop forever.
        if (n <= 0) runtime_error(kWriteError);
        done += static_cast<std::size_t>(n);
    }
}

void file_write(DosFile& file, std::string_view bytes) { file_write(file, bytes.data(), bytes.size()); }

// Returns the offset at which the bytes begin: appending 20 bytes to a 100-byte file leaves the
// position at 120 and returns 100. O_APPEND makes the kernel find the end at the moment of
// writing, and a single write keeps the record in one piece. A partial write, or empty bytes, ends
// in a write error.
int64_t file_append(DosFile& file, std::string_view bytes) {
    if (file.fd < 0) runtime_error(kFileNotOpen);
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags | O_APPEND) != 0) runtime_error(kWriteError);
    const ssize_t n = ::write(file.fd, bytes.data(), bytes.size());
    const off_t end = n > 0 ? ::lseek(file.fd, 0, SEEK_CUR) : -1;
    ::fcntl(file.fd, F_SETFL, flags);
    if (n != static_cast<ssize_t>(bytes.size()) || end < 0) runtime_error(kWriteError);
    // The position is now the file's end, so text buffered from the old position must not be
    // served as the next line.
    file.pending.clear();
    file.at_eof = false;
    return static_cast<int64_t>(end) - n;
}

void file_seek(DosFile& file, int64_t offset) {
    if (file.fd < 0) runtime_error(kFileNotOpen);
    if (::lseek(file.fd, offset, SEEK_SET) < 0) runtime_error(kReadError);
    // Buffered text belongs to the old position, and at_eof would otherwise block any further
    // refill.
    file.pending.clear();
    file.at_eof = false;
}

int64_t file_size(DosFile& file) {
    if (file.fd < 0) runtime_error(kFileNotOpen);
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) runtime_error(kReadError);
    return st.st_size;
}

void file_close(DosFile& file) {
    if (file.fd < 0) runtime_error(kFileNotOpen);
    const int rc = ::close(file.fd);
    // Cleared before the result is judged, so a second close or a later read stops at the
    // file-not-open check.
    file.fd = -1;
    // On Linux the descriptor is already released when close reports EINTR, so that is no failure.
    if (rc != 0 && errno != EINTR) runtime_error(kWriteError);
}

void file_delete(const std::string& path) {
    if (::unlink(path.c_str()) != 0) runtime_error(dos_error_for_open(errno));
}

// Refills the line buffer; false when nothing more can be read.
static bool fill_line_buffer(DosFile& file) {
    if (file.at_eof) return false;
    char chunk[4096];
    const std::size_t n = file_read_some(file, chunk, sizeof chunk);
    if (n == 0) {
        file.at_eof = true;
        return false;
    }
    file.pending.append(chunk, n);
    return true;
}

// Takes text up to the next line feed, refilling pending as needed. Bytes beyond limit are
// consumed but not stored: with limit 3, "abcdef" gives "abc" and the next call starts on the
// following line. False means the file ended with nothing left; an empty line returns true.
bool file_read_line(DosFile& file, std::string& line, std::size_t limit) {
    line.clear();
    bool got_any = false;
    for (;;) {
        const std::size_t lf = file.pending.find('\n');
        if (lf != std::string::npos) {
            std::string_view piece(file.pending.data(), lf);
            if (line.size() < limit) line.append(piece.substr(0, limit - line.size()));
            file.pending.erase(0, lf + 1);
            got_any = true;
            break;
        }
        // No line feed yet: bank what is here and read on. Setting got_any lets a last line
        // without a line feed count.
        if (!file.pending.empty()) {
            got_any = true;
            if (line.size() < limit) line.append(file.pending.substr(0, limit - line.size()));
            file.pending.clear();
        }
        if (!fill_line_buffer(file)) break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return got_any;
}

// Writes a temporary file beside the target and renames it over, so a reader finds the old
// contents or the new, never a mixture. Failures to open or rename are returned; failures while
// writing go to runtime_error.
bool try_replace_file(const std::string& path, std::string_view bytes, int* error) {
    // The same folder keeps the rename within one file system, and the process number keeps two
    // programs from sharing a temporary file.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    DosFile f;
    if (!open_with(temp, O_WRONLY | O_CREAT | O_TRUNC, f, error)) return false;
    const auto* in = bytes.data();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(f.fd, in + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(f.fd);
            ::unlink(temp.c_str());
            runtime_error(kWriteError);
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    if (::fsync(f.fd) != 0 || ::close(f.fd) != 0) {
        ::unlink(temp.c_str());
        runtime_error(kWriteError);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        // Saved first, because unlink may overwrite errno.
        const int e = errno;
        ::unlink(temp.c_str());
        if (error) *error = e == ENOENT ? kPathNotFound : kAccessDenied;
        return false;
    }
    return true;
}

void replace_file(const std::string& path, std::string_view bytes) {
    int err = 0;
    if (!try_replace_file(path, bytes, &err)) runtime_error(err);
}

// If the open fails, bytes keeps its old contents; if a read fails, it holds what had arrived so
// far.
bool read_whole_file(const std::string& path, std::string& bytes, int* error) {
    DosFile f;
    if (!try_open_read(path, f, error)) return false;
    bytes.clear();
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(f.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(f.fd);
            if (error) *error = kReadError;
            return false;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(f.fd);
    return true;
}
