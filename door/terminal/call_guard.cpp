// Call guard: a first cut (clock, exit handler); the status line, the sysop
// keys and the chat follow.
#include "door/terminal/call_guard.h"

#include "door/door_session.h"
#include "door/serial/link.h"
#include "door/terminal/local_screen.h"
#include "door/terminal/terminal.h"
#include "platform/clock.h"
#include "platform/program_end.h"

namespace {
ExitProc previous_exit = nullptr;
uint8_t saved_screen_mode = 3;

int32_t elapsed_seconds() {
    const DosTime now = clock_time();
    int hour = now.hour;
    if (hour < door_session.start_time.hour) hour += 24;
    return (hour * 3600 + now.minute * 60 + now.second) -
           (door_session.start_time.hour * 3600 + door_session.start_time.minute * 60 +
            door_session.start_time.second);
}

void door_exit_handler() {
    if (!door_session.local_mode && door_session.port_open) {
        link_flush();
        door_session.port_open = false;
        if (!door_session.fossil_external) link_close(door_session.com_port);
    }
    if (local_screen_mode() != saved_screen_mode) local_set_screen_mode(saved_screen_mode);
    local_show_cursor();
    if (previous_exit) previous_exit();
}
}  // namespace

int16_t door_minutes_used() {
    const int32_t d = elapsed_seconds();
    const int32_t hours = d >= 3600 ? d / 3600 : 0;
    const int32_t r = d - (d / 3600) * 3600;
    const int32_t minutes = r >= 60 ? r / 60 : 0;
    return static_cast<int16_t>(hours * 60 + minutes);
}

int16_t door_minutes_left() {
    return static_cast<int16_t>(door_session.time_allowed - door_minutes_used() + door_session.time_adjust);
}

void door_start_clock() {
    const DosTime now = clock_time();
    door_session.start_time = {now.hour, now.minute, now.second};
}

void door_update_status() {}
uint8_t door_sysop_key(int) { return 0; }
void door_toggle_help() {}
void door_chat() {}

void door_eject() {
    door_delete_lock_if_held();
    end_program(0);
}

void door_carrier_lost() {
    local_write_line("");
    local_write_line("Carrier Dropped, returning to BBS.");
    door_delete_lock_if_held();
    end_program(0);
}

void door_install_exit_handler() {
    saved_screen_mode = local_screen_mode();
    previous_exit = install_exit_proc(door_exit_handler);
}
