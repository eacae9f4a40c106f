/*
 * Defines the run's one session record and deletes the maintenance lock under the name chosen once
 * and cached in it.
 */
#include "door/door_session.h"

#include "platform/core/system_log.h"
#include "platform/os/node_lock.h"
#include "platform/pc/files.h"

DoorSession door_session;

const std::string& door_lock_file_name() {
    std::string& name = door_session.lock_file;
    // Replacing door_session with a fresh DoorSession empties this, so the next call chooses
    // again.
    if (!name.empty()) return name;
    name = kLockFileName;
    if (node_lock_name_is_program(kLockFileName)) {
        name = kProgramLockFileName;
        system_log_notice(std::string("the program ") + kLockFileName +
                          " is in the door directory; " + kProgramLockFileName +
                          " is the maintenance lock");
    }
    return name;
}

void door_delete_lock_if_held() {
    if (!door_session.holds_lock) return;
    // Cleared before the delete, so a repeated call returns early and cannot remove a lock another
    // node has since made.
    door_session.holds_lock = false;
    file_delete(door_lock_file_name());
}
