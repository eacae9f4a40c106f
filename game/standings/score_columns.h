// The Score Card's columns (1-based), read by the screen (score_card.cpp)
// and by the bulletin's player row (bulletins.cpp), so the two cannot drift
// apart.  The screen places each field at its column; the bulletin is a run
// of text and reaches the same columns with spaces (see bulletins.cpp for
// the rows where the two part).
#pragma once

struct ScoreColumns {
    int place_wide = 3, place = 4;          // a place of 10 or more starts one column earlier
    int name = 8;                           // the name, padded in the bulletin to ...
    int name_width = 21;                    // ... this many characters
    int last_day_wide = 29, last_day = 30;  // a two-digit day starts one earlier
    int days_wide = 38, days = 39;          // days played: a two-digit count starts one earlier
    int hands = 46;                         // hands won
    int free_hands = 53;                    // free hands won
    int today_end = 65;                     // today's score ends here ...
    int month_end = 78;                     // ... and the month's total here
    // The two heading lines over the columns (the screen adds a space).
    const char* heading1 =
        "  Place    Player's         Last    Days   Hands  Free     Today's       Total";
    const char* heading2 =
        "             Name          Played  Played   Won   Hands     Score        Score";
};
inline constexpr ScoreColumns kScoreColumns{};
