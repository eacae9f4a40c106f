// File stand-in: POSIX calls with DOS error numbers.
#include "platform/pc/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/core/fd_write.h"

namespace {

std::string errno_text(int err) {
    return std::strerror(err);
}

}  // namespace

// Only a regular file (or a link to one) is ever opened: a FIFO, a device
// or a socket at a file's name is refused before it is opened, and the open
// itself never waits (O_NONBLOCK), so a node cannot be held by what stands
// at a name.  DOS refused such names too (error 5).
static bool open_with(const std::string& path, int flags, DosFile& file, int* error) {
    struct stat st {};
    // A failed look is no error yet: a missing file goes on to the open, which makes it under
    // O_CREAT or sets the errno to report. stat follows links, so a link is judged by what it
    // points to.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        note_file_failure("not a regular file");
        if (error) *error = kAccessDenied;
        return false;
    }
    // The 0666 counts only with O_CREAT, and the umask trims it: 022 gives 0644.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        note_file_failure(errno_text(errno));
        if (error) *error = dos_error_for_open(errno);
        return false;
    }
    // Whatever was swapped in between the look and the open is refused too.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        note_file_failure("not a regular file");
        if (error) *error = kAccessDenied;
        return false;
    }
    // O_NONBLOCK was wanted for the open alone; it comes off so that later reads and writes run on
    // an ordinary blocking descriptor.
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    // The move closes whatever `file` held before. It happens only here, so a failed open leaves
    // the caller's file as it was.
    file = DosFile(fd, path);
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
    // open_with has already noted the reason in words, so it is fetched here beside the DOS
    // number. The opens below work alike.
    if (!try_open_read(path, f, &err)) dos_runtime_error(err, path, file_failure_reason());
    return f;
}

DosFile open_read_write(const std::string& path) {
    DosFile f;
    int err = 0;
    if (!try_open_read_write(path, f, &err)) dos_runtime_error(err, path, file_failure_reason());
    return f;
}

// O_TRUNC empties an existing file under its own inode, so others who have it open see it shrink;
// replace_file puts a new file at the name instead.
DosFile create_file(const std::string& path) {
    DosFile f;
    int err = 0;
    if (!open_with(path, O_RDWR | O_CREAT | O_TRUNC, f, &err))
        dos_runtime_error(err, path, file_failure_reason());
    return f;
}

