// Data-file start-up: not built yet beyond the start colour and cursor.
#include "game/flow/startup.h"

#include "door/terminal/terminal.h"

void prepare_data_files() {
    door_set_color(15, 0);
    door_goto(1, 1);
}
