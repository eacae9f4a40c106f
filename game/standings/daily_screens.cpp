// Daily screens: not built yet.
#include "game/standings/daily_screens.h"

void show_daily_champs() {}
void show_daily_scores(int16_t) {}
