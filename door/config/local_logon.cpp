// The local logon (BBSTYPE LOCAL): no drop file; the sysop gives a name at
// the local console, or takes the sysop's own.
#include "door/config/local_logon.h"

#include "door/config/config_text.h"
#include "door/config/drop_files.h"
#include "door/config/drop_readers.h"
#include "door/config/drop_text.h"
#include "door/door_session.h"
#include "door/terminal/keys.h"
#include "door/terminal/local_screen.h"
#include "platform/core/cp437.h"
#include "platform/core/program_args.h"

namespace {

// The length is checked before a character is added, so typing past this is neither stored nor
// echoed until Backspace makes room.
constexpr std::size_t kLocalLineLimit = 127;

void show_box() {
    local_write_line("");
    local_write_line("┌───────────────────────────────┐"_cp);
    local_write_line("│          Local Logon          │"_cp);
    local_write_line("└───────────────────────────────┘"_cp);
    local_write_line("");
}

std::string ask(std::string_view question) {
    local_write_line(question);
    local_write(">");
    return local_read_line();
}

}  // namespace

std::string local_read_line() {
    std::string line;
    for (;;) {
        const uint8_t key = local_read_key();
        if (key == key::kExtended) {
            local_read_key();  // an extended key's scan code: no character
        } else if (key == key::kEnter) {
            local_write_line("");
            return line;
        } else if (key == key::kBackspace) {
            if (!line.empty()) {
                line.pop_back();
                // Steps back, overwrites the character with a space and steps back again; an empty
                // line skips this, so the prompt is not rubbed out.
                local_write("\b \b");
            }
        } else if (key >= 32 && line.size() < kLocalLineLimit) {
            // The key is unsigned, so codes from 128 up are kept as well.
            line += static_cast<char>(key);
            local_write(std::string_view(line).substr(line.size() - 1));
        }
    }
}

void require_local_keyboard() {
    if (!local_keyboard_present())
        drop_file_error("Local logon needs the sysop's terminal: no keyboard to type a name on");
}

void local_logon() {
    DoorSession& s = door_session;
    // A first argument of "7" sets node 7; a configuration path such as Toolshac.cfg yields no
    // positive number and leaves the node as it was.
    const int32_t node = text_number(program_arg(1));
    if (node > 0) s.node_number = low_8(node);
    s.local_mode = true;
    // Checked before the box is drawn and before ask, which would otherwise wait in
    // local_read_line for Enter.
    require_local_keyboard();
    show_box();
    const std::string name = ask("Please enter your name below (or leave blank for " +
                                 s.sysop_first_name + " " + s.sysop_last_name + "):");
    if (name.empty()) {
        s.user_first_name = ascii_upper(s.sysop_first_name);
        s.user_last_name = ascii_upper(s.sysop_last_name);
    } else {
        // "Mary Ann Lee" splits into MARY and ANNLEE, so only an answer without a last name, such
        // as "bob", leads to the second question. That second answer is stored unsplit, spaces
        // included: "smith jr" becomes SMITH JR.
        split_caller_name(ascii_upper(name));
        if (s.user_last_name.empty())
            s.user_last_name = ascii_upper(ask("Please enter your last name:"));
    }
    s.graphics_mode = GraphicsMode::ansi_colour;
    s.time_allowed = 120;
}
