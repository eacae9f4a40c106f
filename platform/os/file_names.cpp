// Files by name: POSIX calls, with the DOS error numbers on failure.
#include "platform/os/file_names.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/os/dos_errors.h"

namespace {

// A name part no other process can guess: 16 letters and digits from the
// kernel's random source.
std::string unpredictable_part() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[16] = {};
    std::size_t got = 0;
    while (got < sizeof bytes) {
        // The kernel may hand over fewer bytes than asked or be interrupted by a signal, so the
        // loop adds up what arrived and repeats on EINTR; any other failure leaves `got` short and
        // selects the fallback below.
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < sizeof bytes) {
        // No random source: still unique, though guessable.
        static unsigned counter = 0;
        // The counter makes two calls within the same second start from different values.
        unsigned long mix = static_cast<unsigned long>(::getpid()) * 2654435761UL ^
                            static_cast<unsigned long>(::time(nullptr)) ^ (++counter * 40503UL);
        for (unsigned char& b : bytes) {
            mix = mix * 6364136223846793005UL + 1442695040888963407UL;
            // Takes bits 33 to 40, since the low bits of such a multiply-and-add generator repeat
            // with short periods.
            b = static_cast<unsigned char>(mix >> 33);
        }
    }
    std::string part;
    // `sizeof` counts the closing NUL, hence the minus 1: 62 characters, so byte 255 gives index
    // 7, 'H'.
    for (unsigned char b : bytes) part += kLetters[b % (sizeof kLetters - 1)];
    return part;
}

}  // namespace

bool file_exists(const std::string& path) {
    // A folder, a dangling link or any failed stat() counts as no file.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
void file_delete(const std::string& path) {
    // A file that is already gone is an error here too, so callers check first if that may happen.
    if (::unlink(path.c_str()) != 0)
        dos_runtime_error(dos_error_for_open(errno), path, std::strerror(errno));
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "a/b.dat" gives "a/" and "/b.dat" gives "/", so a name can be appended directly.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int create_temporary_beside(const std::string& target, std::string& temp, unsigned mode) {
    const std::string folder = folder_of(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + std::string(kTemporaryPrefix) + unpredictable_part();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              static_cast<mode_t>(mode));
        // Only a name already taken is worth another random one; other errors go back at once with
        // errno untouched.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}
