// The door's surroundings: the multitasker it runs under (and how to give
// time back to it) and whether the caller's terminal does RIP graphics.
// The DOS and multitasker calls go to the stand-in of platform/pc/multiplexer.h.
#pragma once

// Sets door_session.multitasker (0-5) from the DOS and multitasker calls,
// testing DESQview, Windows, OS/2, Windows NT and DOS 5 or later in turn.
void detect_multitasker();
// Start-up: kind 5 (DOS 5 or later) becomes 6 unless /W asked to keep the
// network release.
void settle_multitasker();
// At door start-up, after the RIP probe: looks for DESQview's programming interface; from then on
// door_give_slice may use the DESQview pause.  True when present.
bool detect_desqview_api();
// Sends the RIP query and reads the answer; true for a RIP terminal.
bool detect_rip();
// Gives the rest of the time slice to the multitasker (on Linux: a short
// wait on the keyboard and the wire that input ends at once).
void door_give_slice();
// The notice text for door_session.multitasker.
const char* multitasker_notice();
