/*
 * Gives the program one place to wait: idle_wait handles a pending termination request, flushes
 * output, then lets a hook, the fake clock or a real poll pass the time. The real poll covers
 * keyboard, wire and watchers together, and its outcome is kept in saw_input or quiet_at for
 * callers to query afterwards.
 */
#include "platform/idle_wait.h"

#include <cerrno>
#include <poll.h>

#include "platform/channels.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/output_flush.h"
#include "platform/program_end.h"
#include "platform/watch_server.h"

namespace {
IdleHook idle_hook = nullptr;
TerminationHook termination_hook = nullptr;
bool saw_input = false;
int64_t quiet_at = -1;
}  // namespace

void set_idle_hook(IdleHook hook) { idle_hook = hook; }
void set_termination_hook(TerminationHook hook) { termination_hook = hook; }

void check_termination() {
    const int sig = termination_requested();
    if (sig == 0) return;
    // Cleared before the hook runs, so a wait inside the hook does not start the termination
    // again.
    clear_termination_request();
    if (termination_hook) termination_hook(sig);
    end_program(0);
}

bool idle_wait_saw_input() {
    const bool s = saw_input;
    // Reading the flag consumes it.
    saw_input = false;
    return s;
}

int64_t idle_wait_quiet_at() { return quiet_at; }

void idle_wait(int max_ms) {
    check_termination();
    flush_pending_output();
    // Both branches below return before the poll, so watchers would otherwise go unserved.
    if (idle_hook || clock_is_fake()) watch_serve_now();  // idle_wait: watchers without the poll
    if (idle_hook) {
        idle_hook(max_ms);
        return;
    }
    if (clock_is_fake()) {
        clock_advance_ms(max_ms);
        return;
    }
    pollfd fds[2 + kWatchMaxFds];
    int n = 0;
    if (keyboard_input_fd() >= 0) fds[n++] = pollfd{keyboard_input_fd(), POLLIN, 0};
    if (wire_input_fd() >= 0) fds[n++] = pollfd{wire_input_fd(), POLLIN, 0};
    const int watch_first = n;                // idle_wait: the watch socket's descriptors
    n += watch_poll_fds(fds + watch_first);  // join the one poll
    const int rc = ::poll(fds, static_cast<nfds_t>(n), max_ms);
    if (rc > 0) watch_serve(fds + watch_first, n - watch_first);
    if (rc > 0)
        saw_input = true;
    else if (rc == 0)
        quiet_at = clock_monotonic_ms();
    // A signal can cut the poll short with -1, which sets neither record; the request is acted on
    // here.
    check_termination();
}
