// The door program's start-up, in its fixed order, and the main menu.
#include "game/flow/toolshac_main.h"

#include "door/door_session.h"
#include "door/terminal/call_guard.h"
#include "door/terminal/door_init.h"
#include "door/terminal/environment.h"
#include "door/terminal/local_screen.h"
#include "game/flow/game_settings.h"
#include "game/flow/screens.h"
#include "game/flow/startup.h"
#include "game/records/session.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/program_args.h"
#include "platform/program_end.h"
#include "platform/watch_server.h"

namespace {

// Before the door layer is up, errors go to the local console only.
void local_error_no_argument() {
    local_set_foreground(7);
    local_set_background(0);
    local_clear_window();
    local_set_foreground(14);
    local_write_line("ERROR: No Configuration File Specified On Command Line !! ");
    local_set_foreground(12);
    local_write_line("Example: Toolshac Toolshac.cfg");
    clock_delay(2000);
    local_set_foreground(7);
    end_program(0);
}

void local_error_missing_file(const std::string& argument) {
    local_set_foreground(7);
    local_set_background(0);
    local_clear_window();
    local_set_foreground(14);
    local_write("ERROR: Configuration File, ");
    local_set_foreground(12);
    local_write(argument);
    local_set_foreground(14);
    local_write(" Does Not Exist !! ");
    local_set_foreground(7);
    clock_delay(2000);
    end_program(0);
}

bool config_readable(const std::string& path) {
    DosFile f;
    if (!try_open_read(path, f)) return false;
    file_close(f);
    return true;
}

int run_door(int, char**) {
    game = GameSession{};
    detect_multitasker();
    const std::string config = program_arg(1);
    if (config.empty()) local_error_no_argument();
    if (!config_readable(config)) local_error_missing_file(config);

    door_init(config);
    game.make_up_test = false;
    game.last_minutes_left = door_minutes_left();
    game.make_up_chosen = false;
    game.settings = read_game_settings(config);
    game.player_name = make_player_name(door_session.user_first_name, door_session.user_last_name);
    game.color_display = true;
    show_title_screen();
    prepare_data_files();
    main_menu();
    return 0;
}

}  // namespace

int toolshac_main(int argc, char** argv) {
    const int code = run_program(run_door, argc, argv);
    watch_stop(code);  // watchers hear how the call ended; the socket goes
    return code;
}
