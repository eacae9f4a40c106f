// The two daily screens of the main menu: the champion of every day of the
// month, and every player's score on one chosen day.
#pragma once

#include <cstdint>

// Every day of the month in two columns, from the champion file; returns
// after a key.
void show_daily_champs();
// Every roster player ranked by his score on `day` (1 to days_in_month),
// fifteen to a page; returns after the last page's key or a "N" at a More
// prompt.
void show_daily_scores(int16_t day);
