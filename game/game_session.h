// The game's run state: one set of session values per run, set at start-up
// and check-in, read and changed by every part of the game (flow, cards,
// standings); the record formats it holds are in game/records.  Game code:
// never writes to the console or the port.
#pragma once

#include <cstdint>
#include <string>

#include "game/records/records.h"

struct GameSettings {
    int16_t hands_per_day = 0;  // values above 5 become 5
    int16_t make_up_days = 0;
    std::string ansi_bulletin;
    std::string ascii_bulletin;
    std::string game_bbs_name;
};

struct GameSession {
    GameSettings settings;
    std::string player_name;  // at most 20, upper case: the roster key
    bool color_display = true;
    bool make_up_chosen = false;
    int16_t last_minutes_left = 0;  // the play loop's idle reference

    // The date, read at start-up and again when the calendar is drawn.
    int16_t today = 1;
    int16_t today_weekday = 0;  // 0 Sunday
    std::string month_name;
    int16_t month_number = 1;
    int16_t year = 2000;
    int16_t days_in_month = 31;
    int16_t play_day = 1;  // today, or the make-up day picked

    // The month the player checked in to (the date values at check-in): a
    // game is recorded and a make-up day offered only within it.  Month 0:
    // no check-in yet, the current date values count.
    std::string check_in_month_name;
    int16_t check_in_month_number = 0;
    int16_t check_in_year = 0;

    // The current player (check-in sets them; the game's result writes the
    // record back with write_player_back of game/records/roster.h).
    PlayerRecord player;          // working copy of the player's roster record
    int16_t player_position = 0;  // 0-based record number; the record count for a new player
    bool new_player = false;      // not in the roster at check-in: written back by name

    // The note in a dead node's lock that this node took over: how far that
    // node's monthly maintenance got (game/flow/maintenance.cpp).
    std::string inherited_lock_note;
};

extern GameSession game_run;
