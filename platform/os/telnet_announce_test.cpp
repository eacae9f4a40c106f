// A telnet client behind a pty (/T): the door offers echo and go-ahead
// suppression once, and does not answer the client's agreement again.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/core/clock.h"
#include "platform/os/channels.h"
#include "platform/os/test_clock.h"

namespace {

std::string read_available(int fd) {
    std::string out;
    char buf[256];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

TEST(TelnetAnnounce, OffersOnceAndTakesTheAgreementQuietly) {
    clock_use_real();
    int sv[2];
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    wire_open_stream(sv[0], sv[0], true);
    wire_announce_telnet();
    wire_send('A');
    wire_send(0xFF);
    wire_flush_output();
    EXPECT_EQ(std::string("\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03"
                          "A\xff\xff",
                          12),
              read_available(sv[1]));

    // The client agrees: DO ECHO, DO SGA, WILL SGA; then types "x".
    const std::string agreement("\xff\xfd\x01\xff\xfd\x03\xff\xfb\x03x", 10);
    ASSERT_EQ(static_cast<ssize_t>(agreement.size()),
              ::send(sv[1], agreement.data(), agreement.size(), 0));
    uint8_t key = 0;
    for (int i = 0; i < 1000 && !wire_byte_waiting(); ++i) ::usleep(1000);
    key = wire_receive();
    EXPECT_EQ('x', key);
    wire_flush_output();
    EXPECT_EQ("", read_available(sv[1]));  // nothing answered: the options were on
    wire_close();
    ::close(sv[1]);
}

}  // namespace
