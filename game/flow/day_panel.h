// The board's information panel for the day being played: the caller's
// name, the date, the month's counts, the scores, the day's champion, the
// call's minutes and the hand number.  The board itself is draw_board's.
// Game code: everything goes through the door_* terminal operations.
#pragma once

// Fills the panel for play_day.
void show_day_panel();

// Refreshes the panel after a make-up day was picked in the calendar: the
// calendar erased, the date, days played, scores, champion, minutes and the
// hand number of the picked day.
void show_make_up_day_panel();

// The champion of play_day at (11, 12) and its score ending in column 30 of
// row 13.
void show_day_champion();
