// The wire behind the serial port: the one byte channel to the caller.
//
// Kinds: none; memory (tests: the test puts the caller's bytes in and takes
// the door's bytes out); stream (standard input/output handed over by the
// BBS: a pty, a pipe or a socket; a tty is put in raw mode and given back
// as it was); socket (an inherited socket handle, spoken to as telnet); a
// serial device through termios (raw 8N1, its speed, DCD is the carrier,
// CTS honoured, DTR kept on at close).
//
// What the caller sends passes, in this order, through the telnet filter
// (IAC commands taken out and answered, IAC IAC is one FFh, CR LF and CR NUL
// become CR) on stream and socket wires, and through the UTF-8 decoder when
// the caller speaks UTF-8 (turned into CP437, '?' for what CP437 lacks).
// What the door sends is CP437; in UTF-8 mode each byte that is not a
// terminal control becomes its glyph's UTF-8 form, and a telnet wire
// doubles FFh.
//
// Output is buffered and flushed before every wait.  A descriptor is never
// written in a way that blocks: output the line does not take at once is
// waited for in poll() (POLLOUT) together with termination signals, a
// hang-up and the door's own deadline (the time limit, see platform/os/wait.h);
// output that makes no progress for 60 s is the caller gone.  At the
// program's end the wait is bounded (wire_set_final_flush_limit).
//
// Carrier on a stream or
// socket is the connection being open (EOF, EPIPE, a hang-up drop it for
// good); on a serial device it is DCD.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

enum class WireKind { none, memory, stream, socket, serial_device };

struct Wire {
    WireKind kind = WireKind::none;
    int in_fd = -1;
    int out_fd = -1;
    bool carrier = false;
    bool owns_fds = false;   // close the descriptors at wire_close
    std::string out;         // bytes waiting to be written (line form)
    std::deque<uint8_t> in;  // bytes received, not yet taken (CP437)
    // Memory wire: everything the door sent, for the test to read, and the
    // CTS line a test may drop.
    std::string memory_sent;
    bool memory_cts = true;
    uint64_t bytes_sent = 0;  // bytes put on the line, after conversion

    bool utf8 = false;           // the caller speaks UTF-8
    bool telnet_input = false;   // filter telnet commands out of the input
    bool telnet_output = false;  // double FFh in the output
    uint32_t speed = 0;          // last speed set (bits per second)
    bool dtr = true;
    bool dcd_seen = true;  // a serial device's DCD at the last look
};

extern Wire caller_line;

void wire_open_memory();
void wire_open_stream(int in_fd, int out_fd, bool owns_fds);
// Standard input/output handed over by the BBS.  False when they are not open.
bool wire_open_stdio();
// An inherited socket.  False (and nothing changed) when fd is not an open socket.
bool wire_open_socket(int fd);
// A serial device.  False (and nothing changed) when it cannot be opened as a tty.
bool wire_open_serial_device(const std::string& path);
void wire_close();

void wire_set_utf8(bool on);
// Speaks telnet on a stream wire (a telnet client behind a socat or inetd
// pty): announces that the door echoes and suppresses go-ahead, so the
// client sends each key as it is typed, and doubles FFh in the output.
void wire_announce_telnet();
void wire_set_speed(uint32_t bps);  // takes effect on a serial device
void wire_set_dtr(bool on);         // takes effect on a serial device

struct WireModemLines {
    bool cts, dsr, dcd, ri;
};
WireModemLines wire_modem_lines();

void wire_send(uint8_t byte);
void wire_send(std::string_view bytes);
bool wire_byte_waiting();
uint8_t wire_receive();  // 0 when nothing is waiting
bool wire_carrier();
// The carrier as the last look found it (wire_carrier, which every flush
// does once), without looking at the line again: what the terminal
// operations between two flushes or key waits go by on a descriptor.
inline bool wire_carrier_seen() {
    return caller_line.carrier &&
           (caller_line.kind != WireKind::serial_device || caller_line.dcd_seen);
}
void wire_flush_output();  // writes what is buffered (waits while the wire is slow)
// The caller's bytes read off the line and not yet taken.  A flush reads
// what has arrived, so a wait after it must not count on the descriptor
// still showing those bytes.
inline std::size_t wire_input_buffered() {
    return caller_line.in.size();
}
void wire_purge_input();   // drops what has arrived and not been read
void wire_purge_output();  // drops what is queued and not yet written
int wire_input_fd();       // for idle waits, -1 when none
// The events the one wait asks of wire_input_fd() (0 when none): input
// while there is room for it, a hang-up, and room to write when output is
// pending on the same descriptor.
short wire_poll_events();
// A serial device's DCD has no descriptor event: every wait looks at it
// at least this often.
inline constexpr int64_t kWireModemLookMs = 1000;
// The one wait saw the line ready: the next look reads it at once.
void wire_note_ready();
// A real descriptor carries the caller (stream, socket, serial device).
inline bool wire_on_descriptor() {
    return caller_line.kind == WireKind::stream || caller_line.kind == WireKind::socket ||
           caller_line.kind == WireKind::serial_device;
}
// The program is ending: from now on output waits at most `ms` in all, and
// nothing inside the flush ends the program.
void wire_set_final_flush_limit(int ms);

// Memory wire, for tests.  Fed bytes pass the same input filters.
void wire_memory_feed(std::string_view caller_bytes);
void wire_memory_hang_up();
std::string wire_memory_take_sent();

// The serial device for COM n when no other is named: /dev/ttyS(n-1).
std::string wire_default_serial_device(int com_port);
