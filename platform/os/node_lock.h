// The lock file between nodes: created only when no file of that name exists,
// so of several processes only one gets it, and holding the identity of the
// process that created it from the first moment it exists, so that a lock
// left behind by a process that has died can be taken over instead of
// blocking every other node for ever.  The holder may add a note on how far
// its work has got; whoever takes the lock over gets the note.  The game
// decides what the lock guards.
//
// Between machines that share the folder over a network file system the
// holder's process cannot be looked at, so the holder renews its lock while
// it works, and a lock that names another machine and has not changed for
// kNodeLockStaleMs is taken to be left by a dead holder.  A holder that never
// renews (an older door) is never taken over from another machine.
#pragma once

#include <cstdint>
#include <string>

// The holder rewrites its lock at least this often while it works
// (node_lock_renew), and no step of its work takes longer without renewing.
inline constexpr int64_t kNodeLockRenewMs = 10'000;
// A lock from another machine seen unchanged this long is stale.
inline constexpr int64_t kNodeLockStaleMs = 60'000;

// Creates the lock file at `path` with this process's identity in it (written
// to a temporary file first and linked into place, so the lock is never seen
// empty, even when the process dies at once).  True: this process holds the
// lock now.  False: a lock file exists already.  Any other failure (no
// permission, a folder of that name, a full disk) ends the program with the
// run-time error report.
bool node_lock_create(const std::string& path);

// Rewrites the lock held by this process as its identity and `note` (one
// word, no spaces), in one rename, under the lock file's fcntl lock.  False,
// with the file left as it is: the lock no longer names this process (it is
// gone, or another node took it over).  Ends with the run-time error report
// when the rewrite fails.
bool node_lock_note(const std::string& path, const std::string& note);

// Renews the lock held by this process when kNodeLockRenewMs have passed
// since this process last wrote it, and in any case looks whether the lock
// still names this process.  False: it does not (it is gone, or another
// node took it over while this one did not renew it); the holder must then
// stop the work the lock guards.  Failures to rewrite are tried again at the
// next call.
bool node_lock_renew(const std::string& path);

// Deletes the lock at `path` when it names this process; a lock that another
// node has taken over is left to it.  Ends with the run-time error report
// when the delete fails.
void node_lock_release(const std::string& path);

// When the lock file at `path` names a holder that is certainly gone (on this
// machine, its process no longer runs, or the machine has restarted since;
// on another machine, a holder that renews its lock but whose lock this
// process has seen unchanged for kNodeLockStaleMs), rewrites it with this
// process's identity and answers true: this process holds the lock now.  Of
// several processes that try at once, on any machines, only one succeeds.
// False in every other case: no lock, a live holder, a holder on another
// machine not yet silent that long, or a lock whose holder cannot be told
// (an empty file, as an older version of the door or a sysop may leave; a
// lock from another machine that does not say it is renewed).  Each call is
// one look: the waiter calls it on every poll.  The dead holder's note stays
// in the lock and is handed back in `note` ("" without one).
bool node_lock_take_over_stale(const std::string& path, std::string& note);
bool node_lock_take_over_stale(const std::string& path);

// True when the file at `path` is a program rather than a lock: a regular
// file with an execute bit set, or one that starts as an ELF binary or a
// "#!" script.  On Linux the door program itself may carry the lock's name.
bool node_lock_name_is_program(const std::string& path);

// The identity written into a lock file by this process (for tests).
std::string node_lock_identity();
