// The door's surroundings: the multitasker it runs under (and how to give
// time back to it) and whether the caller's terminal does RIP graphics.
#pragma once

void detect_multitasker();
bool detect_rip();
void door_give_slice();
// The notice text for door_session.multitasker.
const char* multitasker_notice();
