// toolsetup: the sysop's setup program.  One screen of fields, a
// confirmation, and TOOLSHAC.CFG written in the current directory.
#pragma once

// The program's entry, callable in-process: returns the exit code (0 after
// writing the file; the run-time error number when writing fails).
int toolsetup_main(int argc, char** argv);
