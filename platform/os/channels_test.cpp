// The wires on real descriptors: an inherited socket spoken to as telnet,
// standard input/output on a pty, a serial device through termios, and the
// UTF-8 caller.
#include "platform/os/channels.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/core/program_end.h"

namespace {

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// Waits (bounded) until the wire has `n` bytes or loses its carrier.
std::string receive(std::size_t n) {
    std::string got;
    for (int i = 0; i < 3000 && got.size() < n && caller_line.carrier; ++i) {
        while (wire_byte_waiting()) got += static_cast<char>(wire_receive());
        if (got.size() < n) usleep(1000);
    }
    return got;
}

bool carrier_drops() {
    for (int i = 0; i < 3000; ++i) {
        if (!wire_carrier()) return true;
        usleep(1000);
    }
    return false;
}

std::string read_peer(int fd, std::size_t n) {
    std::string got;
    char buf[256];
    for (int i = 0; i < 3000 && got.size() < n; ++i) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r > 0)
            got.append(buf, static_cast<std::size_t>(r));
        else
            usleep(1000);
    }
    return got;
}

struct Pty {
    int master = -1;
    std::string slave_path;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        slave_path = ptsname(master);
        fcntl(master, F_SETFL, O_NONBLOCK);
    }
    ~Pty() {
        if (master >= 0) ::close(master);
    }
};

class WireTest : public ::testing::Test {
  protected:
    void SetUp() override { clear_termination_request(); }
    void TearDown() override {
        wire_close();
        clear_termination_request();
    }
};

