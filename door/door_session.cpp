#include "door/door_session.h"

#include "platform/files.h"

DoorSession door_session;

void door_delete_lock_if_held() {
    if (!door_session.holds_lock) return;
    door_session.holds_lock = false;
    file_delete(kLockFileName);
}
