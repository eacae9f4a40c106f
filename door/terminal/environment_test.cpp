// Multitasker detection and release, and the RIP probe over the UART
// back-end on the memory wire.
#include "door/terminal/environment.h"

#include <gtest/gtest.h>

#include "door/door_session.h"
#include "door/serial/link.h"
#include "door/terminal/call_guard.h"
#include "door/terminal/local_screen.h"
#include "door/terminal/terminal.h"
#include "platform/core/clock.h"
#include "platform/core/cp437.h"
#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/channels.h"
#include "platform/os/console.h"
#include "platform/os/program_run.h"
#include "platform/os/test_clock.h"
#include "platform/os/test_wait.h"
#include "platform/os/wait.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/multiplexer.h"
#include "platform/pc/pc_serial.h"

namespace {

// ---- multitasker ------------------------------------------------------------

enum class Release { none, dos_idle, windows, desqview };

struct KindCase {
    Environment env;
    bool network_release;  // /W
    uint8_t kind;
    const char* notice;
    Release release;
};

Release release_used(const ReleaseCounts& before) {
    const ReleaseCounts& now = multiplexer_releases();
    if (now.dos_idle > before.dos_idle) return Release::dos_idle;
    if (now.windows_release > before.windows_release) return Release::windows;
    if (now.desqview_pause > before.desqview_pause) return Release::desqview;
    return Release::none;
}

class MultitaskerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clock_use_fake(2026, 12, 1, 10, 0, 0);
        door_session = DoorSession{};
    }
    void TearDown() override {
        multiplexer_answer_as(Environment::plain_dos);
        clock_use_real();
    }
};

// Given each environment, with and without /W, we expect the kind, its
// notice and the way the door gives time back (DESQview's pause only once
// start-up has found its interface).
TEST_F(MultitaskerTest, EveryKindWithAndWithoutW) {
    const KindCase cases[] = {
        {Environment::plain_dos, false, 0, "No Multiplexer Detected", Release::dos_idle},
        {Environment::plain_dos, true, 0, "No Multiplexer Detected", Release::dos_idle},
        {Environment::desqview, false, 1, "DESQview Detected", Release::desqview},
        {Environment::desqview, true, 1, "DESQview Detected", Release::desqview},
        {Environment::windows3, false, 2, "Windows 3.xx Detected", Release::windows},
        {Environment::windows3, true, 2, "Windows 3.xx Detected", Release::windows},
        {Environment::os2, false, 3, "OS/2 Detected", Release::windows},
        {Environment::os2, true, 3, "OS/2 Detected", Release::windows},
        {Environment::windows_nt, false, 4, "Win/NT Detected", Release::windows},
        {Environment::windows_nt, true, 4, "Win/NT Detected", Release::windows},
        {Environment::dos5, false, 6, "Dos 5.0+ Detected", Release::dos_idle},
        {Environment::dos5, true, 5, "Dos 5.0 with Network Detected", Release::windows},
    };
    for (const KindCase& c : cases) {
        multiplexer_answer_as(c.env);
        door_session.network_release = c.network_release;
        detect_multitasker();
        if (c.kind == 1) {
            const ReleaseCounts before = multiplexer_releases();
            door_give_slice();
            EXPECT_EQ(Release::none, release_used(before))
                << "DESQview before its interface is found";
        }
        detect_desqview_api();
        settle_multitasker();
        EXPECT_EQ(c.kind, door_session.multitasker) << c.notice << " /W " << c.network_release;
        EXPECT_STREQ(c.notice, multitasker_notice());
        const ReleaseCounts before = multiplexer_releases();
        const int64_t start = clock_monotonic_ms();
        door_give_slice();
        EXPECT_EQ(c.release, release_used(before)) << c.notice << " /W " << c.network_release;
        EXPECT_EQ(start + kReleaseWaitMs, clock_monotonic_ms()) << c.notice;
    }
}

// Given DOS before version 5, we expect the true-version call not to count.
TEST_F(MultitaskerTest, PlainDosHasNoTrueVersion) {
    multiplexer_answer_as(Environment::plain_dos);
    CpuRegs r;
    r.ax = 0x3306;
    int21(r);
    EXPECT_EQ(0xFF, r.al());
    r = CpuRegs{};
    r.set_ah(0x30);
    int21(r);
    EXPECT_LT(r.al(), 5);
}

// ---- RIP probe ----------------------------------------------------------------

