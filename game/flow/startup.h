// Start-up steps 9-13: the lock wait, today's date, the data files and the
// month marker.
#pragma once

void prepare_data_files();
