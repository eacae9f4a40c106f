// The FOSSIL back-end: every operation is one or two calls of the FOSSIL
// driver on interrupt 14h, AH the function and DX the FOSSIL port number
// (the port minus 1).  With fossil_external the BBS owns the driver's set-up:
// opening only purges the buffers and the speed is left alone.
#pragma once

#include <cstdint>
#include <string_view>

// Opens the port; true when the driver answered (always with fossil_external).
bool fossil_open(uint8_t port);
void fossil_set_speed(uint32_t bps);
void fossil_send(uint8_t byte);
// Function 19h, write block: the driver takes what fits in its buffer and
// says how much; the rest is offered again.
void fossil_send_block(std::string_view bytes);
bool fossil_byte_waiting();
uint8_t fossil_receive();
bool fossil_carrier();
void fossil_flush();
void fossil_close();

// The speed code of function 00h (bits 7-5 of AL).
uint8_t fossil_speed_code(uint32_t bps);
// The highest speed function 00h can set; above it the line keeps its rate.
inline constexpr uint32_t kFossilTopSpeed = 38400;
