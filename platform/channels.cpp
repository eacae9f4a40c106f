// Byte channels to the caller on Linux.
#include "platform/channels.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/clock.h"

// Carries bytes between the program and the caller through one global Wire, backed by descriptors
// or by memory buffers. On a stream, sent bytes queue in wire.out until a flush, and received
// bytes queue in wire.in, filled by a non-blocking poll that wire_byte_waiting and wire_carrier
// trigger. Opening replaces the whole Wire without flushing or closing, so call wire_close on an
// open stream first.
Wire wire;

namespace {

constexpr std::size_t kOutputHigh = 8192;  // flush when this much is queued
// Shared by both callers of pull_input, so a poll made for one also counts for the other within
// the same millisecond.
int64_t last_read_check = -1;

void drop_carrier() { wire.carrier = false; }

// Reads what the descriptor has now, without blocking.
void pull_input() {
    if (wire.kind != WireKind::stream || !wire.carrier) return;
    const int64_t now = clock_monotonic_ms();
    pollfd p{wire.in_fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) {
        last_read_check = now;
        return;
    }
    // Input is tested before hang-up because both can be reported together: the caller's last
    // bytes are read first, and a later poll drops the carrier.
    if (p.revents & POLLIN) {
        char buf[1024];
        const ssize_t n = ::read(wire.in_fd, buf, sizeof buf);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) wire.in.push_back(static_cast<uint8_t>(buf[i]));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            // A read of 0 is end of file. EINTR and EAGAIN only mean nothing could be read this
            // time, so the carrier stays.
            drop_carrier();
        }
    } else if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        drop_carrier();
    }
    last_read_check = now;
}

}  // namespace

void wire_open_memory() {
    wire = Wire{};
    wire.kind = WireKind::memory;
    wire.carrier = true;
}

void wire_open_stream(int in_fd, int out_fd, bool owns_fds) {
    wire = Wire{};
    wire.kind = WireKind::stream;
    wire.in_fd = in_fd;
    wire.out_fd = out_fd;
    wire.owns_fds = owns_fds;
    wire.carrier = true;
}

void wire_close() {
    // Must come first: the flush needs the descriptor open and the kind still set to stream.
    wire_flush_output();
    if (wire.kind == WireKind::stream && wire.owns_fds) {
        ::close(wire.in_fd);
        // One descriptor may serve both directions, and it must be closed only once.
        if (wire.out_fd != wire.in_fd) ::close(wire.out_fd);
    }
    wire.kind = WireKind::none;
    wire.carrier = false;
}

void wire_send(uint8_t byte) {
    if (wire.kind == WireKind::none) return;
    ++wire.bytes_sent;
    if (wire.kind == WireKind::memory) {
        wire.memory_sent += static_cast<char>(byte);
        return;
    }
    wire.out += static_cast<char>(byte);
    if (wire.out.size() >= kOutputHigh) wire_flush_output();
}

void wire_send(std::string_view bytes) {
    for (char c : bytes) wire_send(static_cast<uint8_t>(c));
}

bool wire_byte_waiting() {
    if (wire.in.empty()) {
        // Check the descriptor at most once a millisecond: the key wait asks
        // thousands of times a second.
        if (wire.kind == WireKind::stream && clock_monotonic_ms() != last_read_check) pull_input();
    }
    return !wire.in.empty();
}

uint8_t wire_receive() {
    if (!wire_byte_waiting()) return 0;
    const uint8_t b = wire.in.front();
    wire.in.pop_front();
    return b;
}

bool wire_carrier() {
    // Polls only when wire.in is empty, so a hang-up on the input side shows only after the queued
    // bytes have been taken.
    if (wire.kind == WireKind::stream && wire.carrier && wire.in.empty() &&
        clock_monotonic_ms() != last_read_check)
        pull_input();
    return wire.carrier;
}

void wire_flush_output() {
    if (wire.kind != WireKind::stream) return;
    std::size_t done = 0;
    while (done < wire.out.size() && wire.carrier) {
        const ssize_t n = ::write(wire.out_fd, wire.out.data() + done, wire.out.size() - done);
        if (n > 0) {
            // A write may take only part of the queue; the next pass goes on from done.
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{wire.out_fd, POLLOUT, 0};
            // A full descriptor is waited on one second at a time, with no overall limit while the
            // carrier holds.
            if (::poll(&p, 1, 1000) == 0) continue;
            if (p.revents & (POLLHUP | POLLERR)) drop_carrier();
        } else {
            drop_carrier();  // EPIPE and the like: the caller has gone
        }
    }
    // Also reached when the carrier drops midway; the unsent rest is discarded, so the queue
    // cannot keep growing for a caller who has gone.
    wire.out.clear();
}

int wire_input_fd() { return wire.kind == WireKind::stream && wire.carrier ? wire.in_fd : -1; }

void wire_memory_feed(std::string_view caller_bytes) {
    for (char c : caller_bytes) wire.in.push_back(static_cast<uint8_t>(c));
}

void wire_memory_hang_up() { wire.carrier = false; }

std::string wire_memory_take_sent() {
    std::string out;
    // The swap empties memory_sent, so each call returns only what was sent since the last one.
    out.swap(wire.memory_sent);
    return out;
}
