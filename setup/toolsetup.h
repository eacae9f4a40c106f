// toolsetup: the sysop's setup program.  One screen of fields, a
// confirmation, and TOOLSHAC.CFG written in the current directory.
#pragma once

#include <string>

// The program's entry, callable in-process: returns the exit code (0 after
// writing the file; the run-time error number when writing fails).
int toolsetup_main(int argc, char** argv);

// What the run leaves for standard output once the terminal is back on its
// main screen ("toolsetup: wrote <full path>", or the lines of a file that
// could not be written); taken: emptied.
std::string toolsetup_take_output();
// The same for standard error: a write that failed, a BBS type the door
// does not know.
std::string toolsetup_take_errors();
