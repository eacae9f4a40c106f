// The fields of the setup screen: where each label and input area stands,
// how many characters a text field holds and which keys a one-key field
// takes.  The order of the enumeration is the order the fields are taken in.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace toolsetup {

enum class FieldId {
    first_name,
    last_name,
    ansi_bulletin,
    ascii_bulletin,
    bbs_name,
    hands_per_day,
    make_up_days,
    mono,
    bbs_type,
    port_answer,
    fossil,
    locked_rate,
    port_and_irq,
    max_minutes,
    status_line,
    status_fore,
    status_back,
};
constexpr std::size_t kFieldCount = 17;

struct FieldLayout {
    std::string_view label;  // CP437
    int label_x, label_y;
    int input_x, input_y, input_width;  // the black-on-grey input cells
    int limit;                          // text fields: most characters kept; one-key fields: 1
    std::string_view keys;              // one-key fields: the keys taken; empty for text fields
    bool scrolls = false;               // holds more than its cells: they show the end of the text
};

const FieldLayout& field_layout(FieldId field);
bool is_one_key_field(FieldId field);

// What the sysop typed in each field, as typed.
struct SetupAnswers {
    std::array<std::string, kFieldCount> typed;
    std::string& operator[](FieldId f) { return typed[static_cast<std::size_t>(f)]; }
    const std::string& operator[](FieldId f) const { return typed[static_cast<std::size_t>(f)]; }
};

}  // namespace toolsetup
