// The setup screen's field table.
#include "setup/field_table.h"

#include "platform/core/cp437.h"

namespace toolsetup {

namespace {

constexpr std::string_view kYesNo = "YyNn";

// In FieldId order.
constexpr FieldLayout kFields[kFieldCount] = {
    {"Sysop's First Name:"_cp, 3, 3, 3, 4, 26, 26, {}},
    {"Sysop's Last Name:"_cp, 3, 5, 3, 6, 26, 26, {}},
    // A Linux path is longer than 26 cells: the two paths scroll within
    // them and hold what the door reads for lines 3 and 4.
    {"ANSI Bulletin Path:"_cp, 3, 7, 3, 8, 26, 255, {}, true},
    {"ASCII Bulletin Path:"_cp, 3, 9, 3, 10, 26, 255, {}, true},
    {"Name Of Your BBS:"_cp, 3, 11, 3, 12, 26, 26, {}},
    {"Number Of Hands Per Day:"_cp, 3, 13, 3, 14, 2, 1, "12345"},
    {"# Of Make Up Days:"_cp, 33, 3, 33, 4, 2, 1, "012345"},
    {"Local Monochrome:"_cp, 33, 5, 33, 6, 2, 1, kYesNo},
    {"Type Of BBS:"_cp, 33, 7, 33, 8, 16, 16, {}},
    {"Comport Specified:"_cp, 33, 9, 33, 10, 2, 1, "01234"},
    {"Fossil Driver:"_cp, 33, 11, 33, 12, 2, 1, "YyNnXx"},
    {"Locked Baud Rate:"_cp, 33, 13, 33, 14, 8, 6, {}},
    {"Serial Port & IRQ #:"_cp, 55, 3, 55, 4, 7, 8, {}},
    {"Maximum Time Allowed:"_cp, 55, 5, 55, 6, 4, 4, {}},
    {"Status Line Toggle:"_cp, 55, 7, 55, 8, 2, 1, kYesNo},
    {"Status Line Foreground:"_cp, 55, 9, 55, 10, 2, 3, {}},
    {"Status Line Background:"_cp, 55, 11, 55, 12, 2, 3, {}},
};

}  // namespace

const FieldLayout& field_layout(FieldId field) {
    return kFields[static_cast<std::size_t>(field)];
}

bool is_one_key_field(FieldId field) {
    return !field_layout(field).keys.empty();
}

}  // namespace toolsetup
