// Reading TOOLSHAC.CFG back: lines 1-4 and 7 by position, the keyword lines by
// their first word, as the door reads them (the last of a keyword wins).
#include "setup/config_reader.h"

#include <string_view>

#include "platform/pc/files.h"
#include "setup/config_writer.h"

namespace toolsetup {

std::string config_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

namespace {

std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// First word, second word and the rest after the first word, split at
// spaces as the door splits them.
struct Words {
    std::string keyword, value, rest;
};

Words split_words(std::string_view line) {
    Words w;
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos) return w;
    std::size_t end = std::min(line.find(' ', i), line.size());
    w.keyword = config_upper(line.substr(i, end - i));
    std::string_view rest = line.substr(end);
    const std::size_t from = rest.find_first_not_of(' ');
    rest = from == std::string_view::npos ? std::string_view() : rest.substr(from);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    w.rest = std::string(rest);
    w.value = w.rest.substr(0, std::min(w.rest.find(' '), w.rest.size()));
    return w;
}

// A one-key field's answer when the text is one of its keys, else empty.
std::string one_key(FieldId field, const std::string& text) {
    const std::string_view keys = field_layout(field).keys;
    if (text.size() == 1 && keys.find(text[0]) != std::string_view::npos) return text;
    return "";
}

void set_text(SetupAnswers& a, FieldId field, const std::string& text) {
    a[field] = text.substr(0, static_cast<std::size_t>(field_layout(field).limit));
}

// What a keyword line the screen's fields write says for its field: a fixed
// answer, or its value (as a text field, or as a one-key field's key).
struct FieldKeyword {
    const char* keyword;
    FieldId field;
    const char* answer;  // nullptr: the line's value
};

// COLOR too: the mono answer decides it.  SYSOPFIRST and SYSOPLAST are read
// with the rest of their line, PORTn and STATUS on their own.
constexpr FieldKeyword kFieldKeywords[] = {
    {"MONO", FieldId::mono, "Y"},
    {"COLOR", FieldId::mono, "N"},
    {"FOSSIL", FieldId::fossil, "Y"},
    {"XFOSSIL", FieldId::fossil, "X"},
    {"BBSTYPE", FieldId::bbs_type, nullptr},
    {"COMPORT", FieldId::port_answer, nullptr},
    {"LOCKBAUD", FieldId::locked_rate, nullptr},
    {"MAXTIME", FieldId::max_minutes, nullptr},
    {"STATFORE", FieldId::status_fore, nullptr},
    {"STATBACK", FieldId::status_back, nullptr},
};

// Sets the field of a keyword line the screen writes; false for any other
// keyword, whose line is kept.
bool keyword_of_a_field(const std::string& keyword, const std::string& value, SetupAnswers& a) {
    if (keyword == "SYSOPFIRST" || keyword == "SYSOPLAST") return true;
    if (keyword == "STATUS") {
        const std::string v = config_upper(value);
        a[FieldId::status_line] = v == "ON" ? "Y" : v == "OFF" ? "N" : "";
        return true;
    }
    for (const FieldKeyword& k : kFieldKeywords) {
        if (keyword != k.keyword) continue;
        if (k.answer)
            a[k.field] = k.answer;
        else if (is_one_key_field(k.field))
            a[k.field] = one_key(k.field, value);
        else
            set_text(a, k.field, value);
        return true;
    }
    return false;
}

bool is_port_keyword(const std::string& keyword) {
    return keyword.size() == 5 && keyword.compare(0, 4, "PORT") == 0 && keyword[4] >= '1' &&
           keyword[4] <= '4';
}

}  // namespace

ExistingConfig parse_config(const std::string& text) {
    ExistingConfig c;
    c.found = true;
    SetupAnswers& a = c.answers;
    // The answers a missing line gives, as the screen writes them: MONO,
    // COMPORT and FOSSIL are written only for some answers.  STATUS is
    // always written: without it the field starts empty.
    a[FieldId::mono] = "N";
    a[FieldId::port_answer] = "0";
    a[FieldId::fossil] = "N";
    const std::vector<std::string> lines = text_lines(text);
    const auto line = [&](std::size_t n) { return n <= lines.size() ? lines[n - 1] : ""; };
    a[FieldId::hands_per_day] = one_key(FieldId::hands_per_day, split_words(line(1)).keyword);
    a[FieldId::make_up_days] = one_key(FieldId::make_up_days, split_words(line(2)).keyword);
    set_text(a, FieldId::ansi_bulletin, line(3));
    set_text(a, FieldId::ascii_bulletin, line(4));
    set_text(a, FieldId::bbs_name, line(7));
    for (std::size_t n = 5; n <= lines.size(); ++n) {
        if (n == 7) continue;
        const Words w = split_words(lines[n - 1]);
        if (w.keyword == "SYSOPFIRST") set_text(a, FieldId::first_name, w.rest);
        if (w.keyword == "SYSOPLAST") set_text(a, FieldId::last_name, w.rest);
        // Lines 5 and 6 are keyword lines to the door like those after 7:
        // another keyword there is read or kept as it would be further down.
        if (w.keyword.empty()) continue;
        // A port the screen writes back is its field; any other PORTn line is kept.
        if (is_port_keyword(w.keyword) && port_keyword(w.rest) == w.keyword) {
            set_text(a, FieldId::port_and_irq, w.rest);
            continue;
        }
        if (!keyword_of_a_field(w.keyword, w.value, a)) c.kept.push_back(lines[n - 1]);
    }
    if (a[FieldId::status_line] != "Y") a[FieldId::status_fore] = a[FieldId::status_back] = "";
    return c;
}

ExistingConfig read_existing_config() {
    const std::string path = path_ignoring_case(kConfigFileName);
    std::string text;
    if (!read_whole_file(path, text)) return {};
    ExistingConfig c = parse_config(text);
    c.path = path;
    return c;
}

}  // namespace toolsetup
