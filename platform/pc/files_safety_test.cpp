// Files against what may stand at a name: FIFOs, devices and sockets are
// refused without waiting, rewrites follow the sysop's links and keep mode
// and group, temporaries get names nobody can plant a link at beforehand,
// leftovers of killed doors are cleared, and a folder that takes no new file
// still gets its bulletin written in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/node_lock.h"
#include "platform/pc/files.h"

namespace fs = std::filesystem;

namespace {

class FileSafetyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("toolshac-safety-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        screen_reset();
        // A file operation that waits on a FIFO would hang the test: the
        // alarm ends the test program instead.
        ::alarm(20);
    }
    void TearDown() override {
        ::alarm(0);
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    static std::string content(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static int exit_code_of(const std::function<void()>& op) {
        try {
            op();
        } catch (const ProgramEnd& end) {
            return end.code;
        }
        return 0;
    }
    // Names in `where` that start with the door's temporary prefix.
    static int temporaries_in(const fs::path& where) {
        int n = 0;
        for (const auto& e : fs::directory_iterator(where))
            if (e.path().filename().string().rfind(std::string(kTemporaryPrefix), 0) == 0) ++n;
        return n;
    }
    fs::path dir;
};

struct Oddity {
    const char* kind;
    std::function<void(const std::string&)> make;
    std::function<bool(const struct stat&)> still;
};

const Oddity kOddities[] = {
    {"fifo", [](const std::string& p) { ASSERT_EQ(0, ::mkfifo(p.c_str(), 0666)); },
     [](const struct stat& st) { return S_ISFIFO(st.st_mode); }},
    {"link to a device",
     [](const std::string& p) { ASSERT_EQ(0, ::symlink("/dev/zero", p.c_str())); },
     [](const struct stat& st) { return S_ISCHR(st.st_mode); }},
    {"socket",
     [](const std::string& p) {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         ASSERT_LT(p.size(), sizeof addr.sun_path);
         std::copy(p.begin(), p.end(), addr.sun_path);
         ASSERT_EQ(0, ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
         ::close(s);
     },
     [](const struct stat& st) { return S_ISSOCK(st.st_mode); }},
};

// Given a FIFO, a link to a device or a socket at a file's name, we expect
// every way of opening, creating or rewriting it to answer error 5 at once,
// and the thing at the name to stay what it was.
TEST_F(FileSafetyTest, NonRegularFilesAreRefusedWithoutWaiting) {
    for (const Oddity& odd : kOddities) {
        SCOPED_TRACE(odd.kind);
        const std::string p = path(std::string("odd-") + odd.kind[0]);
        odd.make(p);
        DosFile f;
        int err = 0;
        EXPECT_FALSE(file_exists(p));
        EXPECT_FALSE(try_open_read(p, f, &err));
        EXPECT_EQ(kAccessDenied, err);
        err = 0;
        EXPECT_FALSE(try_open_read_write(p, f, &err));
        EXPECT_EQ(kAccessDenied, err);
        EXPECT_EQ(kAccessDenied, exit_code_of([&] { create_file(p); }));
        EXPECT_EQ(kAccessDenied, exit_code_of([&] { replace_file(p, "new"); }));
        err = 0;
        EXPECT_FALSE(try_replace_file(p, "new", &err, ReplaceFallback::in_place));
        EXPECT_EQ(kAccessDenied, err);
        std::string bytes;
        EXPECT_FALSE(read_whole_file(p, bytes));
        struct stat st {};
        ASSERT_EQ(0, ::stat(p.c_str(), &st));
        EXPECT_TRUE(odd.still(st));
    }
    EXPECT_EQ(0, temporaries_in(dir));
}

// Given a FIFO at the lock's name, we expect the lock neither taken nor
// waited for: error 5, and no take-over.
TEST_F(FileSafetyTest, LockAtAFifoIsRefused) {
    const std::string lock = path("Toolshac");
    ASSERT_EQ(0, ::mkfifo(lock.c_str(), 0666));
    EXPECT_EQ(kAccessDenied, exit_code_of([&] { node_lock_create(lock); }));
    EXPECT_FALSE(node_lock_take_over_stale(lock));
    EXPECT_EQ(0, temporaries_in(dir));
}

// Given a bulletin name that is a relative link to a link to a file in
// another folder, we expect the rewrite to reach that file, both links to
// stay links, and no temporary to be left in either folder.
TEST_F(FileSafetyTest, RewriteFollowsLinksAndKeepsThem) {
    fs::create_directories(dir / "bbs" / "text");
    fs::create_directories(dir / "door");
    std::ofstream(path("bbs/text/standings.asc")) << "old";
    fs::create_symlink(dir / "bbs" / "text" / "standings.asc", dir / "bbs" / "current");
    fs::create_symlink("../bbs/current", dir / "door" / "TOOLSHAC.ASC");

    replace_file(path("door/TOOLSHAC.ASC"), "new standings");
    EXPECT_EQ("new standings", content(path("bbs/text/standings.asc")));
    EXPECT_TRUE(fs::is_symlink(dir / "door" / "TOOLSHAC.ASC"));
    EXPECT_TRUE(fs::is_symlink(dir / "bbs" / "current"));
    EXPECT_EQ("../bbs/current", fs::read_symlink(dir / "door" / "TOOLSHAC.ASC").string());
    for (const char* folder : {"door", "bbs", "bbs/text"})
        EXPECT_EQ(0, temporaries_in(dir / folder));

    // A link to a file not there yet makes the file, and stays a link.
    fs::create_symlink("fresh.asc", dir / "door" / "TOOLSHAC.ANS");
    replace_file(path("door/TOOLSHAC.ANS"), "first");
    EXPECT_TRUE(fs::is_symlink(dir / "door" / "TOOLSHAC.ANS"));
    EXPECT_EQ("first", content(path("door/fresh.asc")));
}

// Given files of modes 0664 and 0600 (umask 022) and, where this user may
// give it, another group, we expect each rewrite to keep both; a new file
// gets the usual 0666 less the umask.
TEST_F(FileSafetyTest, RewriteKeepsModeAndGroup) {
    const mode_t old_mask = ::umask(022);
    struct Case {
        const char* name;
        mode_t mode;
    } cases[] = {{"shared.Cmp", 0664}, {"private.Dat", 0600}, {"open.log", 0666}};
    // Root may give any group; another user one of its own.
    gid_t other_group = ::geteuid() == 0 ? 4242 : 0;
    if (::geteuid() != 0) {
        gid_t groups[64];
        const int n = ::getgroups(64, groups);
        for (int i = 0; i < n; ++i)
            if (groups[i] != ::getegid()) other_group = groups[i];
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = path(c.name);
        std::ofstream(p) << "old";
        ASSERT_EQ(0, ::chmod(p.c_str(), c.mode));
        if (other_group != 0) {
            ASSERT_EQ(0, ::chown(p.c_str(), static_cast<uid_t>(-1), other_group));
        }
        replace_file(p, "new");
        struct stat st {};
        ASSERT_EQ(0, ::stat(p.c_str(), &st));
        EXPECT_EQ(c.mode, st.st_mode & 07777);
        if (other_group != 0) {
            EXPECT_EQ(other_group, st.st_gid);
        }
        EXPECT_EQ("new", content(p));
    }
    replace_file(path("new.file"), "x");
    struct stat st {};
    ASSERT_EQ(0, ::stat(path("new.file").c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 07777);
    ::umask(old_mask);
}

// Given two temporaries made beside one file, we expect names of the door's
// prefix with 16 letters or digits after it, different each time, in the
// target's folder.
TEST_F(FileSafetyTest, TemporaryNamesAreUnpredictable) {
    std::string first, second;
    const int a = create_temporary_beside(path("Toolshac.Cmp"), first);
    const int b = create_temporary_beside(path("Toolshac.Cmp"), second);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ::close(a);
    ::close(b);
    EXPECT_NE(first, second);
    for (const std::string& t : {first, second}) {
        const std::string prefix = path(std::string(kTemporaryPrefix));
        ASSERT_EQ(0u, t.rfind(prefix, 0)) << t;
        const std::string rest = t.substr(prefix.size());
        EXPECT_EQ(16u, rest.size()) << t;
        for (char c : rest) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << t;
    }
}

// Given links planted at the names the temporaries once had (the file's name
// and ".tmp" and the process number), pointing at a file outside the door's
// folder, we expect a rewrite and the lock to leave that file alone.
TEST_F(FileSafetyTest, PlantedLinksAtOldTemporaryNamesAreNeverFollowed) {
    fs::create_directories(dir / "door");
    fs::create_directories(dir / "outside");
    const std::string victim = path("outside/passwd");
    std::ofstream(victim) << "precious";
    const std::string pid = std::to_string(::getpid());
    for (const char* name : {"Toolshac.Cmp", "Toolshac"})
        fs::create_symlink(victim, dir / "door" / (std::string(name) + ".tmp" + pid));
    std::ofstream(path("door/Toolshac.Cmp")) << "old";

    replace_file(path("door/Toolshac.Cmp"), "champions");
    EXPECT_TRUE(node_lock_create(path("door/Toolshac")));
    node_lock_note(path("door/Toolshac"), "working");

    EXPECT_EQ("precious", content(victim));
    EXPECT_EQ("champions", content(path("door/Toolshac.Cmp")));
    EXPECT_NE(std::string::npos, content(path("door/Toolshac")).find("note=working"));
    EXPECT_EQ(0, temporaries_in(dir / "door"));
}

// Given leftovers of the door's prefix two hours old (a file and a link to a
// file elsewhere), a fresh one, an old file of another name and an old
// folder of the prefix, we expect only the two old leftovers removed, the
// link itself and never its target.
TEST_F(FileSafetyTest, StartUpRemovesOnlyOldTemporaries) {
    const std::string prefix(kTemporaryPrefix);
    const std::string outside = path("target-elsewhere");
    std::ofstream(outside) << "keep";
    std::ofstream(path(prefix + "oldfile")) << "x";
    fs::create_symlink(outside, dir / (prefix + "oldlink"));
    std::ofstream(path(prefix + "fresh")) << "x";
    std::ofstream(path("Toolshac.Dat.tmp77")) << "x";
    fs::create_directories(dir / (prefix + "folder"));
    const time_t two_hours_ago = ::time(nullptr) - 7200;
    const struct timespec times[2] = {{two_hours_ago, 0}, {two_hours_ago, 0}};
    for (const std::string& name :
         {prefix + "oldfile", prefix + "oldlink", std::string("Toolshac.Dat.tmp77"),
          prefix + "folder", std::string("target-elsewhere")})
        ASSERT_EQ(0, ::utimensat(AT_FDCWD, path(name).c_str(), times, AT_SYMLINK_NOFOLLOW));

    remove_stale_temporaries(dir.string() + "/");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / (prefix + "oldfile"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / (prefix + "oldlink"))));
    EXPECT_TRUE(fs::exists(dir / (prefix + "fresh")));
    EXPECT_TRUE(fs::exists(dir / "Toolshac.Dat.tmp77"));
    EXPECT_TRUE(fs::is_directory(dir / (prefix + "folder")));
    EXPECT_EQ("keep", content(outside));
}

// Given a folder this user may not add files to, holding a bulletin it may
// write, we expect the bulletin's rewrite to write it over in place (same
// file, new content), and a data file's rewrite to fail with error 5.  Root
// may add files anywhere, so as root the check runs as "nobody".
TEST_F(FileSafetyTest, InPlaceRewriteWhenTheFolderRefusesNewFiles) {
    const std::string bulletin = path("TOOLSHAC.ASC");
    const std::string data = path("Toolshac.Cmp");
    for (const std::string& p : {bulletin, data}) {
        std::ofstream(p) << "old";
        ASSERT_EQ(0, ::chmod(p.c_str(), 0666));
    }
    struct stat before {};
    ASSERT_EQ(0, ::stat(bulletin.c_str(), &before));
    const bool as_root = ::geteuid() == 0;
    if (as_root) {
        ASSERT_EQ(0, ::chmod(dir.c_str(), 0755));
    } else {
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    }

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (as_root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        int err = 0;
        if (!try_replace_file(bulletin, "new bulletin", &err, ReplaceFallback::in_place))
            ::_exit(11);
        err = 0;
        if (try_replace_file(data, "new data", &err)) ::_exit(12);
        ::_exit(err == kAccessDenied ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    fs::permissions(dir, fs::perms::owner_all);

    EXPECT_EQ("new bulletin", content(bulletin));
    EXPECT_EQ("old", content(data));
    struct stat after {};
    ASSERT_EQ(0, ::stat(bulletin.c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(0, temporaries_in(dir));
}

// Whether `fd` is an open descriptor of this process.
bool is_open(int fd) {
    return fd >= 0 && ::fcntl(fd, F_GETFD) != -1;
}

// Given a read that ends the run in the middle (a short read, like a carrier
// loss thrown while a listing reads), we expect the file closed on the way
// out, though file_close never ran.
TEST_F(FileSafetyTest, AFileIsClosedWhenTheRunEndsWhileItIsOpen) {
    std::ofstream(path("short")) << "abc";
    int fd = -1;
    EXPECT_EQ(kReadError, exit_code_of([&] {
                  DosFile f = open_read(path("short"));
                  fd = f.fd;
                  ASSERT_TRUE(is_open(fd));
                  char bytes[10];
                  file_read(f, bytes, sizeof bytes);
              }));
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(is_open(fd));
}

// Given a file moved to another holder, we expect one owner: the moved-from
// holder closes nothing, the receiver's own file is closed first, and the
// moved file stays readable until its last holder goes.
TEST_F(FileSafetyTest, AMovedFileHasOneOwner) {
    std::ofstream(path("a")) << "first";
    std::ofstream(path("b")) << "second";
    DosFile kept = open_read(path("a"));
    const int replaced_fd = kept.fd;
    int moved_fd = -1;
    {
        DosFile moving = open_read(path("b"));
        moved_fd = moving.fd;
        kept = std::move(moving);
        EXPECT_EQ(-1, moving.fd);
    }
    EXPECT_FALSE(is_open(replaced_fd));
    ASSERT_TRUE(is_open(moved_fd));
    EXPECT_EQ(moved_fd, kept.fd);
    EXPECT_EQ(path("b"), kept.name);
    std::string line;
    ASSERT_TRUE(file_read_line(kept, line));
    EXPECT_EQ("second", line);
    DosFile last(std::move(kept));
    EXPECT_EQ(-1, kept.fd);
    file_close(last);
    EXPECT_FALSE(is_open(moved_fd));
}

}  // namespace
