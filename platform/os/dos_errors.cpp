// DOS error numbers, their meanings and the run-time error report.
#include "platform/os/dos_errors.h"

#include <cerrno>
#include <filesystem>
#include <utility>

#include "platform/core/program_end.h"
#include "platform/core/system_log.h"
#include "platform/core/text_screen.h"

namespace {

// Why the last open failed, for the error line.
std::string last_failure;

}  // namespace

std::string runtime_error_meaning(int code) {
    switch (code) {
        case kFileNotFound:
            return "file not found";
        case kPathNotFound:
            return "path not found";
        case kAccessDenied:
            return "file access denied";
        case kReadError:
            return "disk read error";
        case kWriteError:
            return "disk write error";
        case kFileNotOpen:
            return "file not open";
        case kInvalidNumeric:
            return "invalid numeric format";
        // A code with no entry still gives usable text: 7 yields "error 7", so the log detail
        // reads "Runtime error 7 (error 7)".
        default:
            return "error " + std::to_string(code);
    }
}

// Works on the text alone, so the file need not exist and symbolic links are not resolved. An
// absolute path comes back exactly as given, without normalising.
std::string full_path(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    // With no readable current directory the relative path is still better in a report than none.
    if (ec) return path;
    std::string full = (cwd / path).lexically_normal().string();
    // Normalising "." in /bbs leaves "/bbs/", so the end slash is dropped; the size test keeps a
    // bare "/" intact.
    if (full.size() > 1 && full.back() == '/') full.pop_back();
    return full;
}

std::string file_failure_reason() {
    return last_failure;
}

void note_file_failure(std::string reason) {
    last_failure = std::move(reason);
}

void dos_runtime_error(int code, const std::string& path, const std::string& reason) {
    const std::string line = "Runtime error " + std::to_string(code);
    std::string detail = line + " (" + runtime_error_meaning(code) + ")";
    if (!path.empty()) detail += ": " + full_path(path);
    if (!reason.empty()) detail += ": " + reason;
    // Replaces the earlier reason even when this one is empty, so a stale cause is not kept.
    note_file_failure(reason);
    screen_write_line(line);
    // Must precede end_program, which does not return; a pending note also makes console_close
    // print the last screen.
    screen_note_after_exit(line);
    system_log_error(detail);
    end_program(code);
}

int dos_error_for_open(int err) {
    switch (err) {
        case ENOENT:
            return kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY:
            return kAccessDenied;
        // Any other errno, such as EMFILE, also becomes 5, so the result is always 2, 3 or 5.
        default:
            return kAccessDenied;
    }
}
