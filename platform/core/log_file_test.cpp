// The log file on a real folder: made only by a line, moved aside when
// full, never a link or a FIFO written, lines whole when nodes write at
// once, and a lock held too long costing the line, not the call.
#include "platform/core/log_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct LogDir {
    std::string path;
    LogDir() {
        char templ[] = "/tmp/toolshac-log-XXXXXX";
        path = ::mkdtemp(templ);
    }
    ~LogDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string file(const std::string& name = kDoorLogName) const { return path + "/" + name; }
};

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Given lines of 10 bytes (with the line end) and a limit of 35, we expect
// the file moved to ".1" whenever the next line would make it 35 bytes or
// more, an older ".1" replaced, and both files holding whole lines in order.
TEST(LogFile, MovedAsideWhenFull) {
    struct Step {
        const char* line;
        const char* file;
        const char* moved;  // nullptr: no .1 yet
    } steps[] = {
        {"line 0001", "line 0001\n", nullptr},
        {"line 0002", "line 0001\nline 0002\n", nullptr},
        {"line 0003", "line 0001\nline 0002\nline 0003\n", nullptr},
        {"line 0004", "line 0004\n", "line 0001\nline 0002\nline 0003\n"},
        {"line 0005", "line 0004\nline 0005\n", "line 0001\nline 0002\nline 0003\n"},
        {"line 0006", "line 0004\nline 0005\nline 0006\n", "line 0001\nline 0002\nline 0003\n"},
        {"line 0007", "line 0007\n", "line 0004\nline 0005\nline 0006\n"},
    };
    LogDir d;
    for (const Step& s : steps) {
        ASSERT_TRUE(log_file_append(d.file(), s.line, 35)) << s.line;
        EXPECT_EQ(s.file, read(d.file())) << s.line;
        if (s.moved)
            EXPECT_EQ(s.moved, read(d.file("Toolshac.err.1"))) << s.line;
        else
            EXPECT_FALSE(fs::exists(d.file("Toolshac.err.1"))) << s.line;
    }
}

// Given a line larger than the limit itself, we expect it written to a
// file of its own (the full file moved aside first), never dropped.
TEST(LogFile, ALineLongerThanTheLimitStillGoesIn) {
    LogDir d;
    ASSERT_TRUE(log_file_append(d.file(), "short", 20));
    const std::string long_line(40, 'x');
    ASSERT_TRUE(log_file_append(d.file(), long_line, 20));
    EXPECT_EQ(long_line + "\n", read(d.file()));
    EXPECT_EQ("short\n", read(d.file("Toolshac.err.1")));
}

// Given a symbolic link, a FIFO or a folder at the log's name, we expect
// the line refused at once and nothing behind the name touched.
TEST(LogFile, OnlyARegularFileIsWritten) {
    LogDir d;
    const std::string target = d.file("elsewhere");
    std::ofstream(target) << "keep";
    fs::create_symlink(target, d.file());
    EXPECT_FALSE(log_file_append(d.file(), "line"));
    EXPECT_EQ("keep", read(target));
    fs::remove(d.file());
    ASSERT_EQ(0, ::mkfifo(d.file().c_str(), 0600));
    EXPECT_FALSE(log_file_append(d.file(), "line"));  // no reader: would block if opened so
    fs::remove(d.file());
    fs::create_directory(d.file());
    EXPECT_FALSE(log_file_append(d.file(), "line"));
}

// Given eight processes appending 150 lines each at once, we expect every
// line in the file exactly once and whole.
TEST(LogFile, NodesWritingAtOnceKeepTheirLinesWhole) {
    LogDir d;
    constexpr int kProcesses = 8, kLines = 150;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0; i < kLines; ++i) {
                const std::string line = "node " + std::to_string(p) + " line " +
                                         std::to_string(i) + " " + std::string(60 + p, '=');
                if (!log_file_append(d.file(), line)) ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::multiset<std::string> expected;
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kLines; ++i)
            expected.insert("node " + std::to_string(p) + " line " + std::to_string(i) + " " +
                            std::string(60 + p, '='));
    const std::vector<std::string> got = lines_of(read(d.file()));
    EXPECT_EQ(expected, std::multiset<std::string>(got.begin(), got.end()));
}

// Given processes appending at once with a small limit, we expect both
// files to hold only whole lines, the file itself under the limit.
TEST(LogFile, RotationUnderContentionTearsNoLine) {
    LogDir d;
    constexpr std::size_t kLimit = 2000;
    std::vector<pid_t> children;
    for (int p = 0; p < 4; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0; i < 300; ++i)
                (void)log_file_append(
                    d.file(), "node " + std::to_string(p) + " " + std::string(40, 'a' + p), kLimit);
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) ::waitpid(pid, nullptr, 0);
    EXPECT_LT(fs::file_size(d.file()), kLimit);
    for (const std::string& name : {std::string(kDoorLogName), std::string("Toolshac.err.1")})
        for (const std::string& line : lines_of(read(d.file(name)))) {
            ASSERT_EQ(47u, line.size()) << name << ": " << line;
            EXPECT_EQ(std::string(40, line[7]), line.substr(7)) << name << ": " << line;
        }
}

// Given another process holding the file's lock and never letting go, we
// expect the line given up (false), the call not held, the file unchanged.
TEST(LogFile, ALockHeldForEverCostsTheLineOnly) {
    LogDir d;
    ASSERT_TRUE(log_file_append(d.file(), "first"));
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(d.file().c_str(), O_WRONLY);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_SETLKW, &lock) != 0) ::_exit(1);
        (void)!::write(ready[1], "r", 1);
        ::pause();
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(1, ::read(ready[0], &c, 1));
    EXPECT_FALSE(log_file_append(d.file(), "second"));
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ("first\n", read(d.file()));
    EXPECT_TRUE(log_file_append(d.file(), "third"));
    EXPECT_EQ("first\nthird\n", read(d.file()));
}

}  // namespace
