// Building and writing TOOLSHAC.CFG.  Answers are written as typed; only the
// choice of lines depends on them.  Checking the values (the BBS type above
// all) is the door's work when it reads the file.
#include "setup/config_writer.h"

#include <string_view>

#include "platform/core/program_end.h"
#include "platform/pc/files.h"

namespace toolsetup {

namespace {

bool is_yes(const std::string& answer) {
    return answer == "Y" || answer == "y";
}

void add_line(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

}  // namespace

// Standard bases: 03F8, 02F8, 03E8, 02E8 and their neighbours.
std::string port_keyword(const std::string& port_and_irq) {
    static constexpr std::string_view kPrefixes[4] = {"03F", "02F", "03E", "02E"};
    if (port_and_irq.size() < 3) return {};
    std::string head = port_and_irq.substr(0, 3);
    if (head[2] == 'f') head[2] = 'F';
    if (head[2] == 'e') head[2] = 'E';
    for (int n = 0; n < 4; ++n)
        if (head == kPrefixes[n]) return "PORT" + std::to_string(n + 1);
    return {};
}

std::string config_text(const SetupAnswers& a, const std::vector<std::string>& kept) {
    std::string out;
    add_line(out, a[FieldId::hands_per_day]);
    add_line(out, a[FieldId::make_up_days]);
    add_line(out, a[FieldId::ansi_bulletin]);
    add_line(out, a[FieldId::ascii_bulletin]);
    add_line(out, "SYSOPFIRST " + a[FieldId::first_name]);
    add_line(out, "SYSOPLAST " + a[FieldId::last_name]);
    add_line(out, a[FieldId::bbs_name]);
    if (is_yes(a[FieldId::mono])) add_line(out, "MONO");
    add_line(out, "BBSTYPE " + a[FieldId::bbs_type]);
    const std::string& port = a[FieldId::port_answer];
    if (port.size() == 1 && port[0] >= '1' && port[0] <= '4') add_line(out, "COMPORT " + port);
    const std::string& fossil = a[FieldId::fossil];
    if (is_yes(fossil)) add_line(out, "FOSSIL");
    if (fossil == "X" || fossil == "x") add_line(out, "XFOSSIL");
    const std::string& rate = a[FieldId::locked_rate];
    if (!rate.empty() && rate != " " && rate != "0") add_line(out, "LOCKBAUD " + rate);
    const std::string keyword = port_keyword(a[FieldId::port_and_irq]);
    if (!keyword.empty()) add_line(out, keyword + " " + a[FieldId::port_and_irq]);
    const std::string& minutes = a[FieldId::max_minutes];
    if (!minutes.empty() && minutes != "0") add_line(out, "MAXTIME " + minutes);
    if (is_yes(a[FieldId::status_line])) {
        add_line(out, "STATUS ON");
        add_line(out, "STATFORE " + a[FieldId::status_fore]);
        add_line(out, "STATBACK " + a[FieldId::status_back]);
    } else {
        add_line(out, "STATUS OFF");
    }
    for (const std::string& line : kept) add_line(out, line);
    return out;
}

bool write_config_file(const std::string& path, const std::string& text, int& error,
                       std::string& reason) {
    // A write that fails after the file was made ends through the run-time
    // error; it is taken back here, so the caller can save what was typed.
    try {
        if (try_replace_file(path, text, &error)) return true;
    } catch (const ProgramEnd& end) {
        error = end.code;
    }
    reason = file_failure_reason();
    return false;
}

}  // namespace toolsetup