// Reads on until `size` bytes are in or the file ends, so a short count means end of file. It goes
// by the descriptor's position and ignores `pending`: after file_read_line it would start beyond
// the bytes buffered there, unless file_seek comes between.
std::size_t file_read_some(DosFile& file, void* data, std::size_t size) {
    if (file.fd < 0) dos_runtime_error(kFileNotOpen, file.name);
    std::size_t done = 0;
    auto* out = static_cast<char*>(data);
    while (done < size) {
        const ssize_t n = ::read(file.fd, out + done, size - done);
        // A signal came before any data was read, so the same read is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        // The loop relies on dos_runtime_error not coming back: an `n` of -1 added to `done` would
        // wrap it round.
        if (n < 0) dos_runtime_error(kReadError, file.name, errno_text(errno));
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t file_read_some_at(DosFile& file, int64_t offset, void* data, std::size_t size) {
    if (file.fd < 0) dos_runtime_error(kFileNotOpen, file.name);
    if (offset < 0) dos_runtime_error(kReadError, file.name, "negative offset");
    std::size_t done = 0;
    auto* out = static_cast<char*>(data);
    while (done < size) {
        // pread leaves the descriptor's position alone, so sequential reads and buffered lines are
        // not disturbed. With offset 100 and size 50, a first read of 20 bytes makes the next one
        // ask for 30 at 120.
        const ssize_t n = ::pread(file.fd, out + done, size - done,
                                  static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) dos_runtime_error(kReadError, file.name, errno_text(errno));
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// For records of a fixed size: a partial one is an error, though the bytes that were there have
// been put in `data` by then.
void file_read(DosFile& file, void* data, std::size_t size) {
    if (file_read_some(file, data, size) != size)
        dos_runtime_error(kReadError, file.name, "the file ends before the record does");
}

void file_write(DosFile& file, const void* data, std::size_t size) {
    if (file.fd < 0) dos_runtime_error(kFileNotOpen, file.name);
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(file.fd, in + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes taken would let the loop spin without progress, so it counts as a failure. It
        // sets no errno, hence the text of its own.
        if (n <= 0)
            dos_runtime_error(kWriteError, file.name,
                              n < 0 ? errno_text(errno) : "nothing written");
        done += static_cast<std::size_t>(n);
    }
}

void file_write(DosFile& file, std::string_view bytes) {
    file_write(file, bytes.data(), bytes.size());
}

void file_seek(DosFile& file, int64_t offset) {
    if (file.fd < 0) dos_runtime_error(kFileNotOpen, file.name);
    if (::lseek(file.fd, offset, SEEK_SET) < 0)
        dos_runtime_error(kReadError, file.name, errno_text(errno));
    // Bytes read ahead belong to the old position, and the end seen there says nothing about the
    // new one. Without this, file_read_line would go on with stale text or stop at once.
    file.pending.clear();
    file.at_eof = false;
}

int64_t file_size(DosFile& file) {
    if (file.fd < 0) dos_runtime_error(kFileNotOpen, file.name);
    struct stat st {};
    // Asked of the descriptor, not the name, so it is the open file's size even after another file
    // was renamed over it.
    if (::fstat(file.fd, &st) != 0) dos_runtime_error(kReadError, file.name, errno_text(errno));
    return st.st_size;
}

FileStamp file_stamp(DosFile& file) {
    if (file.fd < 0) dos_runtime_error(kFileNotOpen, file.name);
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) dos_runtime_error(kReadError, file.name, errno_text(errno));
    FileStamp stamp;
    stamp.size = st.st_size;
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.modified_ns =
        static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp.changed_ns = static_cast<int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    // The file's own times against the real wall clock (not the door's
    // clock, which tests may set): a file system stamps in coarse ticks, a
    // second on some, so two writes close together may leave one stamp.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t now_ns = static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    // Settled means the last change is more than kFileStampSettledNs old, so that a write from now
    // on gets a different time. A file stamped in the future is not settled.
    stamp.settled = stamp.modified_ns < now_ns - kFileStampSettledNs;
    return stamp;
}

// `settled` is left out, since it tells how old the change was when the stamp was taken, not what
// the file holds. The inode shows a replacement by rename even where size and times agree.
bool same_file_state(const FileStamp& a, const FileStamp& b) {
    return a.size == b.size && a.inode == b.inode && a.modified_ns == b.modified_ns &&
           a.changed_ns == b.changed_ns;
}

// The source is left with fd -1, so its destructor closes nothing and the descriptor has one
// owner.
DosFile::DosFile(DosFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      name(std::move(other.name)),
      pending(std::move(other.pending)),
      at_eof(other.at_eof) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
    // Without this, a move onto itself would close the descriptor and then keep its number.
    if (this == &other) return *this;
    if (fd >= 0) ::close(fd);
    fd = std::exchange(other.fd, -1);
    name = std::move(other.name);
    pending = std::move(other.pending);
    at_eof = other.at_eof;
    return *this;
}

DosFile::~DosFile() {
    // A close error is lost here; code that must hear of one calls file_close first, which leaves
    // fd at -1 and so nothing to do here.
    if (fd >= 0) ::close(fd);
}

void file_close(DosFile& file) {
    if (file.fd < 0) dos_runtime_error(kFileNotOpen, file.name);
    const int rc = ::close(file.fd);
    // Marked closed before the result is looked at, so that the destructor cannot close the number
    // again when it may already belong to another file.
    file.fd = -1;
    // On Linux an interrupted close has released the descriptor all the same, so EINTR is no
    // failure.
    if (rc != 0 && errno != EINTR) dos_runtime_error(kWriteError, file.name, errno_text(errno));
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

// Gives the next line without its LF and one CR before it. What exceeds `limit` is read and
// dropped, so the next call starts at the next line: "abcdef\nxy" with limit 3 gives "abc", then
// "xy". An empty line returns true; false means nothing was left. A last line without LF still
// counts.
bool file_read_line(DosFile& file, std::string& line, std::size_t limit) {
    line.clear();
    bool got_any = false;
    for (;;) {
        const std::size_t lf = file.pending.find('\n');
        if (lf != std::string::npos) {
            // `piece` points into `pending`, so it has to be copied before the erase below.
            std::string_view piece(file.pending.data(), lf);
            if (line.size() < limit) line.append(piece.substr(0, limit - line.size()));
            file.pending.erase(0, lf + 1);
            got_any = true;
            break;
        }
        // No LF in the buffer: all of it goes to the line and the buffer is emptied, so `pending`
        // holds no more than one chunk however long the line is.
        if (!file.pending.empty()) {
            got_any = true;
            if (line.size() < limit) line.append(file.pending.substr(0, limit - line.size()));
            file.pending.clear();
        }
        if (!fill_line_buffer(file)) break;
    }
    // Done on the assembled line, so a CR and LF that fell into different chunks are still taken
    // as one line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return got_any;
}

namespace {

// Bounds the walk, which would otherwise go round for good on links that point at each other.
constexpr int kMostLinkHops = 40;

// The file a rewrite of `path` changes: the end of its chain of symbolic
// links, so that a link the sysop set stays a link to the rewritten file.
bool rewrite_target(const std::string& path, std::string& target, int* error) {
    target = path;
    for (int hop = 0; hop < kMostLinkHops; ++hop) {
        struct stat st {};
        // A name that does not exist also ends the walk well: it is a new file to be made, perhaps
        // at the end of a dangling link.
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), link, sizeof link);
        // readlink adds no NUL, and a count that fills the buffer may be a name cut short, so that
        // is refused rather than followed.
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof link)) break;
        const std::string to(link, static_cast<std::size_t>(n));
        // A relative link counts from the folder it stands in: a/b pointing to ../c/d becomes
        // a/../c/d.
        target = to.front() == '/' ? to : folder_of(target) + to;
    }
    note_file_failure("too many symbolic links");
    if (error) *error = kPathNotFound;
    return false;
}

// Writes the new content over the old file itself, for a folder that takes
// no new file.  Not crash-safe, so only for files whose loss is no harm.
bool rewrite_in_place(const std::string& target, std::string_view bytes, int* error) {
    DosFile f;
    // Opened without O_TRUNC, so the old content is only dropped after open_with has checked what
    // it opened.
    if (!open_with(target, O_WRONLY, f, error)) return false;
    if (::ftruncate(f.fd, 0) != 0 || !fd_write_all(f.fd, bytes))
        dos_runtime_error(kWriteError, target, errno_text(errno));
    // The descriptor is taken out of `f` first, or its destructor would close it a second time.
    // The result matters because some file systems report a failed write only at close.
    const int rc = ::close(std::exchange(f.fd, -1));
    if (rc != 0) dos_runtime_error(kWriteError, target, errno_text(errno));
    return true;
}

}  // namespace

