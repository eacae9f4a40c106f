// The door program's start-up, in its fixed order, and the main menu.
#include "game/flow/toolshac_main.h"

#include <cstdio>
#include <string_view>

#include "door/config/drop_text.h"
#include "door/door_session.h"
#include "door/terminal/call_guard.h"
#include "door/terminal/door_init.h"
#include "door/terminal/environment.h"
#include "door/terminal/local_screen.h"
#include "game/flow/game_settings.h"
#include "game/flow/main_menu.h"
#include "game/flow/screens.h"
#include "game/flow/startup.h"
#include "game/game_session.h"
#include "game/standings/bulletins.h"
#include "platform/core/program_args.h"
#include "platform/core/program_end.h"
#include "platform/core/system_log.h"
#include "platform/core/text_screen.h"
#include "platform/os/program_run.h"
#include "platform/os/wait.h"
#include "platform/pc/files.h"
#include "platform/watch_socket/watch_server.h"

namespace {

// Before the door layer is up, errors go to the local console only (and to
// the system log, which says why the door ended).
void local_error_no_argument() {
    screen_note_after_exit("ERROR: No Configuration File Specified On Command Line !!");
    system_log_error("ERROR: No Configuration File Specified On Command Line !!");
    local_set_foreground(7);
    local_set_background(0);
    local_clear_window();
    local_set_foreground(14);
    local_write_line("ERROR: No Configuration File Specified On Command Line !! ");
    local_set_foreground(12);
    local_write_line("Example: Toolshac Toolshac.cfg");
    wait_delay(2000);
    local_set_foreground(7);
    // run_door goes straight on to find_config after this call, so it relies on end_program not
    // coming back.
    end_program(0);
}

// `argument` is the name as the sysop typed it and is what the console shows; `looked_at` holds
// the full path with the failure reason and goes to the system log only.
void local_error_missing_file(const std::string& argument, const std::string& looked_at) {
    screen_note_after_exit("ERROR: Configuration File, " + argument + " Does Not Exist !!");
    system_log_error("ERROR: Configuration File, " + argument + " Does Not Exist !! (looked at " +
                     looked_at + ")");
    local_set_foreground(7);
    local_set_background(0);
    local_clear_window();
    local_set_foreground(14);
    // The sentence is written in three pieces so that the file name stands out in colour 12
    // between two stretches of colour 14.
    local_write("ERROR: Configuration File, ");
    local_set_foreground(12);
    local_write(argument);
    local_set_foreground(14);
    local_write(" Does Not Exist !! ");
    local_set_foreground(7);
    wait_delay(2000);
    end_program(0);
}

// The file is really opened and closed again, so one that exists but may not be read counts as not
// found, just like one that is absent.
bool config_readable(const std::string& path) {
    DosFile f;
    if (!try_open_read(path, f)) return false;
    file_close(f);
    return true;
}

// toolsetup writes TOOLSHAC.CFG, a sysop may type Toolshac.cfg: a name not
// found as typed is looked up in its folder without regard to case.
std::string find_config(const std::string& typed) {
    // The exact name wins: with both Toolshac.cfg and TOOLSHAC.CFG in the folder, the one typed is
    // used and the lookup is never made.
    if (config_readable(typed)) return typed;
    // Whatever the lookup returns must open as well before it is accepted. The result is therefore
    // a path that opened a moment ago, or an empty string, which run_door takes as "no such file".
    const std::string found = path_ignoring_case(typed);
    return config_readable(found) ? found : std::string();
}

// The parameters are unnamed because the arguments are read through program_arg. The steps depend
// on each other: the configuration is found first, door_init then brings up the session, and the
// settings, player name and data files follow before the menu uses them.
int run_door(int, char**) {
    // toolshac_main can be called more than once in a process; without this reset a second call
    // would begin with the first one's player, check-in month and inherited lock note.
    game_run = GameSession{};
    door_guard_callers_line();
    detect_multitasker();
    const std::string typed = program_arg(1);
    if (typed.empty()) local_error_no_argument();
    const std::string config = find_config(typed);
    if (config.empty())
        local_error_missing_file(typed, full_path(typed) + ": " + file_failure_reason());

    // The path that was found is passed on, not the one typed, so door_init and read_game_settings
    // read the same file even when the two differ in case.
    door_init(config);
    game_run.last_minutes_left = door_minutes_left();
    game_run.make_up_chosen = false;
    game_run.settings = read_game_settings(config);
    warn_about_bulletin_folders();
    // The names come from door_session, so this must stay after door_init.
    game_run.player_name =
        make_player_name(door_session.user_first_name, door_session.user_last_name);
    game_run.color_display = true;
    show_title_screen();
    // This may wait while another node holds the maintenance lock, so the title is already on the
    // screen by then. It must come before the menu, which would otherwise run without today's date
    // and perhaps without the data files.
    prepare_data_files();
    main_menu();
    return 0;
}

// Adjacent literals join into one string with its own line ends, the last included, since fputs
// adds none.
constexpr const char kUsage[] =
    "Tool-Shack Solitaire 1.2, a BBS door.\n"
    "\n"
    "Usage: Toolshac CONFIG [switches]\n"
    "       Toolshac --help | -h\n"
    "\n"
    "CONFIG is the configuration file (toolsetup writes TOOLSHAC.CFG); a name\n"
    "not found as typed is looked up in its folder without regard to case.\n"
    "\n"
    "Switches (any case):\n"
    "  /N:n      node number\n"
    "  /P:path   folder of the drop file, or the drop file itself\n"
    "  /S        the caller is on standard input/output (no local console)\n"
    "  /H:n      the caller is on inherited socket handle n (no local console\n"
    "            until the socket is open)\n"
    "  /T        the standard input/output caller is a telnet client\n"
    "  /U        UTF-8 to and from the caller instead of CP437\n"
    "  /L        local logon at the sysop's terminal, whatever BBSTYPE says\n"
    "  /C:n      serial port 1-4        /B:rate   locked port speed\n"
    "  /M:xx     node suffix put into the configuration file's name\n"
    "  /R        RIP graphics for a local caller\n"
    "  /V        the sysop's screen stays blank\n"
    "  /W        multitasker network release\n"
    "\n"
    "Configuration keywords: SYSOPFIRST SYSOPLAST BBSNAME BBSTYPE STATUS FOSSIL\n"
    "XFOSSIL LOCKBAUD PORT1-PORT4 STATFORE STATBACK MAXTIME COLOR MONO COLOR1\n"
    "COMPORT COMDEVICE.\n"
    "BBSTYPE values: LOCAL QUICK PCB12 WWIV PCB15 RBBS PHOENIX CALLINFO PCB14\n"
    "WC30 DOORSYS SPITFIRE 2AM TRIBBS DOOR32.\n"
    "\n"
    "Errors are also written to the system log (journalctl -t Toolshac) and,\n"
    "with the warnings, to Toolshac.err in the door directory.\n"
    "More: man Toolshac, and the sysop's guide,\n"
    "/usr/share/doc/toolshac/sysop-guide.md.\n";

// A question a sysop types at the shell prompt, answered on standard output
// without starting a call.  True when argument 1 was one.
bool answered_shell_option(int argc, char** argv) {
    // With no argument at all the run goes on, and run_door reports the missing configuration
    // file.
    if (argc < 2 || argv[1] == nullptr) return false;
    const std::string_view arg = argv[1];
    // Only the first argument is looked at, and its case matters: "-H", or "--help" after a
    // configuration name, is not answered here. The string_view makes == compare the characters,
    // not the pointers.
    if (arg == "--help" || arg == "-h") {
        std::fputs(kUsage, stdout);
        // Flushed here because an in-process caller gets control back without the process ending,
        // so the text could otherwise stay in the buffer.
        std::fflush(stdout);
        return true;
    }
    return false;
}

}  // namespace

int toolshac_main(int argc, char** argv) {
    // Answered before run_program, so a help request opens no configuration, needs no drop file
    // and does not reach watch_stop.
    if (answered_shell_option(argc, argv)) return 0;
    const int code = run_program(run_door, argc, argv);
    watch_stop(code);  // watchers hear how the call ended; the socket goes
    return code;
}
