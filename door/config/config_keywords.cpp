// Keyword lines of the configuration file.
#include "door/config/config_keywords.h"

#include <algorithm>

#include "door/config/bbs_types.h"
#include "door/config/config_text.h"
#include "door/config/door_config.h"
#include "door/door_session.h"
#include "platform/core/system_log.h"

namespace {

// Names are cut twice: split_config_line limits the line's parts to 80 characters, then the table
// entry keeps 31 or 71 of them.
constexpr std::size_t kWordLimit = 80;
constexpr std::size_t kSysopNameWidth = 31;
constexpr std::size_t kBbsNameWidth = 71;

// Removes the run of spaces at the front of `text`.
std::string_view skip_spaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

// The next word of `text` (after its leading spaces); `text` moves past it.
std::string_view next_word(std::string_view& text) {
    text = skip_spaces(text);
    // For the last word of a line find gives npos; min turns that into the remaining length, so
    // remove_prefix below stays in range. With nothing left the word is empty.
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// The fatal report of a value the keyword does not take; the log line says
// where, what was written and what would do.
[[noreturn]] void invalid_value(const ConfigLine& line, const std::string& allowed) {
    door_config_error("Invalid parameter", " (" + line.where + ": " + line.keyword + " \"" +
                                               line.value + "\"; allowed: " + allowed + ")");
}

bool all_digits(std::string_view text, bool hexadecimal) {
    if (text.empty()) return false;
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool hex = (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!digit && !(hexadecimal && hex)) return false;
    }
    return true;
}

// A value that is no number reads as 0; the sysop hears of it (a value
// left out is not written wrong, so it passes in silence).
void check_number(const ConfigLine& line, const std::string& value, bool hexadecimal = false) {
    std::string_view digits = value;
    // A sign is let through for decimal values only, since hex_number refuses one.
    if (!hexadecimal && !digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    // The value itself is tested for emptiness, not what is left after the sign, so a lone "-" is
    // still reported.
    if (value.empty() || all_digits(digits, hexadecimal)) return;
    system_log_warning(line.where + ": " + line.keyword + " \"" + value +
                       "\" is no number; it reads as 0");
}

// Warns first, then converts. The callers narrow the result themselves: through low_8 a COMPORT of
// 257 is stored as 1.
int32_t decimal_value(const ConfigLine& line) {
    check_number(line, line.value);
    return text_number(line.value);
}

// The base is hexadecimal without a prefix, the irq decimal: "PORT1 3F8 4" stores 0x3F8 and 4 at
// index 0. A part left out stores 0.
void port_line(int port, const ConfigLine& line) {
    check_number(line, line.value, true);
    check_number(line, line.word_3_upper);
    door_session.port_base[port - 1] = static_cast<uint16_t>(hex_number(line.value) & 0xFFFF);
    door_session.port_irq[port - 1] = low_8(text_number(line.word_3_upper));
}

void bbs_type_line(const ConfigLine& line) {
    const std::optional<BbsType> type = bbs_type_named(line.value);
    if (!type) invalid_value(line, bbs_type_values());
    door_session.bbs_type = *type;
}

void status_line(const ConfigLine& line) {
    // Comparing with capitals is enough for "on" or "Off" too, because split_config_line has
    // upper-cased the value.
    if (line.value == "ON")
        door_session.status_enabled = true;
    else if (line.value == "OFF")
        door_session.status_enabled = false;
    else
        invalid_value(line, "ON OFF");
}

// COMDEVICE n path: the Linux device behind COM port n (1-4), as written.
void com_device_line(const ConfigLine& line) {
    const int32_t port = text_number(line.value);
    // Keeps the index within 0-3. A port that is no number was read as 0 and is dropped here too,
    // without a log line.
    if (port < 1 || port > 4) return;
    door_session.com_device[port - 1] = line.word_3_as_written;
}

// A plain function pointer takes named functions and lambdas that capture nothing. The name must
// be in capitals, as it is compared with an upper-cased keyword.
struct Keyword {
    const char* name;
    void (*apply)(const ConfigLine&);
};

// Entries write to the session at once, so the order of lines in the file decides: after COLOR and
// then MONO, local_color is false.
const Keyword kKeywords[] = {
    {"SYSOPFIRST",
     [](const ConfigLine& l) {
         door_session.sysop_first_name = cut_text(l.rest, kSysopNameWidth);
     }},
    {"SYSOPLAST",
     [](const ConfigLine& l) { door_session.sysop_last_name = cut_text(l.rest, kSysopNameWidth); }},
    {"BBSNAME",
     [](const ConfigLine& l) { door_session.bbs_name = cut_text(l.rest, kBbsNameWidth); }},
    {"BBSTYPE", bbs_type_line},
    {"STATUS", status_line},
    {"FOSSIL", [](const ConfigLine&) { door_session.use_fossil = true; }},
    {"XFOSSIL",
     [](const ConfigLine&) {
         door_session.use_fossil = true;
         door_session.fossil_external = true;
     }},
    {"LOCKBAUD",
     [](const ConfigLine& l) {
         // A negative speed passes this check, being a number, and is then stored as 0 by
         // speed_number.
         check_number(l, l.value);
         door_session.lock_baud = speed_number(l.value);
     }},
    {"PORT1", [](const ConfigLine& l) { port_line(1, l); }},
    {"PORT2", [](const ConfigLine& l) { port_line(2, l); }},
    {"PORT3", [](const ConfigLine& l) { port_line(3, l); }},
    {"PORT4", [](const ConfigLine& l) { port_line(4, l); }},
    {"STATFORE", [](const ConfigLine& l) { door_session.status_fore = low_8(decimal_value(l)); }},
    {"STATBACK", [](const ConfigLine& l) { door_session.status_back = low_8(decimal_value(l)); }},
    {"MAXTIME", [](const ConfigLine& l) { door_session.max_time = low_16(decimal_value(l)); }},
    {"COLOR", [](const ConfigLine&) { door_session.local_color = true; }},
    {"MONO", [](const ConfigLine&) { door_session.local_color = false; }},
    {"COLOR1", [](const ConfigLine&) { door_session.quick_graphics = true; }},
    {"COMPORT", [](const ConfigLine& l) { door_session.com_port = low_8(decimal_value(l)); }},
    {"COMDEVICE", com_device_line},
};

}  // namespace

// Fills every field of `out` but `where`, which the caller sets before apply_config_line so that
// reports can name the line. On false `out` is left as it was.
bool split_config_line(std::string_view line, ConfigLine& out) {
    if (line.empty() || line[0] == ';' || (line.size() > 1 && line[1] == ';')) return false;
    std::string_view text = line;
    const std::string_view word_1 = next_word(text);
    if (word_1.empty()) return false;
    // Taken before word 2 is split off, so that rest still holds it: "BBSNAME The Cave" gives
    // value THE, word 3 CAVE and rest "The Cave".
    std::string_view after_1 = skip_spaces(text);
    const std::string_view word_2 = next_word(text);
    const std::string_view word_3 = next_word(text);
    while (!after_1.empty() && after_1.back() == ' ') after_1.remove_suffix(1);
    out.keyword = ascii_upper(cut_text(word_1, kWordLimit));
    out.value = ascii_upper(cut_text(word_2, kWordLimit));
    out.word_3_upper = ascii_upper(cut_text(word_3, kWordLimit));
    out.word_3_as_written = cut_text(word_3, kWordLimit);
    out.rest = cut_text(after_1, kWordLimit);
    return true;
}

// Whole names are compared, so COLOR does not catch a COLOR1 line and the table's order does not
// affect the match.
bool apply_config_line(const ConfigLine& line) {
    for (const Keyword& k : kKeywords)
        if (line.keyword == k.name) {
            k.apply(line);
            return true;
        }
    return false;
}

std::string config_keyword_names() {
    std::string out;
    for (const Keyword& k : kKeywords) out += (out.empty() ? "" : " ") + std::string(k.name);
    return out;
}
