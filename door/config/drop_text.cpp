// Shared pieces of the drop-file readers.
#include "door/config/drop_text.h"

#include <filesystem>
#include <system_error>

#include "door/config/config_text.h"
#include "door/config/drop_files.h"
#include "door/door_session.h"

namespace {

// Locates, opens and reads drop files for the format readers, and takes names and digits out of
// their lines. read_drop_lines goes through open_drop_file, which gets its path from
// drop_file_path and records the full path here only after a successful open. A failed open
// therefore leaves the previous path in place until drop_file_forget_opened clears it.
std::string opened_drop_file;

}  // namespace

const std::string& drop_line(const DropLines& file, int number) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    if (number < 1 || number > static_cast<int>(file.lines.size())) return empty;
    return file.lines[static_cast<std::size_t>(number - 1)];
}

std::string drop_file_path(std::string_view name) {
    if (!door_session.drop_file.empty()) return door_session.drop_file;
    const std::string& folder = door_session.drop_path;
    const std::string exact = folder + std::string(name);
    // The exact spelling wins when the folder holds several names that differ only in case.
    if (file_exists(exact)) return exact;
    return folder + name_in_folder_ignoring_case(folder, name);
}

DosFile open_drop_file(std::string_view name, const std::string& error_message,
                       const std::string& log_detail) {
    DosFile file;
    const std::string path = drop_file_path(name);
    if (!try_open_read(path, file))
        drop_file_error(error_message, " (looked at " + full_path(path) + ": " +
                                           file_failure_reason() + ")" + log_detail);
    opened_drop_file = full_path(path);
    return file;
}

const std::string& drop_file_opened() {
    return opened_drop_file;
}

void drop_file_forget_opened() {
    opened_drop_file.clear();
}

DropLines read_drop_lines(std::string_view name, int count, const std::string& error_message,
                          const std::string& log_detail) {
    DosFile file = open_drop_file(name, error_message, log_detail);
    DropLines out;
    std::string line;
    // The count is tested first, so no line past it is consumed; a shorter file just yields fewer
    // lines.
    while (static_cast<int>(out.lines.size()) < count && file_read_line(file, line, 255))
        out.lines.push_back(line);
    file_close(file);
    return out;
}

void split_caller_name(std::string_view text, bool nul_is_space) {
    std::string first, last;
    bool in_first = true;
    for (char c : text) {
        const bool space = c == ' ' || (nul_is_space && c == '\0');
        if (in_first) {
            if (space)
                in_first = false;
            else
                first += c;
        } else if (!space) {
            // Later words run together: "MARY ANN SMITH" gives MARY and ANNSMITH, while a leading
            // space leaves the first name empty.
            last += c;
        }
    }
    door_session.user_first_name = first;
    door_session.user_last_name = last;
}

std::string trimmed(std::string_view line) {
    if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    return std::string(line);
}

int32_t number_at(std::string_view line, std::size_t position) {
    // Position is unsigned, so 0 must be refused before the subtraction wraps. Just one digit is
    // read: position 1 of "24" gives 2.
    if (position < 1 || position > line.size()) return 0;
    const char c = line[position - 1];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}
