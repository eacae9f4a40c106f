// The sysop's console: draws the text screen on the terminal the door was
// started from (alternate screen, CP437 as UTF-8, 16 colours and blink, the
// cursor), sending only the cells that changed.  Without a terminal, or when
// the terminal is the caller's wire, the console is null and draws nothing.
// The terminal is given back as it was found at every end.
#pragma once

// Opens the console on the controlling terminal when standard output is one
// (done lazily by the first present); a no-op when the console is null.
void console_open();
// Turns the console into a null console (nothing drawn, terminal untouched).
void console_use_null();
bool console_is_null();
// Keeps an unopened console dark (not opened, nothing drawn, no keys read)
// while the terminal may still be the caller's line; released, it opens at
// the next present and draws the whole screen.
void console_hold();
void console_release();
bool console_is_open();
// Draws what changed on the text screen; flushes the bytes.
void console_present();
// Gives the terminal back: main screen, cooked mode, cursor shown, default
// colours.  When notes were left for after the exit (the run ended by an
// error), the last screen's rows up to the last non-blank one are printed on
// the main screen and the notes are taken.  A console that never opened
// leaves the notes alone.
void console_close();
// The terminal's file descriptor for input, or -1.
int console_input_fd();
// Forgets the frame last drawn, so the next present redraws everything.
void console_invalidate();
// Installs handlers so that fatal signals and SIGTERM/SIGHUP still give the
// terminal back.
void console_install_signal_handlers();
