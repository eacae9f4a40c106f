// The daily champions screen and the scores of one day.
#pragma once

#include <cstdint>

void show_daily_champs();
void show_daily_scores(int16_t day);