// The time a file made in `folder` now is stamped with; false when no file
// can be made there.
static bool folder_clock(const std::string& folder, time_t& now) {
    std::string probe;
    // The probe is stamped by the file system that holds the folder, the same one that stamped the
    // temporaries its time is compared with; this machine's clock may differ from it.
    const int fd = create_temporary_beside(folder + "Toolshac", probe, 0600);
    if (fd < 0) return false;
    struct stat st {};
    const bool stamped = ::fstat(fd, &st) == 0;
    ::close(fd);
    ::unlink(probe.c_str());
    now = st.st_mtime;
    return stamped;
}

// `folder` is empty or ends in a slash, as names are appended to it directly. This is best effort:
// a folder that takes no file or cannot be listed is left alone without a word.
void remove_stale_temporaries(const std::string& folder) {
    time_t now = 0;
    if (!folder_clock(folder, now)) return;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    // Younger temporaries stay, since another node may still be writing one before its rename.
    const time_t cutoff = now - kStaleTemporarySeconds;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, kTemporaryPrefix.size(), kTemporaryPrefix) != 0) continue;
        const std::string path = folder + name;
        struct stat st {};
        // lstat looks at the entry itself, so a link is judged by its own age and its target is
        // not touched. A failure here can mean that another node removed it first.
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
        if (st.st_mtime < cutoff) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

