// The game's part of start-up after the title screen: the maintenance lock
// wait, today's date, the missing data files and the month marker.
#pragma once

void prepare_data_files();
