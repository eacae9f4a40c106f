// What the drop-file readers share: finding a drop file in drop_path
// whatever the case of its name (the BBS wrote it for a file system that
// ignores case), reading its first lines, and the name and number rules of
// the formats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/files.h"

// The lines of a drop file, counted from 1; lines past the end read empty.
struct DropLines {
    std::vector<std::string> lines;
};
const std::string& drop_line(const DropLines& file, int number);

// The drop file of that name: the file /P: named when it named one;
// otherwise drop_path followed by the name as it stands in the folder when a
// file matches it without regard to case, else as given.
std::string drop_file_path(std::string_view name);

// Opens the drop file `name`; drop_file_error(error_message, log_detail)
// when it cannot be opened, the log line naming the full path looked at and
// the system's reason first.
DosFile open_drop_file(std::string_view name, const std::string& error_message,
                       const std::string& log_detail = "");

// The full path of the drop file opened last ("" before one was).
const std::string& drop_file_opened();
void drop_file_forget_opened();

// Opens the drop file and reads its first `count` lines (each cut at 255
// characters); ends through drop_file_error when it cannot be opened.
DropLines read_drop_lines(std::string_view name, int count, const std::string& error_message,
                          const std::string& log_detail = "");

// The caller's name from one text: the characters before the first space
// are the first name, every later character that is not a space is appended
// to the last name.  With `nul_is_space` a NUL byte counts as a space.
void split_caller_name(std::string_view text, bool nul_is_space = false);

// One leading space and all trailing spaces removed.
std::string trimmed(std::string_view line);

// The number in the line's nth character (1-based): a digit gives its value,
// anything else (or no such character) 0.
int32_t number_at(std::string_view line, std::size_t position);
