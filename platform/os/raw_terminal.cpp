/*
 * Changes flags only on a copy, so `saved` stays intact for restoring; VTIME 0 sets no read
 * timeout.
 */
#include "platform/os/raw_terminal.h"

termios raw_terminal_mode(const termios& saved, cc_t min_bytes) {
    termios raw = saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = min_bytes;
    raw.c_cc[VTIME] = 0;
    return raw;
}
