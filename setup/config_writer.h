// TOOLSHAC.CFG as the setup program writes it: the game's lines 1-7 by
// position, then the door's keyword lines chosen by the answers.
#pragma once

#include <string>

#include "setup/field_table.h"

namespace toolsetup {

inline constexpr const char* kConfigFileName = "TOOLSHAC.CFG";

// The whole file, lines ending in CR LF.
std::string config_text(const SetupAnswers& answers);

// Replaces TOOLSHAC.CFG in the current directory with the new file; the old
// one stays whole until the new one is complete.  A failure ends the program
// with the run-time error report.
void write_config_file(const SetupAnswers& answers);

}  // namespace toolsetup