struct Probe {
    std::string answer;    // fed at the first time slice
    bool hang_up = false;  // drop the carrier at the first time slice instead
    int slices = 0;
};
Probe* probe = nullptr;

class RipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen_reset();
        console_use_null();
        keyboard_use_script();
        wire_open_memory();
        clock_use_fake(2026, 12, 1, 10, 0, 0);
        door_session = DoorSession{};
        terminal_reset();
        door_hooks = DoorHooks{};
        local_window_game();
        multiplexer_answer_as(Environment::plain_dos);
        detect_multitasker();
        pc_serial_reset();
        pc_serial_install_uart(0x3F8, 4);
        link_reset();
        link_select_uart();
        link_open(1);
        start_ = clock_monotonic_ms();
        probe = &probe_;
        set_idle_hook([](int ms) {
            clock_advance_ms(ms);
            if (probe->slices++ != 0) return;
            if (probe->hang_up)
                wire_memory_hang_up();
            else
                wire_memory_feed(probe->answer);
        });
    }
    void TearDown() override {
        set_idle_hook(nullptr);
        link_reset();
        clock_use_real();
    }
    static std::string row(int y) { return cp437::to_utf8(screen_text(1, y, 40), false); }
    static std::string trimmed_row(int y) {
        std::string r = row(y);
        while (!r.empty() && r.back() == ' ') r.pop_back();
        return r;
    }
    Probe probe_;
    int64_t start_ = 0;
};

const std::string kQuery = "\x1b[0;30m\r\n\x1b[!";
const std::string kAfter = "\x1b[0m\r\n";

// Given a RIP terminal answering with its version, we expect true, "Rip
// Detected" locally, the answer and one byte after it taken.
TEST_F(RipTest, RipTerminalAnswers) {
    probe_.answer = "RIPSCRIP015400\r";
    EXPECT_TRUE(detect_rip());
    EXPECT_EQ("Checking for RIP", trimmed_row(2));
    EXPECT_EQ("Rip Detected", trimmed_row(3));
    EXPECT_EQ(kQuery + kAfter, wire_memory_take_sent());
    EXPECT_FALSE(link_byte_waiting()) << "the byte after the 14 was dropped";
    // 222 ms, then 50 empty polls (the 50th gave the slice), then 14 with bytes.
    EXPECT_EQ(222 + 64 * 2 + kReleaseWaitMs, clock_monotonic_ms() - start_);
}

// Given a terminal that stays silent, we expect false after 222 ms, 667
// polls 2 ms apart and a slice every 50th empty poll.
TEST_F(RipTest, SilentTerminal) {
    probe_.answer = "";
    EXPECT_FALSE(detect_rip());
    EXPECT_EQ("Checking for RIP", trimmed_row(2));
    EXPECT_EQ("", trimmed_row(3));
    EXPECT_EQ(kQuery + kAfter, wire_memory_take_sent());
    EXPECT_EQ(13, probe_.slices);
    EXPECT_EQ(222 + 667 * 2 + 13 * kReleaseWaitMs, clock_monotonic_ms() - start_);
}

// Given an answer that does not start with "RIP" (an ANSI terminal's
// device report), we expect false and the answer dropped.
TEST_F(RipTest, GarbageAnswer) {
    probe_.answer = "\x1b[?1;0cRI";
    EXPECT_FALSE(detect_rip());
    EXPECT_EQ("", trimmed_row(3));
    EXPECT_FALSE(link_byte_waiting());
}

// Given the caller hanging up during the probe, we expect the carrier-lost
// end: the local message and code 0.
TEST_F(RipTest, CarrierLostDuringTheProbe) {
    probe_.hang_up = true;
    door_hooks.carrier_lost = [] { door_carrier_lost(); };
    const int code = run_program(
        [](int, char**) -> int {
            detect_rip();
            return 9;
        },
        0, nullptr);
    EXPECT_EQ(0, code);
    bool found = false;
    for (int y = 1; y <= 24; ++y)
        found = found || trimmed_row(y) == "Carrier Dropped, returning to BBS.";
    EXPECT_TRUE(found);
}

// Given a local call, we expect no probe at all.
TEST_F(RipTest, LocalCallIsNotProbed) {
    door_session.local_mode = true;
    EXPECT_FALSE(detect_rip());
    EXPECT_EQ("", wire_memory_take_sent());
    EXPECT_EQ("", trimmed_row(2));
}

}  // namespace
