// The block path: on a real descriptor the bytes of a remote send go to the
// line as one buffer, past the stand-in UART's and FOSSIL's per-byte
// traffic, and the caller receives exactly what the byte-by-byte path sends.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "door/door_session.h"
#include "door/serial/link.h"
#include "door/serial/uart.h"
#include "platform/core/clock.h"
#include "platform/core/program_end.h"
#include "platform/os/channels.h"
#include "platform/os/test_clock.h"
#include "platform/pc/pc_fossil.h"
#include "platform/pc/pc_serial.h"

namespace {

enum class Backend { uart, fossil, fossil_not_loaded, bare };

// Everything the peer has received, once the wire is flushed.
std::string drain(int fd) {
    wire_flush_output();
    std::string got;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

// Sends `bytes` through the link either as one block or byte by byte and
// returns what the caller received.
std::string through(Backend b, const std::string& bytes, bool block) {
    int sv[2];
    EXPECT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    clock_use_real();
    clear_termination_request();
    door_session = DoorSession{};
    EXPECT_TRUE(wire_open_socket(sv[0]));  // telnet: FFh is doubled
    pc_serial_reset();
    pc_serial_install_uart(0x3F8, 4);
    pc_fossil_reset();
    pc_fossil_set_loaded(b != Backend::fossil_not_loaded);
    link_reset();
    if (b == Backend::uart) link_select_uart();
    if (b == Backend::fossil || b == Backend::fossil_not_loaded) link_select_fossil();
    if (b != Backend::bare) link_open(1);
    if (block) {
        link_send_block(bytes);
    } else {
        for (char c : bytes) link_send(static_cast<uint8_t>(c));
    }
    const std::string got = drain(sv[1]);
    link_reset();
    wire_close();
    pc_fossil_set_loaded(true);
    ::close(sv[0]);
    ::close(sv[1]);
    return got;
}

// Given each back-end on a socket, we expect a block to reach the caller
// byte for byte as the same bytes sent one at a time.
TEST(LinkBlock, SameBytesAsOneByOne) {
    std::string screen = "\x1b[2J\x1b[1;1fTool-Shack\xff\xb3\r\n";
    for (int i = 0; i < 3000; ++i) screen += static_cast<char>(i % 256);
    for (Backend b : {Backend::uart, Backend::fossil, Backend::fossil_not_loaded, Backend::bare}) {
        const std::string one_by_one = through(b, screen, false);
        EXPECT_EQ(one_by_one, through(b, screen, true)) << static_cast<int>(b);
        EXPECT_GT(one_by_one.size(), screen.size()) << "FFh doubled on the telnet line";
    }
}

// Given the UART with a byte still in its ring (a wrong IRQ in the port
// table: its interrupt never reaches the driver), we expect no block past
// it: "BC" never leaves ahead of the "A" stuck before it.
TEST(LinkBlock, UartRingNotEmptyKeepsTheByteByBytePath) {
    int sv[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    clock_use_real();
    door_session = DoorSession{};
    ASSERT_TRUE(wire_open_socket(sv[0]));
    pc_serial_reset();
    pc_serial_install_uart(0x3F8, 4);
    link_reset();
    const std::array<uint8_t, 4> wrong_irqs = {3, 3, 4, 3};
    link_set_port_table(kStandardPortBase, wrong_irqs);
    link_select_uart();
    link_open(1);
    EXPECT_TRUE(uart_block_path_ready());
    link_send('A');
    EXPECT_FALSE(uart_block_path_ready()) << "the A waits in the ring";
    link_send_block("BC");
    EXPECT_EQ("", drain(sv[1]));
    link_reset();
    wire_close();
    ::close(sv[0]);
    ::close(sv[1]);
}

}  // namespace
