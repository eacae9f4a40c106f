// System log stand-in: syslog(3), the log file and standard error for the
// real program, memory (and a log file when one is set) for tests.
#include "platform/core/system_log.h"

#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/core/clock.h"
#include "platform/core/fd_write.h"
#include "platform/core/log_file.h"

namespace {

// All state sits in one object, so that system_log_use_memory can reset everything by assigning a
// fresh one.
struct SystemLog {
    bool real = false;
    bool opened = false;
    int node = 0;
    std::vector<int> caller_fds;
    std::vector<std::string> pending_stderr;
    std::string file_path;
    std::vector<LogLine> memory;
    std::string memory_stderr;
    std::vector<std::string> memory_file;
};
SystemLog log_state;

// The prefix is made from the node known at the time of the call; 0 gives the bare message.
std::string with_node(std::string_view message) {
    std::string out;
    if (log_state.node > 0) out = "node " + std::to_string(log_state.node) + ": ";
    out.append(message);
    return out;
}

void send(LogLevel level, std::string_view message) {
    const std::string line = with_node(message);
    // In memory mode the function returns here, so tests never reach syslog.
    if (!log_state.real) {
        log_state.memory.push_back({level, line});
        return;
    }
    // The connection is set up with the first real line, and the flag keeps later lines from
    // repeating it.
    if (!log_state.opened) {
        ::openlog("Toolshac", LOG_PID, LOG_USER);
        log_state.opened = true;
    }
    ::syslog(level == LogLevel::error ? LOG_ERR : LOG_NOTICE, "%s", line.c_str());
}

// "2026-12-15 10:00:00 node 3 pid 4242: " and the text; "node -" while
// the node is not known yet.
std::string file_line(std::string_view text) {
    // The time comes through the clock's replaceable source, so a test clock also sets the stamp.
    const DosDate d = clock_date();
    const DosTime t = clock_time();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day,
                  t.hour, t.minute, t.second);
    const std::string node = log_state.node > 0 ? std::to_string(log_state.node) : "-";
    std::string line = std::string(stamp) + " node " + node + " pid " + std::to_string(::getpid()) +
                       ": " + std::string(text);
    // One line each, whatever a path or a drop file's bytes hold.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return line;
}

// Never a reason to fail: a line the file does not take is only lost
// there.
void to_file(std::string_view text) {
    // Built once, so the copy in memory and the line in the file carry the same stamp. In memory
    // mode a set path is still written to.
    const std::string line = file_line(text);
    if (!log_state.real) log_state.memory_file.push_back(line);
    if (!log_state.file_path.empty()) (void)log_file_append(log_state.file_path, line);
}

// Compares device and inode, because a duplicated descriptor has another number but the same file.
// A descriptor that fstat refuses counts as different.
bool same_file(int a, int b) {
    struct stat sa {
    }, sb{};
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Descriptor 2 in the list matches by number alone, the others by the file behind them; negative
// entries are skipped.
bool stderr_is_callers_line() {
    for (int fd : log_state.caller_fds)
        if (fd >= 0 && (fd == STDERR_FILENO || same_file(fd, STDERR_FILENO))) return true;
    return false;
}

}  // namespace

void system_log_use_real() {
    log_state.real = true;
}

void system_log_use_memory() {
    // Also forgets the node, the file path, the caller's descriptors and any lines not yet taken
    // or written.
    log_state = SystemLog{};
}

void system_log_use_file(const std::string& path) {
    log_state.file_path = path;
}

void system_log_set_node(int node) {
    log_state.node = node;
}

void system_log_set_caller_descriptors(std::vector<int> descriptors) {
    log_state.caller_fds = std::move(descriptors);
}

// The system log and the file get the line at once; standard error waits for system_log_finish.
// The kept text already holds its node, so a later system_log_set_node does not change it.
void system_log_error(std::string_view message) {
    send(LogLevel::error, message);
    to_file(message);
    log_state.pending_stderr.push_back("Toolshac: " + with_node(message) + "\n");
}

void system_log_notice(std::string_view message) {
    send(LogLevel::notice, message);
}

void system_log_warning(std::string_view message) {
    // No with_node here, since file_line puts the node in itself.
    const std::string text = "warning: " + std::string(message);
    to_file(text);
}

void system_log_finish() {
    std::string text;
    for (const std::string& line : log_state.pending_stderr) text += line;
    // Emptied before the check below, so lines held back from the caller's line are dropped and a
    // second call writes nothing.
    log_state.pending_stderr.clear();
    if (text.empty() || stderr_is_callers_line()) return;
    if (log_state.real)
        fd_write_all(STDERR_FILENO, text);
    else
        log_state.memory_stderr += text;
}

std::vector<LogLine> system_log_take_lines() {
    std::vector<LogLine> out;
    // The swap hands the lines over and leaves the store empty, so each line is taken once.
    out.swap(log_state.memory);
    return out;
}

std::string system_log_take_stderr() {
    std::string out;
    out.swap(log_state.memory_stderr);
    return out;
}

std::vector<std::string> system_log_take_file_lines() {
    std::vector<std::string> out;
    out.swap(log_state.memory_file);
    return out;
}