namespace {

// The temporary written and flushed; ReplaceFallback::in_place instead
// writes the old file over when the folder takes no new file (then
// `written_in_place` and nothing is left to rename).
bool prepare(const std::string& path, std::string_view bytes, PreparedReplacement& prepared,
             int* error, ReplaceFallback fallback, bool& written_in_place) {
    written_in_place = false;
    std::string target;
    if (!rewrite_target(path, target, error)) return false;
    struct stat old {};
    const bool has_old = ::stat(target.c_str(), &old) == 0;
    // A FIFO, device or socket is never written nor replaced.
    if (has_old && !S_ISREG(old.st_mode)) {
        note_file_failure("not a regular file");
        if (error) *error = kAccessDenied;
        return false;
    }
    std::string temp;
    // The temporary is made beside the resolved target, not beside the link, because a rename
    // cannot cross file systems.
    const int fd = create_temporary_beside(target, temp, has_old ? (old.st_mode & 0777) : 0666);
    if (fd < 0) {
        const int e = errno;
        // Only a refused permission leads to the in-place rewrite. That rewrite empties the old
        // file first, so on a full disk, say, it would lose the content and then fail as well.
        if (fallback == ReplaceFallback::in_place && has_old && (e == EACCES || e == EPERM)) {
            written_in_place = true;
            return rewrite_in_place(target, bytes, error);
        }
        note_file_failure("cannot create a new file in its folder: " + errno_text(e));
        if (error) *error = e == ENOENT ? kPathNotFound : dos_error_for_open(e);
        return false;
    }
    if (has_old) {
        // The old file's permissions exactly (no umask) and, where this user
        // may give it, its group: nodes sharing files through a group keep
        // their access.
        ::fchmod(fd, old.st_mode & 0777);
        // A uid of -1 keeps the owner. A refusal is accepted: the file then stays in the group it
        // was made with.
        if (old.st_gid != ::getegid()) (void)!::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    if (!fd_write_all(fd, bytes)) {
        // errno is kept first, since the close and unlink may change it before it is reported.
        const int e = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        dos_runtime_error(kWriteError, target, errno_text(e));
    }
    // Flushed before any rename, so that after a crash the name does not point to content that had
    // not reached the disk.
    const bool synced = ::fsync(fd) == 0;
    const int sync_error = errno;
    const bool closed = ::close(fd) == 0;  // even after a failed fsync: no descriptor left
    if (!synced || !closed) {
        // The earlier failure is the one reported: the fsync's if it failed, else the close's.
        const int e = synced ? errno : sync_error;
        ::unlink(temp.c_str());
        dos_runtime_error(kWriteError, target, errno_text(e));
    }
    // From here the caller owns the temporary and must rename or unlink it. On every failure above
    // `prepared` is left as it was.
    prepared = {target, temp};
    return true;
}

}  // namespace

// The first of two steps: the slow and failure-prone work is done here with the old file
// untouched. commit_replacement or drop_replacement must follow, or the temporary stays behind.
void prepare_replacement(const std::string& path, std::string_view bytes,
                         PreparedReplacement& prepared) {
    int err = 0;
    bool in_place = false;
    if (!prepare(path, bytes, prepared, &err, ReplaceFallback::none, in_place))
        dos_runtime_error(err, path, file_failure_reason());
}

void commit_replacement(PreparedReplacement& prepared) {
    // The rename swaps the name over in one step, so whoever opens it gets the whole old file or
    // the whole new one.
    if (::rename(prepared.temp.c_str(), prepared.target.c_str()) != 0) {
        const int e = errno;
        // Copied because drop_replacement clears the record before the name is reported.
        const std::string target = prepared.target;
        drop_replacement(prepared);
        dos_runtime_error(e == ENOENT ? kPathNotFound : kAccessDenied, target,
                          "cannot put the new file in place: " + errno_text(e));
    }
    // Cleared so that a later drop_replacement finds no temporary to remove.
    prepared = {};
}

void drop_replacement(PreparedReplacement& prepared) {
    if (!prepared.temp.empty()) ::unlink(prepared.temp.c_str());
    prepared = {};
}

bool create_file_if_missing(const std::string& path, std::string_view bytes) {
    PreparedReplacement prepared;
    prepare_replacement(path, bytes, prepared);
    // A link fails with EEXIST when the name is taken, so of two nodes making the file at once
    // only one succeeds, and its content is complete from the moment the name appears.
    int rc = ::link(prepared.temp.c_str(), prepared.target.c_str());
    int e = errno;
    if (rc != 0 && (e == EPERM || e == EOPNOTSUPP || e == ENOSYS)) {
        // A file system without hard links: a rename that never replaces,
        // where the file system has one, else a plain rename after a look.
        rc = ::renameat2(AT_FDCWD, prepared.temp.c_str(), AT_FDCWD, prepared.target.c_str(),
                         RENAME_NOREPLACE);
        e = errno;
        // EINVAL is the answer of a file system that does not know RENAME_NOREPLACE.
        if (rc != 0 && e == EINVAL) {
            struct stat st {};
            if (::lstat(prepared.target.c_str(), &st) == 0) {
                e = EEXIST;
            } else {
                rc = ::rename(prepared.temp.c_str(), prepared.target.c_str());
                e = errno;
            }
        }
        // After a rename the temporary's name is gone, so the record is only cleared. After a link
        // it is a second name of the new file, and the drop below removes it.
        if (rc == 0) {
            prepared = {};
            return true;
        }
    }
    const std::string target = prepared.target;
    drop_replacement(prepared);  // the file made stays at its name
    if (rc == 0) return true;
    if (e == EEXIST) return false;
    dos_runtime_error(e == ENOENT ? kPathNotFound : dos_error_for_open(e), target,
                      "cannot put the new file in place: " + errno_text(e));
}

bool try_replace_file(const std::string& path, std::string_view bytes, int* error,
                      ReplaceFallback fallback) {
    PreparedReplacement prepared;
    bool in_place = false;
    // Returns false when no temporary can be made, but a failed write or flush inside prepare
    // still ends in dos_runtime_error, so `error` does not cover those.
    if (!prepare(path, bytes, prepared, error, fallback, in_place)) return false;
    // Nothing was prepared in this case, so there are no names to rename.
    if (in_place) return true;
    if (::rename(prepared.temp.c_str(), prepared.target.c_str()) != 0) {
        const int e = errno;
        note_file_failure("cannot put the new file in place: " + errno_text(e));
        ::unlink(prepared.temp.c_str());
        if (error) *error = e == ENOENT ? kPathNotFound : kAccessDenied;
        return false;
    }
    return true;
}

void replace_file(const std::string& path, std::string_view bytes) {
    int err = 0;
    if (!try_replace_file(path, bytes, &err)) dos_runtime_error(err, path, file_failure_reason());
}

static bool same_name_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Folds ASCII letters only, whatever the locale: 'a' (97) becomes 'A' (65). Other bytes have
    // to match exactly.
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::string name_in_folder_ignoring_case(const std::string& folder, std::string_view name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string best;
    fs::directory_iterator it(folder.empty() ? "." : folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (!same_name_ignoring_case(entry, name)) continue;
        // Several entries may differ only in case. The smallest in byte order wins, so the choice
        // does not hang on the order of the listing: "DOOR.CFG" comes before "door.cfg".
        if (best.empty() || entry < best) best = entry;
    }
    // With no match, or a folder that cannot be listed, the name comes back as given, for the
    // caller's open to fail on or create.
    return best.empty() ? std::string(name) : best;
}

std::string path_ignoring_case(const std::string& path) {
    // The exact spelling wins, which also saves listing the folder. Below, only the last part is
    // matched: "data/Foo.txt" looks for Foo.txt, while "data/" has to be spelt right.
    if (path.empty() || file_exists(path)) return path;
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = path.substr(folder.size());
    if (name.empty()) return path;
    return folder + name_in_folder_ignoring_case(folder, name);
}

std::string folder_write_problem(const std::string& path) {
    std::string folder = folder_of(path);
    if (folder.size() > 1) folder.pop_back();  // "a/" would not stat as the file "a"
    if (folder.empty()) folder = ".";
    const std::string shown = full_path(folder);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return "folder " + shown + " does not exist";
    if (!S_ISDIR(st.st_mode)) return shown + " is not a folder";
    // Making or renaming an entry needs both rights on the folder: W to change its list, X to
    // reach what is in it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "folder " + shown + " cannot be written: " + errno_text(errno);
    return "";
}

bool others_may_write(const std::string& folder) {
    struct stat st {};
    // A missing folder, or something that is not a folder, gives false too.
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_IWOTH);
}

