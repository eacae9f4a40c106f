// Where a month's title starts on row 1 of the Score Card and of the two
// daily screens: "* May Score Card *", "* August Daily Champs *".
#pragma once

// The Score Card's title column for month 1-12 (any other month: January's).
// The bulletin indents its title by this column less one.
int score_card_title_column(int month);

// The Daily Champs title column for month 1-12 (any other month:
// January's).
int daily_champs_title_column(int month);

// The Daily Scores title, as long as the champs' one, starts one column to
// the left of it.
int daily_scores_title_column(int month);
