// Puts the caller's line behind the serial port before the link opens: the
// wire the session chose (standard input/output, an inherited socket, a
// serial device, or the memory wire a test already opened) and the stand-in
// PC hardware for the port (a UART at the port table's address and IRQ, the
// FOSSIL driver).
#pragma once

#include <string>

// Called by door start-up for a remote call, before link_open.
void open_caller_wire();

// The serial device behind COM n: COMDEVICE n when given, else /dev/ttyS(n-1).
std::string serial_device_for_port(int com_port);
