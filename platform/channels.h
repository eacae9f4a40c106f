// The wire behind the serial port: the one byte channel to the caller.
//
// Kinds: none; memory (tests: the test puts the caller's bytes in and takes
// the door's bytes out); an fd stream (standard input/output handed over by
// the BBS, a pty or a socket).  Output is buffered and flushed before every
// wait.  Carrier is the connection being open: EOF, EPIPE or a hang-up on
// the descriptor drop it for good.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

enum class WireKind { none, memory, stream };

struct Wire {
    WireKind kind = WireKind::none;
    int in_fd = -1;
    int out_fd = -1;
    bool carrier = false;
    bool owns_fds = false;          // close the descriptors at wire_close
    std::string out;                // bytes waiting to be written
    std::deque<uint8_t> in;         // bytes received, not yet taken
    // Memory wire: everything the door sent, for the test to read.
    std::string memory_sent;
    uint64_t bytes_sent = 0;
};

extern Wire wire;

void wire_open_memory();
void wire_open_stream(int in_fd, int out_fd, bool owns_fds);
void wire_close();

void wire_send(uint8_t byte);
void wire_send(std::string_view bytes);
bool wire_byte_waiting();
uint8_t wire_receive();  // 0 when nothing is waiting
bool wire_carrier();
void wire_flush_output();  // writes what is buffered (waits while the wire is slow)
int wire_input_fd();       // for idle waits, -1 when none

// Memory wire, for tests.
void wire_memory_feed(std::string_view caller_bytes);
void wire_memory_hang_up();
std::string wire_memory_take_sent();