bool read_whole_file(const std::string& path, std::string& bytes, int* error) {
    DosFile f;
    if (!try_open_read(path, f, error)) return false;
    bytes.clear();
    char chunk[8192];
    for (;;) {
        // Reads directly because file_read_some would end in dos_runtime_error, while here a read
        // error goes back to the caller. `bytes` then holds the part read so far.
        const ssize_t n = ::read(f.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (error) *error = kReadError;
            return false;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
}

namespace {

// The open file is the one at its name (not replaced by a rename since).
bool still_at_name(const DosFile& file) {
    struct stat open_one {};
    struct stat named {};
    if (::fstat(file.fd, &open_one) != 0) return false;
    if (::stat(file.name.c_str(), &named) != 0) return false;
    // Inode numbers are unique only within one file system, so the device has to match too.
    return open_one.st_dev == named.st_dev && open_one.st_ino == named.st_ino;
}

}  // namespace

FileLock lock_current_file(DosFile& file, LockKind kind, int64_t wait_ms) {
    // Fixed once, so that all rounds share one waiting time however often the file is replaced.
    const int64_t deadline = lock_deadline(wait_ms);
    for (;;) {
        FileLock lock = lock_whole_file_by(file.fd, kind, file.name, deadline, wait_ms);
        // The check has to come after the lock. If another node renamed a new file into place
        // between our open and our lock, we hold a lock on the old inode, which those opening the
        // name now do not meet.
        if (still_at_name(file)) return lock;
        lock.release();
        // Asked before the close, while the descriptor can still tell how it was opened.
        const int access = ::fcntl(file.fd, F_GETFL) & O_ACCMODE;
        const std::string name = file.name;
        file_close(file);
        // The reopened file starts at offset 0, so a caller must seek after locking, not before.
        // If the name is gone by now, the open ends in dos_runtime_error.
        file = access == O_RDONLY ? open_read(name) : open_read_write(name);
    }
}
