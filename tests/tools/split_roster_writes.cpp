// A test device, preloaded into the door (LD_PRELOAD): every write of one
// whole roster record (318 bytes to a file named Toolshac.Dat) is made as
// two writes of half a record with a pause between them, as a slow disk
// under memory pressure or a network file system lets other nodes see it.
// Writes of any other size or file pass through unchanged.
//
// The pause is 3 ms, or TOOLSHAC_SPLIT_PAUSE_US microseconds.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr std::size_t kRecord = 318;
constexpr std::size_t kHalf = kRecord / 2;

using WriteFn = ssize_t (*)(int, const void*, std::size_t);
using PwriteFn = ssize_t (*)(int, const void*, std::size_t, off_t);

WriteFn real_write() {
    static const auto fn = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "write"));
    return fn;
}

PwriteFn real_pwrite() {
    static const auto fn = reinterpret_cast<PwriteFn>(dlsym(RTLD_NEXT, "pwrite64"));
    return fn;
}

bool is_roster(int fd) {
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return false;
    path[n] = '\0';
    // A roster replaced by a rename reads "... (deleted)".
    char* deleted = std::strstr(path, " (deleted)");
    if (deleted) *deleted = '\0';
    const char* base = std::strrchr(path, '/');
    return base && std::strcmp(base + 1, "Toolshac.Dat") == 0;
}

void pause_between_halves() {
    static const long us = [] {
        const char* v = std::getenv("TOOLSHAC_SPLIT_PAUSE_US");
        return v ? std::atol(v) : 3000L;
    }();
    timespec ts{us / 1'000'000, (us % 1'000'000) * 1000};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

bool split(int fd, std::size_t size) {
    return size == kRecord && is_roster(fd);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, std::size_t size) {
    if (!split(fd, size)) return real_write()(fd, data, size);
    const auto* bytes = static_cast<const char*>(data);
    const ssize_t first = real_write()(fd, bytes, kHalf);
    if (first != static_cast<ssize_t>(kHalf)) return first;
    pause_between_halves();
    const ssize_t second = real_write()(fd, bytes + kHalf, size - kHalf);
    return second < 0 ? first : first + second;
}

extern "C" ssize_t pwrite64(int fd, const void* data, std::size_t size, off_t offset) {
    if (!split(fd, size)) return real_pwrite()(fd, data, size, offset);
    const auto* bytes = static_cast<const char*>(data);
    const ssize_t first = real_pwrite()(fd, bytes, kHalf, offset);
    if (first != static_cast<ssize_t>(kHalf)) return first;
    pause_between_halves();
    const ssize_t second =
        real_pwrite()(fd, bytes + kHalf, size - kHalf, offset + static_cast<off_t>(kHalf));
    return second < 0 ? first : first + second;
}

extern "C" ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset) {
    return pwrite64(fd, data, size, offset);
}
