// Recording a game's result when the caller leaves the game: the all-time
// record and the champion of the day played in Toolshac.Cmp, and the player's
// record written back into the roster.
#pragma once

// Works on the session's player, player_position, new_player, play_day and
// the score texts of the play day and of the month.
void record_game_result();
