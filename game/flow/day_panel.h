// The board's information panel for the day being played: the caller's
// name, the date, the month's counts, the scores, the day's champion, and
// the bottom bar's fields (the call's minutes, the hand number and the
// day's allowance); every field of the panel and the bar is painted here.
// The board itself is draw_board's.
// Game code: everything goes through the door_* terminal operations.
#pragma once

#include <cstdint>

// Fills the panel for play_day.
void show_day_panel();

// Refreshes the panel after a make-up day was picked in the calendar: the
// calendar erased, the date, days played, scores, champion, minutes and the
// hand number of the picked day.
void show_make_up_day_panel();

// The champion of play_day at (11, 12) and its score ending in column 30 of
// row 13.
void show_day_champion();

// Prints Today's Score (row 7) and Monthly Score (row 8) of the board for
// play_day, each ending in column 30.
void show_scores();
// The same fields for the given totals.
void show_score_fields(int32_t day_score, int32_t month_score);

// The values of "Hands Won" and "Free" on row 6, in white.
void show_hands_won(int32_t hands_won);
void show_free_hands(int32_t free_hands_won);

// The bottom bar after a change of the minutes left: minutes used and left
// in white on the bar, then the colour back to black.
void show_time_fields();
// The bottom bar's hand number after "Playing Hand".
void show_hand_in_play(int hand);
// The bottom bar's allowance after "Of".
void show_allowance();
