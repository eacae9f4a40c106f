// The BBSTYPE values of the configuration file: which BBS type each names
// and which drop-file reader each type runs, in one table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "door/door_session.h"

// The type a BBSTYPE value names; nothing for a value the door does not know.
std::optional<BbsType> bbs_type_named(std::string_view value);
// Every BBSTYPE value, separated by spaces.
std::string bbs_type_values();

// The reader of a type's drop file (it fills the caller fields of
// DoorSession); nullptr for a type that reads none.
using DropReader = void (*)();
DropReader drop_reader_of(BbsType type);
