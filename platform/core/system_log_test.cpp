// The system-log seam in memory: the lines with their node, and standard
// error left alone when it is the caller's line.
#include "platform/core/system_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/clock.h"
#include "platform/os/test_clock.h"

namespace {

class SystemLogTest : public testing::Test {
  protected:
    void SetUp() override { system_log_use_memory(); }
    void TearDown() override { system_log_use_memory(); }
};

// Given an error and a notice on node 3, we expect both in the log with the
// node, and only the error kept for standard error until the end.
TEST_F(SystemLogTest, LinesCarryTheNode) {
    system_log_set_node(3);
    system_log_error("ERROR: Cannot load DOOR.SYS");
    system_log_notice("a notice");
    EXPECT_EQ("", system_log_take_stderr());
    const std::vector<LogLine> lines = system_log_take_lines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(LogLevel::error, lines[0].level);
    EXPECT_EQ("node 3: ERROR: Cannot load DOOR.SYS", lines[0].text);
    EXPECT_EQ(LogLevel::notice, lines[1].level);
    EXPECT_EQ("node 3: a notice", lines[1].text);
    system_log_finish();
    EXPECT_EQ("Toolshac: node 3: ERROR: Cannot load DOOR.SYS\n", system_log_take_stderr());
    system_log_finish();
    EXPECT_EQ("", system_log_take_stderr());  // written once
}

// Given no node known yet, we expect the message alone.
TEST_F(SystemLogTest, WithoutANode) {
    system_log_error("Runtime error 5");
    system_log_finish();
    EXPECT_EQ("Toolshac: Runtime error 5\n", system_log_take_stderr());
}

// Given a caller descriptor that is the same open file as standard error,
// we expect nothing for standard error (the log line still kept); with
// another file, the line.
TEST_F(SystemLogTest, StandardErrorOnTheCallersLineGetsNothing) {
    const int same = ::dup(STDERR_FILENO);
    ASSERT_GE(same, 0);
    system_log_set_caller_descriptors({same});
    system_log_error("ERROR: x");
    system_log_finish();
    EXPECT_EQ("", system_log_take_stderr());
    EXPECT_EQ(1u, system_log_take_lines().size());
    ::close(same);

    int other[2];
    ASSERT_EQ(0, ::pipe(other));
    system_log_set_caller_descriptors({other[0], other[1]});
    system_log_error("ERROR: y");
    system_log_finish();
    EXPECT_EQ("Toolshac: ERROR: y\n", system_log_take_stderr());
    ::close(other[0]);
    ::close(other[1]);
}

// Given a log file, an error, a warning and a notice on node 2 at a known
// time, we expect two lines in the file (the notice is for the system log
// only), each with the date and time, the node, the process and the text;
// before the first line no file at all.
TEST_F(SystemLogTest, ErrorsAndWarningsReachTheLogFile) {
    char templ[] = "/tmp/toolshac-syslog-XXXXXX";
    const std::string dir = ::mkdtemp(templ);
    const std::string path = dir + "/Toolshac.err";
    clock_use_fake(2026, 3, 9, 7, 5, 3);
    system_log_use_file(path);
    system_log_notice("a notice");
    EXPECT_FALSE(std::filesystem::exists(path));
    system_log_set_node(2);
    system_log_error(
        "ERROR: Cannot load DOOR.SYS (looked at /x/DOOR.SYS: No such file or directory)");
    system_log_warning("line 9 of /x/T.CFG: unknown keyword \"MAXTIM\"\nsecond line");
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string pid = std::to_string(::getpid());
    EXPECT_EQ("2026-03-09 07:05:03 node 2 pid " + pid +
                  ": ERROR: Cannot load DOOR.SYS (looked at /x/DOOR.SYS: No such file or "
                  "directory)\n"
                  "2026-03-09 07:05:03 node 2 pid " +
                  pid + ": warning: line 9 of /x/T.CFG: unknown keyword \"MAXTIM\"?second line\n",
              text.str());
    EXPECT_EQ(2u, system_log_take_file_lines().size());
    const std::vector<LogLine> lines = system_log_take_lines();
    ASSERT_EQ(2u, lines.size());  // the notice and the error; the warning is the file's only
    EXPECT_EQ(LogLevel::notice, lines[0].level);
    EXPECT_EQ(LogLevel::error, lines[1].level);
    clock_use_real();
    std::filesystem::remove_all(dir);
}

// Given a log file in a folder that is gone, we expect the error on
// standard error all the same.
TEST_F(SystemLogTest, ALogFileThatCannotBeWrittenCostsNothingElse) {
    system_log_use_file("/nonexistent-folder-of-toolshac/Toolshac.err");
    system_log_error("ERROR: x");
    system_log_finish();
    EXPECT_EQ("Toolshac: ERROR: x\n", system_log_take_stderr());
}

}  // namespace
