// An existing TOOLSHAC.CFG read back into the setup screen's answers, so
// that a second run edits the file instead of starting from nothing, and
// the lines the screen does not ask about (a hand-added COMDEVICE, BBSNAME,
// comments) survive the rewrite.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/field_table.h"

namespace toolsetup {

struct ExistingConfig {
    bool found = false;
    std::string path;               // where it was found ("" when not)
    SetupAnswers answers;           // each cut to its field's limit
    std::vector<std::string> kept;  // lines 5, 6 and 8 on that no field writes, as they stand
};

// The file the door would read for "TOOLSHAC.CFG" in the current directory:
// that name, else a name that differs only in case.
ExistingConfig read_existing_config();

// The answers and kept lines of a configuration text (lines in CR LF or LF).
ExistingConfig parse_config(const std::string& text);

// `text` in upper case as the door compares keywords and values: the ASCII
// letters only.
std::string config_upper(std::string_view text);

}  // namespace toolsetup
