// The system-log seam in memory: the lines with their node, and standard
// error left alone when it is the caller's line.
#include "platform/system_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
