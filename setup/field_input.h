// Taking one field from the keyboard: text fields with their limits and
// Backspace, one-key fields with their key sets.  The caller has drawn the
// help and set the colour the typed keys are shown in.
#pragma once

#include <string>

#include "setup/field_table.h"

namespace toolsetup {

// Reads a text field until Enter (an empty answer is allowed), starting
// from `initial` (shown in the cells): Enter keeps it, Backspace edits it.
std::string read_text_field(const FieldLayout& field, const std::string& initial = "");

// Blanks the field's two cells, then reads one key of its set; Enter ends
// the field only once a key has been taken.  An `initial` key is shown and
// taken already.
std::string read_one_key_field(const FieldLayout& field, const std::string& initial = "");

// Shows a field's answer in its cells as the input would have left it,
// without moving on to the field.
void show_answer(const FieldLayout& field, const std::string& answer);

// Writes `count` blanks from the field's first cell and puts the cursor back
// on that cell.
void blank_field(const FieldLayout& field, int count);

}  // namespace toolsetup
