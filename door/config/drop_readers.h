// The readers of the drop-file formats, one per BBS family.  Each fills the
// caller fields of DoorSession; read_drop_file chooses one by bbs_type and
// applies the common frame afterwards.
#pragma once

void read_dorinfo();        // DORINFOn.DEF (types 3 and 7)
void read_pcboard_12();     // PCBOARD.SYS (type 4)
void read_pcboard_14_15();  // PCBoard.Sys (types 10 and 6)
void read_chain_txt();      // chain.txt (type 5)
void read_info_bbs();       // info.bbs (type 8)
void read_callinfo_bbs();   // callinfo.bbs (type 9)
void read_door_sys();       // DOOR.SYS (type 11)
void read_sfdoors_dat();    // SFDOORS.DAT (type 12)
void read_jumper_dat();     // JUMPER.DAT (type 13)
void read_tribbs_sys();     // TRIBBS.SYS (type 14)
void read_door32_sys();     // DOOR32.SYS (type 15)
void local_logon();         // no file: the sysop answers at the console (type 1)
