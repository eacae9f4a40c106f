// The keyword lines of the configuration file: how a line is split into
// words and what each keyword sets in DoorSession.
#pragma once

#include <string>
#include <string_view>

// One keyword line, split at spaces only (a tab belongs to its word); every
// part cut to 80 characters.
struct ConfigLine {
    std::string keyword;            // word 1, upper-cased
    std::string value;              // word 2, upper-cased
    std::string word_3_upper;       // word 3, upper-cased
    std::string word_3_as_written;  // word 3 as written (a Linux path keeps its case)
    std::string rest;               // everything after word 1, spaces at both ends removed
    std::string where;              // "line N of <full path>", for the sysop's lines
};

// False for a line the reader skips: empty, ";" as its first or second
// character, or no word at all.
bool split_config_line(std::string_view line, ConfigLine& out);

// Sets the field of a known keyword and answers true; an unknown keyword
// changes nothing (false).  BBSTYPE and STATUS with a value they do not know
// end the program with "Invalid parameter" (the log line names the line,
// the keyword, the value and the values allowed); a number that does not
// parse reads as 0, with a warning in the log.
bool apply_config_line(const ConfigLine& line);

// The keywords the door knows, separated by spaces.
std::string config_keyword_names();
