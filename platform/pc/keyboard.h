// The PC keyboard: a key-waiting test and a read that delivers extended keys
// as 0 followed by their scan code.  On Linux the keys come from the sysop's
// terminal in raw mode, their escape sequences decoded at this edge (by the
// KeyDecoder of key_decoder.h); tests put keys in a scripted queue instead.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/os/key_decoder.h"

bool keyboard_key_waiting();
// The next code: a character, or 0 then the scan code of an extended key.
// Waits when none is there.
uint8_t keyboard_read_key();

// The keyboard's source.
void keyboard_use_terminal();  // the console's terminal (the default)
void keyboard_use_none();      // no keyboard at all
void keyboard_use_script();    // keys only from keyboard_script_push; a fresh keyboard
void keyboard_script_push(std::string_view codes);
void keyboard_script_clear();
bool keyboard_script_empty();
// Whether keys can come at all: a script, or the console's terminal open on
// a terminal device (opened here when it can be).
bool keyboard_present();
// When a lone Escape waiting to be told from a sequence's start becomes the
// Escape key (monotonic ms), -1 when none waits.
int64_t keyboard_escape_deadline();
