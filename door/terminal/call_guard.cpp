// Call guard: the call clock, the sysop's function keys, eject, carrier loss
// and the exit handler that runs at every end of the program.  The status
// line is in status_line.cpp, the chat in chat.cpp.
#include "door/terminal/call_guard.h"

#include <algorithm>

#include "door/door_session.h"
#include "door/serial/link.h"
#include "door/terminal/environment.h"
#include "door/terminal/keys.h"
#include "door/terminal/local_screen.h"
#include "door/terminal/terminal.h"
#include "platform/core/clock.h"
#include "platform/core/program_end.h"
#include "platform/os/channels.h"
#include "platform/os/wait.h"
#include "platform/watch_socket/watch_server.h"

namespace {

ExitProc previous_exit = nullptr;
constexpr int kFinalFlushMs = 2000;
uint8_t saved_screen_mode = 3;

int32_t seconds_of_day(int hour, int minute, int second) {
    return hour * 3600 + minute * 60 + second;
}

// Seconds since start_time.  Once the clock has been started the time is
// measured on the monotonic clock, so a step of the wall clock (NTP, the
// sysop) neither ends nor lengthens a call; counted from the wall clock's
// second at the start, it gives the same whole seconds as the wall clock
// would while it runs true.  Without a monotonic start (start_time set by
// hand) the wall clock is read: an hour below the start hour means the call
// has crossed midnight (once at most).
int32_t elapsed_seconds() {
    if (door_session.start_monotonic_ms >= 0) {
        const int64_t ms =
            clock_monotonic_ms() - door_session.start_monotonic_ms + door_session.start_second_ms;
        return static_cast<int32_t>(std::max<int64_t>(0, ms) / 1000);
    }
    const DosTime now = clock_time();
    const ClockTime& start = door_session.start_time;
    int hour = now.hour;
    if (hour < start.hour) hour += 24;
    return seconds_of_day(hour, now.minute, now.second) -
           seconds_of_day(start.hour, start.minute, start.second);
}

// Runs at every end: the link flushed and closed, the screen mode and the
// cursor given back, then the handler installed before this one.
void door_exit_handler() {
    // A caller who no longer reads holds the end of the program for 2 s at most.
    wire_set_final_flush_limit(kFinalFlushMs);
    if (!door_session.local_mode && door_session.port_open) {
        link_flush();
        door_session.port_open = false;
        // An external FOSSIL belongs to the BBS, which goes on using the port.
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
    const int32_t rest = d - (d / 3600) * 3600;
    const int32_t minutes = rest >= 60 ? rest / 60 : 0;
    return static_cast<int16_t>(hours * 60 + minutes);
}

int16_t door_minutes_left() {
    return static_cast<int16_t>(door_session.time_allowed - door_minutes_used() +
                                door_session.time_adjust);
}

void door_start_clock() {
    const DosTime now = clock_time();
    door_session.start_monotonic_ms = clock_monotonic_ms();
    door_session.start_time = {now.hour, now.minute, now.second};
    door_session.start_second_ms = now.hundredths * 10;
}

int64_t door_next_minute_at() {
    if (door_session.start_monotonic_ms < 0) return clock_monotonic_ms() + 1000;
    const int64_t base = door_session.start_monotonic_ms - door_session.start_second_ms;
    const int64_t into = clock_monotonic_ms() - base;
    return base + (std::max<int64_t>(0, into) / 60'000 + 1) * 60'000;
}

// F1 help, F2 chat, F7 and F8 five minutes more or less, F10 eject; the
// other function keys do nothing.
uint8_t door_sysop_key(int function) {
    switch (function) {
        case 1:
            door_toggle_help();
            return 0;
        case 2:
            // One chat until the game has redrawn what the last one blanked.
            if (door_session.chat_happened) return 0;
            door_session.chat_happened = true;
            door_chat();
            return key::kChatEnded;  // wakes the waiting game code, which sees chat_happened
        case 7:
            door_session.time_adjust = static_cast<int16_t>(door_session.time_adjust + 5);
            return 0;
        case 8:
            door_session.time_adjust = static_cast<int16_t>(door_session.time_adjust - 5);
            return 0;
        case 10:
            door_eject();
        default:
            return 0;
    }
}

void door_eject() {
    watch_set_end_cause(WatchEnd::eject);
    door_set_color_pair(15, 0);
    door_goto(1, 24);
    door_print("The SYSOP has terminated the game and is returning you to the BBS!");
    door_give_slice();
    wait_delay(1500);
    door_give_slice();
    door_delete_lock_if_held();
    end_program(0);
}

// Reported on the local screen only: there is nobody left to tell remotely.
void door_carrier_lost() {
    watch_set_end_cause(WatchEnd::hang_up);
    local_write_line("");
    local_write_line("Carrier Dropped, returning to BBS.");
    door_delete_lock_if_held();
    end_program(0);
}

void door_install_exit_handler() {
    saved_screen_mode = local_screen_mode();
    previous_exit = install_exit_proc(door_exit_handler);
}

DoorHooks call_guard_hooks() {
    return DoorHooks{
        // door_check_carrier and door_send_remote (terminal.cpp) on a
        // remote call whose line has dropped.
        .carrier_lost = door_carrier_lost,
        // The key wait's status refresh with the status line on: row 25 and
        // the time limit.
        .update_status = door_update_status,
        // F1-F10 typed at the local keyboard, in the key wait.
        .sysop_key = door_sysop_key,
        // Every 100th empty poll of the key wait: the one blocking wait.
        .give_slice = door_give_slice,
        // The same refresh with the status line off: the time limit alone.
        .check_time = door_check_time,
        // The key wait's deadline: when the minutes left next change.
        .next_deadline = door_next_minute_at,
    };
}
