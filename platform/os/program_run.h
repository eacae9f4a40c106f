// The program's entry around its body.  It flushes the output at the end,
// so it sits above the one wait, not beside the program end.
#pragma once

// Runs `body` and, however it ends, the exit-handler chain; returns the code
// (0 when body returns normally).
int run_program(int (*body)(int, char**), int argc, char** argv);
