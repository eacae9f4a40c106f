// TOOLSHAC.CFG as the setup program writes it: the game's lines 1-7 by
// position, then the door's keyword lines chosen by the answers.
#pragma once

#include <string>
#include <vector>

#include "setup/field_table.h"

namespace toolsetup {

inline constexpr const char* kConfigFileName = "TOOLSHAC.CFG";

// The BBSTYPE values the door reads (its table is the one source; a test
// holds the two alike).
inline constexpr const char* kKnownBbsTypes =
    "LOCAL QUICK PCB12 WWIV PCB15 RBBS PHOENIX CALLINFO PCB14 WC30 DOORSYS SPITFIRE 2AM TRIBBS "
    "DOOR32";

// The whole file, lines ending in CR LF: the lines of the answers, then
// `kept` (the old file's lines that no field writes) as they stood.
std::string config_text(const SetupAnswers& answers, const std::vector<std::string>& kept = {});

// The PORTn keyword for a port-and-IRQ text that starts with one of the
// standard UART bases; empty when it starts with none.
std::string port_keyword(const std::string& port_and_irq);

// Replaces the file at `path` with `text`; the old one stays whole until
// the new one is complete.  False when it cannot be written: `error` gets
// the run-time error number and `reason` the system's words.
bool write_config_file(const std::string& path, const std::string& text, int& error,
                       std::string& reason);

}  // namespace toolsetup
