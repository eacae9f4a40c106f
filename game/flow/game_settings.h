// GameSettings: lines 1-7 of the configuration file, read by position.
#pragma once

#include <string>

#include "game/game_session.h"

// Reads lines 1-4 and 7; a line 1 or 2 that is no number ends the program
// with run-time error 106.
GameSettings read_game_settings(const std::string& path);

// The player's name: first and last name, cut to 20, a-z in upper case.
std::string make_player_name(const std::string& first, const std::string& last);
