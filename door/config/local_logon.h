// The local console's line input, as the local logon reads its answers.
#pragma once

#include <string>

// Reads a line from the local keyboard with the console's editing: typed
// characters are echoed, Backspace takes the last one back, Enter ends the
// line (at most 127 characters; extended keys and other control keys are
// ignored).
std::string local_read_line();

// A local call needs the sysop's terminal to be played from: without one
// the door ends with that message instead of waiting for keys for ever.
void require_local_keyboard();
