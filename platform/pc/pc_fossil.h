// A stand-in FOSSIL driver on interrupt 14h, serving the caller's wire.
//
// Functions 00h-0Ah of the FOSSIL interface: 00h set line parameters (AL,
// the speed in bits 7-5), 01h transmit with wait, 02h receive with wait,
// 03h status (AH line status, AL modem status with DCD in bit 7), 04h
// initialise (answers AX = 1954h), 05h deinitialise, 06h DTR, 07h timer
// tick data, 08h flush output, 09h purge output, 0Ah purge input.  Every
// port number reaches the same wire.  When the driver is "not loaded", the
// interrupt reaches the BIOS serial services instead: 00h-03h work much the
// same, 04h and up leave the registers as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/pc/cpu_regs.h"

void int14(CpuRegs& regs);
// Function 19h, write block: the buffer the PC passed in ES:DI with its
// length in CX, here as bytes; returns the count taken (AX).  The wire
// takes everything at once.
std::size_t pc_fossil_write_block(uint16_t port, std::string_view bytes);

// Whether a FOSSIL driver is loaded (it is, unless a test says otherwise).
void pc_fossil_set_loaded(bool loaded);
bool pc_fossil_loaded();

// For tests: what the driver was last asked to do.
struct FossilLog {
    int initialised = 0;    // 04h calls
    int deinitialised = 0;  // 05h calls
    int purged_output = 0;  // 09h calls
    int purged_input = 0;   // 0Ah calls
    int flushed = 0;        // 08h calls
    int line_parameter_calls = 0;
    uint8_t line_parameters = 0;  // AL of the last 00h
    uint16_t last_port = 0;       // DX of the last call
};
const FossilLog& pc_fossil_log();
void pc_fossil_reset();

// The speed that a function 00h code byte stands for (bits 7-5).
uint32_t fossil_code_speed(uint8_t code);
