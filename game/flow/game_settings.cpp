#include "game/flow/game_settings.h"

#include "door/config/config_text.h"
#include "platform/pc/files.h"

namespace {

// A number from the start of a line: leading blanks skipped, an optional
// sign and digits, the rest of the line ignored.  No digits at all (or a
// value beyond 16 bits) is invalid numeric format; the sysop's line names
// the file, the line and what it holds.
[[noreturn]] void not_a_number(const std::string& path, int number, const std::string& line) {
    dos_runtime_error(kInvalidNumeric, path,
                      "line " + std::to_string(number) + " \"" + cut_text(line, 40) +
                          "\" is not a number from -32768 to 32767");
}

int16_t read_line_number(const std::string& path, int number, const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    int32_t value = 0;
    bool any = false;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = value * 10 + (line[i] - '0');
        if (value > 32767 + (negative ? 1 : 0)) not_a_number(path, number, line);
        any = true;
    }
    if (!any) not_a_number(path, number, line);
    return static_cast<int16_t>(negative ? -value : value);
}

}  // namespace

GameSettings read_game_settings(const std::string& path) {
    DosFile file = open_read(path);
    std::string lines[7];
    for (std::string& line : lines)
        if (!file_read_line(file, line)) line.clear();
    file_close(file);
    GameSettings s;
    s.hands_per_day = read_line_number(path, 1, lines[0]);
    if (s.hands_per_day > 5) s.hands_per_day = 5;
    s.make_up_days = read_line_number(path, 2, lines[1]);
    s.ansi_bulletin = lines[2];
    s.ascii_bulletin = lines[3];
    s.game_bbs_name = lines[6];
    return s;
}

std::string make_player_name(const std::string& first, const std::string& last) {
    return ascii_upper(cut_text(first + " " + last, 20));
}
