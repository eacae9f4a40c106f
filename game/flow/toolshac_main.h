// The door program's entry, callable in-process: runs the whole call and
// returns the exit code.
#pragma once

int toolshac_main(int argc, char** argv);
