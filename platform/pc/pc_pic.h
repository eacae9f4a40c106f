// The PC's interrupt side, as the serial driver sees it: the CPU's interrupt
// flag, the table of interrupt vectors and the two 8259 interrupt
// controllers (master at 20h/21h for IRQ 0-7 on vectors 08h-0Fh, slave at
// A0h/A1h for IRQ 8-15 on vectors 70h-77h, cascaded on IRQ 2).
//
// Everything runs on the program's one thread: a device raises its IRQ line
// from the main thread, and the handler runs at once when the CPU flag, the
// mask and the priorities let it through, or later when they do (at the STI,
// the unmask or the end of interrupt).  Requests are edge-triggered, as on
// the PC: a line held high raises one request, not a storm.
#pragma once

#include <cstdint>

using InterruptHandler = void (*)();

// Power-on state: interrupts enabled, every vector on the BIOS's default
// handler, masks 0B8h (master: timer, keyboard, cascade and IRQ 6 open) and
// 0FFh (slave), nothing requested or in service.
void pic_reset();

// CLI / STI.  STI delivers what became pending meanwhile.
void cpu_disable_interrupts();
void cpu_enable_interrupts();
bool cpu_interrupts_enabled();

InterruptHandler get_interrupt_vector(uint8_t number);
void set_interrupt_vector(uint8_t number, InterruptHandler handler);
// The vector an IRQ arrives on: 08h + irq for 0-7, 70h + irq - 8 for 8-15.
uint8_t irq_vector(uint8_t irq);

// A device's IRQ line.  A rising edge requests the interrupt.
void pic_set_line(uint8_t irq, bool level);

// The controllers' ports (20h, 21h, A0h, A1h).  Writing 20h to a command
// port is the non-specific end of interrupt; 60h + n the specific one.
bool pic_owns_port(uint16_t port);
uint8_t pic_port_in(uint16_t port);
void pic_port_out(uint16_t port, uint8_t value);

// For tests: the in-service registers (master, slave).
uint8_t pic_in_service(bool slave);
