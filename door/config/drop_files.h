// The BBS drop files and the local logon: the caller's name, time, port,
// speed and graphics into DoorSession.
#pragma once

// Runs the reader of door_session.bbs_type (or the local logon).
void read_drop_file();
