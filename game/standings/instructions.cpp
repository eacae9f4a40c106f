// Instructions viewer: not built yet.
#include "game/standings/instructions.h"

void show_instructions() {}
