// The help box under the setup frame (rows 18-22, columns 17-66) and the
// help text of every field and of the confirmation.
#pragma once

#include "setup/field_table.h"

namespace toolsetup {

// Redraws the empty help box.
void draw_help_box();
// Redraws the box with the field's help text.
void show_field_help(FieldId field);
// Redraws the box with "Is The Above Information Correct ?".
void show_confirmation_help();

}  // namespace toolsetup