// Given a socket handed over, we expect telnet commands taken out of the
// caller's bytes and answered, FFh doubled on the way out.
TEST_F(WireTest, SocketSpeaksTelnet) {
    int sv[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    fcntl(sv[1], F_SETFL, O_NONBLOCK);
    ASSERT_TRUE(wire_open_socket(sv[0]));
    EXPECT_EQ(WireKind::socket, caller_line.kind);
    const std::string from_caller =
        bytes({'a', 255, 253, 1, 'b', 255, 255, 255, 250, 31, 0, 80, 255, 240, 'c'});
    ASSERT_EQ(static_cast<ssize_t>(from_caller.size()),
              ::write(sv[1], from_caller.data(), from_caller.size()));
    EXPECT_EQ(bytes({'a', 'b', 255, 'c'}), receive(4));
    wire_send(0xFF);
    wire_send('!');
    wire_flush_output();
    EXPECT_EQ(bytes({255, 251, 1, 255, 255, '!'}), read_peer(sv[1], 6))
        << "WILL ECHO, then the data";
    EXPECT_EQ(0, termination_requested());
    ::close(sv[1]);
    EXPECT_TRUE(carrier_drops());
    EXPECT_EQ(SIGHUP, termination_requested()) << "a hang-up ends the door at its next wait";
    ::close(sv[0]);
}

// Given the caller's end closed while the door writes, we expect carrier
// loss, not the death of the program by SIGPIPE.
TEST_F(WireTest, WritingToAGoneCallerDropsTheCarrier) {
    int sv[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    ASSERT_TRUE(wire_open_socket(sv[0]));
    ::close(sv[1]);
    wire_send(std::string(100, 'x'));
    wire_flush_output();
    EXPECT_FALSE(caller_line.carrier);
    EXPECT_EQ(SIGHUP, termination_requested());
    ::close(sv[0]);
}

// Given a caller typing far ahead of a door that does not read, and then
// hanging up, we expect the input held at its limit and the hang-up seen.
TEST_F(WireTest, TypedAheadInputIsBoundedAndTheHangUpStillSeen) {
    int sv[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    ASSERT_TRUE(wire_open_socket(sv[0]));
    const std::string flood(100000, 'k');
    std::size_t written = 0;
    fcntl(sv[1], F_SETFL, O_NONBLOCK);
    for (int i = 0; i < 3000 && written < flood.size(); ++i) {
        const ssize_t n = ::write(sv[1], flood.data() + written, flood.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        wire_carrier();
        usleep(200);
    }
    ::close(sv[1]);
    EXPECT_TRUE(carrier_drops());
    EXPECT_LE(caller_line.in.size(), 65536u + 1024u);
    ::close(sv[0]);
}

// Given a handle that is a pipe, or not open at all, we expect no socket
// wire and the wire as it was.
TEST_F(WireTest, NotASocketIsRefused) {
    wire_open_memory();
    int p[2];
    ASSERT_EQ(0, pipe(p));
    EXPECT_FALSE(wire_open_socket(p[0]));
    EXPECT_FALSE(wire_open_socket(987));
    EXPECT_FALSE(wire_open_socket(-1));
    EXPECT_EQ(WireKind::memory, caller_line.kind);
    ::close(p[0]);
    ::close(p[1]);
}

// Given a pty handed over as standard input/output, we expect raw mode
// while the door runs and the settings given back at close; the other end
// closing is carrier loss.
TEST_F(WireTest, PtyStreamIsRawAndRestored) {
    Pty pty;
    const int slave = ::open(pty.slave_path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios before{};
    tcgetattr(slave, &before);
    ASSERT_TRUE(before.c_lflag & ECHO);
    wire_open_stream(slave, slave, false);
    termios during{};
    tcgetattr(slave, &during);
    EXPECT_FALSE(during.c_lflag & (ECHO | ICANON | ISIG));
    EXPECT_FALSE(during.c_iflag & ICRNL);
    EXPECT_FALSE(during.c_oflag & OPOST);
    ASSERT_EQ(3, ::write(pty.master, "x\ry", 3));
    EXPECT_EQ("x\ry", receive(3)) << "CR stays CR";
    wire_send(std::string("\r\n"));
    wire_flush_output();
    EXPECT_EQ("\r\n", read_peer(pty.master, 2)) << "no output processing";
    wire_close();
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_EQ(before.c_lflag, after.c_lflag);
    EXPECT_EQ(before.c_iflag, after.c_iflag);
    EXPECT_EQ(before.c_oflag, after.c_oflag);

    wire_open_stream(slave, slave, true);
    ::close(pty.master);
    pty.master = -1;
    EXPECT_TRUE(carrier_drops());
}

// Given a serial device (a pty stands in for it), we expect raw 8N1 with
// hardware flow control and HUPCL off, the speed from the port settings,
// and HUPCL still off after close so DTR stays up for the BBS.
TEST_F(WireTest, SerialDeviceThroughTermios) {
    Pty pty;
    ASSERT_TRUE(wire_open_serial_device(pty.slave_path));
    EXPECT_EQ(WireKind::serial_device, caller_line.kind);
    const int fd = caller_line.in_fd;
    termios t{};
    tcgetattr(fd, &t);
    EXPECT_EQ(static_cast<tcflag_t>(CS8), t.c_cflag & CSIZE);
    EXPECT_FALSE(t.c_cflag & (PARENB | CSTOPB | HUPCL));
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_FALSE(t.c_lflag & (ECHO | ICANON));
    wire_set_speed(2400);
    tcgetattr(fd, &t);
    EXPECT_EQ(static_cast<speed_t>(B2400), cfgetospeed(&t));
    wire_set_speed(38400);
    tcgetattr(fd, &t);
    EXPECT_EQ(static_cast<speed_t>(B38400), cfgetospeed(&t));

    EXPECT_TRUE(wire_carrier()) << "a pty has no DCD: the open connection counts";
    ASSERT_EQ(2, ::write(pty.master, "ok", 2));
    EXPECT_EQ("ok", receive(2));
    wire_close();

    const int again = ::open(pty.slave_path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(again, 0);
    tcgetattr(again, &t);
    EXPECT_FALSE(t.c_cflag & HUPCL);
    ::close(again);
}

// Given a device that does not exist or is no tty, we expect the open to fail.
TEST_F(WireTest, MissingSerialDevice) {
    EXPECT_FALSE(wire_open_serial_device("/nonexistent/ttyS9"));
    EXPECT_FALSE(wire_open_serial_device("/dev/null"));
    EXPECT_EQ("/dev/ttyS0", wire_default_serial_device(1));
    EXPECT_EQ("/dev/ttyS3", wire_default_serial_device(4));
}

// Given a UTF-8 caller, we expect glyphs out (escape sequences unchanged)
// and UTF-8 in turned back into CP437.
TEST_F(WireTest, Utf8Caller) {
    wire_open_memory();
    wire_set_utf8(true);
    wire_send(std::string("\x1b[0;31m\x03\xDB\xC4\r\n"));
    EXPECT_EQ("\x1b[0;31m♥█─\r\n", wire_memory_take_sent());
    EXPECT_EQ(7u + 3u + 3u + 3u + 2u, caller_line.bytes_sent)
        << "bytes on the line, after conversion";
    wire_memory_feed("é1");
    EXPECT_EQ(0x82, wire_receive());
    EXPECT_EQ('1', wire_receive());
}

}  // namespace
