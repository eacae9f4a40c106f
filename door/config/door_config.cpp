// Configuration reader: defaults for now; keyword lines come next.
#include "door/config/door_config.h"

#include "door/door_session.h"
#include "platform/clock.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"

void read_door_config(const std::string&) {
    DoorSession& s = door_session;
    s.max_time = 999;
    s.local_color = true;
    s.sysop_first_name = "TAVO";
    s.sysop_last_name = "REN";
    s.bbs_name = "Kestrel Ware BBS";
    s.bbs_type = 1;
    s.status_enabled = true;
    s.use_fossil = false;
    s.lock_baud = 0;
    s.quick_graphics = false;
    s.local_screen_off = false;
    s.network_release = false;
}

void door_config_error(const std::string& message) {
    screen_write("\a\a");
    screen_write_line("ERROR: " + message);
    screen_write("\a\a");
    screen_note_after_exit("ERROR: " + message);
    clock_delay(2000);
    end_program(0);
}
