// Taking one field from the keyboard: text fields with their limits and
// Backspace, one-key fields with their key sets.  The caller has drawn the
// help and set the colour the typed keys are shown in.
#pragma once

#include <string>

#include "setup/field_table.h"

namespace toolsetup {

// Reads a text field from empty until Enter (an empty answer is allowed).
std::string read_text_field(const FieldLayout& field);

// Blanks the field's two cells, then reads one key of its set; Enter ends
// the field only once a key has been taken.
std::string read_one_key_field(const FieldLayout& field);

// Writes `count` blanks from the field's first cell and puts the cursor back
// on that cell.
void blank_field(const FieldLayout& field, int count);

}  // namespace toolsetup
