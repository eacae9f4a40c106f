#include "platform/os/wait.h"

#include <poll.h>

#include <algorithm>
#include <vector>

#include "platform/core/clock.h"
#include "platform/os/channels.h"
#include "platform/os/console.h"
#include "platform/os/signal_poll.h"
#include "platform/watch_socket/watch_server.h"

namespace {
bool saw_input = false;
int64_t quiet_at = -1;
int64_t idle_deadline = -1;

struct Source {
    int fd;
    short events;
    WaitServe serve;
};
std::vector<Source> sources;

// The keyboard's input descriptor (-1 none).  The keyboard reads the
// console's terminal until it is told otherwise, and so the wait polls it.
int (*keyboard_fd)() = console_input_fd;

void serve_sources(const pollfd* fds, std::size_t first, std::size_t n) {
    // Copied first: a serve function may add or remove sources.
    std::vector<Source> ready;
    for (std::size_t i = first; i < n; ++i)
        if (fds[i].revents)
            for (const Source& s : sources)
                if (s.fd == fds[i].fd) ready.push_back({s.fd, fds[i].revents, s.serve});
    for (const Source& s : ready) s.serve(s.fd, s.events);
}

// ---- the real wait ----------------------------------------------------------

// One poll on the keyboard, the line, the extra sources and the watchers,
// `left` ms at most (none when the flush already read input).
bool real_until(int64_t left, bool input_read) {
    std::vector<pollfd> fds;
    fds.reserve(3 + sources.size());
    const int keyboard_at = keyboard_fd ? keyboard_fd() : -1;
    if (keyboard_at >= 0) fds.push_back({keyboard_at, POLLIN, 0});
    const std::size_t wire_at = fds.size();
    const short wire_events = wire_poll_events();
    if (wire_events != 0) fds.push_back({wire_input_fd(), wire_events, 0});
    const std::size_t first_source = fds.size();
    for (const Source& s : sources) fds.push_back({s.fd, s.events, 0});
    // The watch socket's descriptors change their events with each
    // watcher's pending output, so they are asked for at every wait.
    const std::size_t first_watch = fds.size();
    fds.resize(first_watch + kWatchMaxFds);
    fds.resize(first_watch + static_cast<std::size_t>(watch_poll_fds(fds.data() + first_watch)));
    int64_t timeout = left;
    if (caller_line.kind == WireKind::serial_device) timeout = std::min(timeout, kWireModemLookMs);
    if (input_read) timeout = 0;
    const int rc = wait_poll(fds.data(), fds.size(), timeout);
    bool input = input_read;
    if (rc > 0) {
        for (std::size_t i = 0; i < first_source; ++i)
            if (fds[i].revents) input = true;
        if (wire_events != 0 && fds[wire_at].revents) wire_note_ready();
        serve_sources(fds.data(), first_source, first_watch);
        watch_serve(fds.data() + first_watch, static_cast<int>(fds.size() - first_watch));
        if (watch_key_waiting()) input = true;  // a watcher's key is a local key
    }
    if (input)
        saw_input = true;
    else
        quiet_at = clock_monotonic_ms();
    check_termination();
    return input;
}

void real_idle(int max_ms) {
    wait_until(clock_monotonic_ms() + max_ms);
}

void real_release_slice(int) {
    wait_until(idle_deadline >= 0 ? idle_deadline : clock_monotonic_ms());
}

// A loop that asks again soon after "no" sleeps until a key or the next
// deadline, the only things that can change its answer.
void real_pause(int pause_ms, int64_t (*deadline)(), bool asked_again_soon) {
    if (asked_again_soon)
        wait_until(deadline());
    else
        idle_wait(pause_ms);
}

// The time slice is the one blocking wait, until `deadline` or input.
bool real_give_slice_until(int64_t (*deadline)(), void (*give)()) {
    const int64_t until = deadline();
    wait_set_idle_deadline(until);
    try {
        give();
    } catch (...) {
        wait_set_idle_deadline(-1);
        throw;
    }
    wait_set_idle_deadline(-1);
    return clock_monotonic_ms() >= until;
}

// The polls between bytes are one blocking wait with the polls' own
// deadline: each byte that has arrived is taken as a poll would take it,
// and the time slices of the empty polls cost no wall time, so they are
// not given.
void real_polled(const PolledWait& wait) {
    const int64_t deadline = clock_monotonic_ms() + wait.polls * wait.gap_ms;
    for (;;) {
        const int got = wait.poll_once();
        if (got == kPollDone) break;
        if (got == kPollTook) continue;
        if (clock_monotonic_ms() >= deadline) break;
        wait_until(deadline);
    }
}

constexpr WaitSource kRealWait{
    real_until, real_idle, real_release_slice, real_pause, real_give_slice_until, real_polled};
const WaitSource* source = &kRealWait;

}  // namespace

void flush_pending_output() {
    console_present();
    wire_flush_output();
    // flush_pending_output: attached watchers get the changes, after the caller.
    watch_screen_changed();
}

void wait_delay(int ms) {
    flush_pending_output();
    clock_sleep_ms(ms);
}

void wait_set_keyboard_fd(int (*fd)()) {
    keyboard_fd = fd;
}

bool idle_wait_saw_input() {
    const bool s = saw_input;
    saw_input = false;
    return s;
}

int64_t idle_wait_quiet_at() {
    return quiet_at;
}

bool wait_until(int64_t deadline_ms) {
    check_termination();
    const std::size_t input_before = wire_input_buffered();
    flush_pending_output();
    // The flush looks at the line and may read the caller's key: the poll
    // below would no longer see it, and would sleep to the deadline.
    const bool input_read = wire_input_buffered() > input_before;
    const int64_t now = clock_monotonic_ms();
    const int64_t left = std::max<int64_t>(0, deadline_ms - now);
    return source->until(left, input_read);
}

void idle_wait(int max_ms) {
    check_termination();
    flush_pending_output();
    source->idle(max_ms);
}

void wait_set_idle_deadline(int64_t deadline_ms) {
    idle_deadline = deadline_ms;
}

void wait_release_slice(int pc_ms) {
    source->release_slice(pc_ms);
}

void wait_pause(int pause_ms, int64_t (*deadline)(), bool asked_again_soon) {
    source->pause(pause_ms, deadline, asked_again_soon);
}

bool wait_give_slice_until(int64_t (*deadline)(), void (*give)()) {
    return source->give_slice_until(deadline, give);
}

void wait_polled(const PolledWait& wait) {
    source->polled(wait);
}

void wait_set_source(const WaitSource* new_source) {
    source = new_source ? new_source : &kRealWait;
}

void wait_add_source(int fd, short events, WaitServe serve) {
    for (Source& s : sources)
        if (s.fd == fd) {
            s.events = events;
            s.serve = serve;
            return;
        }
    sources.push_back({fd, events, serve});
}

void wait_remove_source(int fd) {
    sources.erase(std::remove_if(sources.begin(), sources.end(),
                                 [fd](const Source& s) { return s.fd == fd; }),
                  sources.end());
}
