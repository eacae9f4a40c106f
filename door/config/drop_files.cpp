// Drop-file readers: the local call for now.
#include "door/config/drop_files.h"

#include "door/door_session.h"

void read_drop_file() {
    DoorSession& s = door_session;
    s.local_mode = true;
    s.user_first_name = s.sysop_first_name;
    s.user_last_name = s.sysop_last_name;
    s.time_allowed = 60;
    if (s.time_allowed > static_cast<int>(s.max_time)) s.time_allowed = static_cast<int16_t>(s.max_time);
    s.graphics_mode = 3;
}
