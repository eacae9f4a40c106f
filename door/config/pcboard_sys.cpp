// PCBOARD.SYS: the 128-byte record of PCBoard 12 (BBSTYPE PCB12) and of
// PCBoard 14 and 15 (PCB14, PCB15), read at fixed offsets (from 0).
#include <cmath>

#include "door/config/config_text.h"
#include "door/config/drop_readers.h"
#include "door/config/drop_text.h"
#include "door/config/mbf.h"
#include "door/door_session.h"

namespace {

constexpr std::size_t kRecordSize = 128;

struct PcboardRecord {
    uint8_t bytes[kRecordSize];
};

// The first record; a shorter file is the general input/output error.
PcboardRecord read_record(std::string_view name, const std::string& error_message) {
    DosFile file = open_drop_file(name, error_message);
    PcboardRecord r{};
    file_read(file, r.bytes, kRecordSize);
    file_close(file);
    return r;
}

std::string field(const PcboardRecord& r, std::size_t offset, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(r.bytes) + offset, size);
}

// PCBoard 12's speed: two characters at offset 10.
uint32_t pcboard_12_speed(const PcboardRecord& r, bool& local) {
    const std::string code = field(r, 10, 2);
    if (code == "12") return 1200;
    if (code == "19") return 19200;
    switch (code[0]) {
        case '2':
            return 2400;
        case '4':
            return 4800;
        case '9':
            return 9600;
        case 'L':
            local = true;
            return 300;
        default:
            return 300;
    }
}

// (int(a) + int(b) - int(c)) / 60 to the nearest minute, within 0..255;
// worked in doubles so that no value of the reals can overflow.
int16_t pcboard_12_minutes(const PcboardRecord& r) {
    const double a = std::trunc(mbf_single_value(r.bytes + 72));
    const double b = std::trunc(mbf_single_value(r.bytes + 76));
    const double c = std::trunc(mbf_single_value(r.bytes + 80));
    const double minutes = std::round((a + b - c) / 60.0);
    if (!(minutes >= 0)) return 0;
    if (minutes > 255) return 255;
    return static_cast<int16_t>(minutes);
}

bool blank(char c) {
    return c == ' ' || c == '\0';
}

// Spaces and NULs off both ends, never below one character.
std::string stripped(std::string name) {
    while (name.size() > 1 && blank(name.back())) name.pop_back();
    while (name.size() > 1 && blank(name.front())) name.erase(0, 1);
    return name;
}

GraphicsMode pcboard_15_graphics(char code) {
    // Any other code than Y, N and 7 is taken for plain text.
    return code == 'Y' ? GraphicsMode::ansi_colour : GraphicsMode::plain;
}

}  // namespace

void read_pcboard_12() {
    DoorSession& s = door_session;
    s.local_mode = false;
    const PcboardRecord r = read_record("PCBOARD.SYS", "Can't read system file PCBOARD.SYS");
    s.baud_rate = pcboard_12_speed(r, s.local_mode);
    split_caller_name(field(r, 14, 25), true);
    s.graphics_mode = r.bytes[57] == '0' ? GraphicsMode::plain : GraphicsMode::ansi_colour;
    s.time_allowed = pcboard_12_minutes(r);
}

void read_pcboard_14_15() {
    DoorSession& s = door_session;
    const PcboardRecord r = read_record("PCBoard.Sys", "... Unable to open pcboard.sys file...");
    s.graphics_mode = pcboard_15_graphics(static_cast<char>(r.bytes[11]));
    std::string speed = field(r, 13, 5);
    while (!speed.empty() && speed.back() == ' ') speed.pop_back();
    s.baud_rate = speed_number(speed);
    if (field(r, 18, 5) == "Local") s.baud_rate = 0;
    s.user_first_name = field(r, 25, 15);
    const std::string full_name = field(r, 84, 25);
    const std::size_t space = full_name.find(' ');
    s.user_last_name = space == std::string::npos ? std::string() : full_name.substr(space + 1);
    s.time_allowed = static_cast<int16_t>(r.bytes[109] | (r.bytes[110] << 8));
    s.com_port = low_8(number_at(field(r, 125, 1), 1));
    if (s.baud_rate == 0) s.com_port = 0;
    if (s.bbs_type == BbsType::pcboard_15 && (r.bytes[127] & 0x02) != 0)
        s.graphics_mode = GraphicsMode::rip;
    s.user_first_name = ascii_upper(stripped(s.user_first_name));
    s.user_last_name = ascii_upper(stripped(s.user_last_name));
    s.local_mode = s.baud_rate == 0 || s.com_port == 0;
}
