// Door start-up, in the fixed order the door needs.
#include "door/terminal/door_init.h"

#include <unistd.h>

#include <csignal>

#include "door/config/config_switches.h"
#include "door/config/door_config.h"
#include "door/config/drop_files.h"
#include "door/config/local_logon.h"
#include "door/door_session.h"
#include "door/serial/caller_wire.h"
#include "door/serial/link.h"
#include "door/terminal/call_guard.h"
#include "door/terminal/environment.h"
#include "door/terminal/local_screen.h"
#include "door/terminal/terminal.h"
#include "platform/core/system_log.h"
#include "platform/os/console.h"
#include "platform/os/signal_poll.h"
#include "platform/os/wait.h"
#include "platform/watch_socket/watch_server.h"

namespace {

void set_start_values() {
    const uint8_t multitasker = door_session.multitasker;
    door_session = DoorSession{};
    door_session.multitasker = multitasker;
    terminal_reset();
}

void install_hooks() {
    door_hooks = call_guard_hooks();
    // While the door waits for a slow caller's line, the time limit holds.
    set_wait_deadline_hook(door_next_minute_at, door_check_time);
    // A hang-up is the caller's line dropping: carrier loss.  SIGTERM (or a
    // SIGINT sent from outside) ends the call quietly; either way the lock
    // file goes only when this node holds it.
    set_termination_hook([](int signal_number) {
        if (signal_number != SIGHUP) watch_set_end_cause(WatchEnd::signal);  // told to watchers
        if (signal_number == SIGHUP) door_carrier_lost();
        door_delete_lock_if_held();
    });
}

void clear_local_screen() {
    local_window_game();
    local_clear_window();
}

void open_link() {
    if (door_session.local_mode) return;
    open_caller_wire();
    if (door_session.use_fossil)
        link_select_fossil();
    else
        link_select_uart();
    link_open(door_session.com_port);
    link_set_speed(door_session.lock_baud != 0 ? door_session.lock_baud : door_session.baud_rate);
    door_session.port_open = true;
}

void warn_fossil_not_ready() {
    if (!door_session.use_fossil || link_ready() || door_session.local_mode) return;
    local_write_line("");
    local_write_line("Fossil was not initialized properly! You should change to INTERNAL");
    local_write_line("communications routines.");
    wait_delay(1500);
}

// The caller may be on the terminal the door was started from: nothing of
// the console may be drawn there, nor an error line written to it.
void keep_console_dark(int socket_handle) {
    if (console_is_null()) return;
    console_hold();
    system_log_set_caller_descriptors({STDIN_FILENO, STDOUT_FILENO, socket_handle});
}

// BBSTYPE DOOR32: DOOR32.SYS says where the caller is (comm type 0 local,
// 1 a serial port, 2 a socket handle, which may be the door's standard
// input/output).
void guard_door32_caller() {
    if (door_session.bbs_type == BbsType::door32) keep_console_dark(door_session.socket_handle);
}

// Once the wire is open (or the call is local) the console may draw, unless
// the wire took the terminal for the caller (then it is null), and the log
// knows which descriptors are the caller's.
void wire_known() {
    const DoorSession& s = door_session;
    console_release();
    system_log_set_node(s.node_number);
    if (s.local_mode || !caller_is_remote(s.wire_choice))
        system_log_set_caller_descriptors({});
    else if (console_is_null())
        system_log_set_caller_descriptors({STDIN_FILENO, STDOUT_FILENO});
    else if (s.wire_choice == WireChoice::socket)
        system_log_set_caller_descriptors({s.socket_handle});
}

}  // namespace

void door_guard_callers_line() {
    const CallerSwitches c = scan_caller_switches();
    system_log_set_node(node_or_first(c.node));
    if (c.caller_on_stdio) keep_console_dark(c.socket_handle);
}

void door_init(const std::string& config_path) {
    set_start_values();
    clear_local_screen();
    door_install_exit_handler();
    install_hooks();
    read_door_config(config_path);
    system_log_set_node(door_session.node_number);
    guard_door32_caller();
    clear_local_screen();
    door_local_foreground(7);
    door_local_background(0);
    door_start_clock();
    read_drop_file();
    link_set_port_table(door_session.port_base, door_session.port_irq);
    open_link();
    wire_known();
    // DOOR32.SYS's local call (comm type 0) is played at the sysop's terminal.
    if (door_session.bbs_type == BbsType::door32 && door_session.local_mode)
        require_local_keyboard();
    warn_fossil_not_ready();
    if (door_session.local_rip && door_session.local_mode)
        door_session.graphics_mode = GraphicsMode::rip;
    if (door_session.graphics_mode != GraphicsMode::rip && detect_rip())
        door_session.graphics_mode = GraphicsMode::rip;
    detect_desqview_api();
    door_terminal.cur_fore = 7;
    door_terminal.cur_back = 0;
    if (door_session.graphics_mode == GraphicsMode::ansi_colour) {
        door_set_foreground(door_session.status_fore);
        door_set_background(door_session.status_back);
    }
    door_session.time_limit_on = true;
    door_terminal.stacking_on = true;
    settle_multitasker();
    door_set_color_pair(2, 0);
    local_write_line(multitasker_notice());
    door_give_slice();
    watch_start(door_session.node_number,  // door_init: toolwatch may attach from here on
                door_session.user_first_name + " " + door_session.user_last_name,
                door_minutes_left);
}
