// The one table of BBS types: value, type, drop-file reader.
#include "door/config/bbs_types.h"

#include "door/config/drop_readers.h"

namespace {

struct BbsTypeEntry {
    std::string_view value;  // the word after BBSTYPE
    BbsType type;
    DropReader read;
};

// WC30 and DOORSYS name the same type.  DOOR32 (DOOR32.SYS, the Linux and
// telnet BBSes' drop file) takes the first code after the DOS formats.
constexpr BbsTypeEntry kBbsTypes[] = {
    {"LOCAL", BbsType::local, local_logon},
    {"QUICK", BbsType::quick, read_dorinfo},
    {"PCB12", BbsType::pcboard_12, read_pcboard_12},
    {"WWIV", BbsType::wwiv, read_chain_txt},
    {"PCB15", BbsType::pcboard_15, read_pcboard_14_15},
    {"RBBS", BbsType::rbbs, read_dorinfo},
    {"PHOENIX", BbsType::phoenix, read_info_bbs},
    {"CALLINFO", BbsType::callinfo, read_callinfo_bbs},
    {"PCB14", BbsType::pcboard_14, read_pcboard_14_15},
    {"WC30", BbsType::door_sys, read_door_sys},
    {"DOORSYS", BbsType::door_sys, read_door_sys},
    {"SPITFIRE", BbsType::spitfire, read_sfdoors_dat},
    {"2AM", BbsType::two_am, read_jumper_dat},
    {"TRIBBS", BbsType::tribbs, read_tribbs_sys},
    {"DOOR32", BbsType::door32, read_door32_sys},
};

}  // namespace

std::optional<BbsType> bbs_type_named(std::string_view value) {
    for (const BbsTypeEntry& t : kBbsTypes)
        if (value == t.value) return t.type;
    return std::nullopt;
}

std::string bbs_type_values() {
    std::string out;
    for (const BbsTypeEntry& t : kBbsTypes) out += (out.empty() ? "" : " ") + std::string(t.value);
    return out;
}

DropReader drop_reader_of(BbsType type) {
    for (const BbsTypeEntry& t : kBbsTypes)
        if (type == t.type) return t.read;
    return nullptr;
}
