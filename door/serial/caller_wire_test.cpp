// Choosing the wire behind the port and fitting the stand-in hardware.
#include "door/serial/caller_wire.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "door/door_session.h"
#include "door/serial/link.h"
#include "door/terminal/local_screen.h"
#include "platform/core/cp437.h"
#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/channels.h"
#include "platform/os/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/pc_serial.h"

namespace {

class CallerWireTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen_reset();
        console_use_null();
        local_window_game();
        door_session = DoorSession{};
        wire_close();
    }
    void TearDown() override {
        link_reset();
        wire_close();
        clear_termination_request();
    }
};

// Given a test's memory wire, we expect it kept whatever the session
// chose, the UART fitted where the port table puts the port, and /U set.
TEST_F(CallerWireTest, MemoryWireIsKeptAndTheUartFitted) {
    wire_open_memory();
    door_session.wire_choice = WireChoice::serial_port;
    door_session.com_port = 3;
    door_session.port_base[2] = 0x3E8;
    door_session.port_irq[2] = 5;
    door_session.utf8_caller = true;
    open_caller_wire();
    EXPECT_EQ(WireKind::memory, caller_line.kind);
    EXPECT_TRUE(caller_line.utf8);
    EXPECT_TRUE(pc_serial_has_uart());
    EXPECT_NE(0xFF, port_in(0x3E8 + 5)) << "a UART answers at 03E8h";
    EXPECT_EQ(0xFF, port_in(0x3F8 + 5)) << "and nothing at 03F8h";
}

// Given /H:n with a socket and no port from the drop file, we expect the
// socket wire behind COM1.
TEST_F(CallerWireTest, SocketHandleBehindCom1) {
    int sv[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    door_session.wire_choice = WireChoice::socket;
    door_session.socket_handle = sv[0];
    open_caller_wire();
    EXPECT_EQ(WireKind::socket, caller_line.kind);
    EXPECT_EQ(1, door_session.com_port);
    EXPECT_NE(0xFF, port_in(0x3F8 + 5));
    ::close(sv[0]);
    ::close(sv[1]);
}

// Given a socket handle that is no open socket (DOOR32.SYS's -1, a closed
// descriptor, a pipe), we expect the caller on standard input/output and
// nothing of the sysop's console or keyboard left to the call.
TEST_F(CallerWireTest, HandleThatIsNoSocketMeansStandardStreams) {
    int pipe_fds[2];
    ASSERT_EQ(0, ::pipe(pipe_fds));
    for (const int handle : {-1, 987, pipe_fds[0]}) {
        wire_close();
        keyboard_use_script();
        door_session.wire_choice = WireChoice::socket;
        door_session.socket_handle = handle;
        open_caller_wire();
        EXPECT_EQ(WireKind::stream, caller_line.kind) << handle;
        EXPECT_EQ(STDIN_FILENO, caller_line.in_fd) << handle;
        EXPECT_EQ(STDOUT_FILENO, caller_line.out_fd) << handle;
        EXPECT_FALSE(keyboard_present()) << "no sysop's keys for handle " << handle;
        EXPECT_TRUE(console_is_null()) << handle;
    }
    wire_close();
    keyboard_use_script();
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
}

// Given COMDEVICE for the port, we expect that device opened; without it
// /dev/ttyS(n-1).
TEST_F(CallerWireTest, SerialDeviceFromComdevice) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    door_session.com_port = 2;
    EXPECT_EQ("/dev/ttyS1", serial_device_for_port(2));
    door_session.com_device[1] = ptsname(master);
    EXPECT_EQ(door_session.com_device[1], serial_device_for_port(2));
    open_caller_wire();
    EXPECT_EQ(WireKind::serial_device, caller_line.kind);
    EXPECT_NE(0xFF, port_in(0x2F8 + 5));
    wire_close();
    ::close(master);
}

// Given a device that cannot be opened, we expect a line for the sysop and
// no line to the caller (the door then finds no carrier).
TEST_F(CallerWireTest, MissingDeviceIsReported) {
    door_session.com_port = 1;
    door_session.com_device[0] = "/nonexistent/ttyUSB7";
    open_caller_wire();
    EXPECT_EQ(WireKind::none, caller_line.kind);
    EXPECT_EQ("Cannot open serial device /nonexistent/ttyUSB7",
              cp437::to_utf8(screen_text(1, 1, 46), false));
    link_open(1);
    EXPECT_FALSE(link_carrier());
}

}  // namespace
