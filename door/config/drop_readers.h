// The readers of the drop-file formats, one per BBS family.  Each fills the
// caller fields of DoorSession; read_drop_file chooses one by bbs_type (the
// table of door/config/bbs_types.cpp) and applies the common frame afterwards.
#pragma once

void read_dorinfo();        // DORINFOn.DEF (QUICK, RBBS)
void read_pcboard_12();     // PCBOARD.SYS (PCB12)
void read_pcboard_14_15();  // PCBoard.Sys (PCB14, PCB15)
void read_chain_txt();      // chain.txt (WWIV)
void read_info_bbs();       // info.bbs (PHOENIX)
void read_callinfo_bbs();   // callinfo.bbs (CALLINFO)
void read_door_sys();       // DOOR.SYS (WC30, DOORSYS)
void read_sfdoors_dat();    // SFDOORS.DAT (SPITFIRE)
void read_jumper_dat();     // JUMPER.DAT (2AM)
void read_tribbs_sys();     // TRIBBS.SYS (TRIBBS)
void read_door32_sys();     // DOOR32.SYS (DOOR32)
void local_logon();         // no file: the sysop answers at the console (LOCAL)
