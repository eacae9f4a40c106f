// The game's start-up after the title screen: the wait while another node
// holds the maintenance lock, today's date, the data files created when
// missing, and the month marker with the monthly maintenance.
#pragma once

void prepare_data_files();
