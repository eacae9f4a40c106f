// The raw mode a full-screen program puts the sysop's terminal in: keys
// one by one as typed, no echo, no signals from Ctrl-C or Ctrl-Z, 8-bit
// bytes.  Shared by the door's console and toolwatch.
#pragma once

#include <termios.h>

// `saved` made raw; a read returns once `min_bytes` are there (0: at once).
termios raw_terminal_mode(const termios& saved, cc_t min_bytes);
