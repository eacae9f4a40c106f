// Bad configuration files: a clear report, never a crash.
#include <gtest/gtest.h>

#include <random>

#include "tests/support/test_machine.h"

namespace {

// Given random bytes as the configuration, we expect an orderly end: the
// run-time error report for a non-numeric line 1, or a configuration error.
TEST(BadConfig, RandomBytes) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 20; ++round) {
        TestMachine m;
        std::string bytes(2000 + round * 97, '\0');
        for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
        m.write_file("TOOLSHAC.CFG", bytes);
        const int code = m.run();
        EXPECT_TRUE(code == 0 || code == 106 || code == kWaitingForInput) << "code " << code;
    }
}

// Lines of 10,000 characters are cut; the door still starts.
TEST(BadConfig, VeryLongLines) {
    TestMachine m;
    const std::string long_line(10000, 'x');
    m.write_config({"3" + std::string(10000, ' ') + "9", "2", long_line, long_line,
                    "SYSOPFIRST " + long_line, "SYSOPLAST " + long_line, long_line,
                    "BBSNAME " + long_line, "BBSTYPE LOCAL"});
    EXPECT_EQ(kWaitingForInput, m.run());
    EXPECT_EQ("Press Any Key", m.text(34, 23, 13));
}

TEST(BadConfig, NonNumericFirstLineIsRuntimeError106) {
    TestMachine m;
    m.write_config({"three", "2", "", "", "SYSOPFIRST A", "SYSOPLAST B", "BBS", "BBSTYPE LOCAL"});
    EXPECT_EQ(106, m.run());
    EXPECT_NE(std::string::npos, m.screen_utf8().find("Runtime error 106"));
}

// A folder named as the configuration file reads as a missing file.
TEST(BadConfig, DirectoryAsConfigFile) {
    TestMachine m;
    m.write_file("adir/x", "");
    EXPECT_EQ(0, m.run({"adir"}));
    m.expect_text(1, 1, "ERROR: Configuration File, ", 14, 0);
    m.expect_text(28, 1, "adir", 12, 0);
}

}  // namespace
