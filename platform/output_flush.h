// Output to the sysop's terminal and to the caller is buffered; this flushes
// both.  Called before every wait, delay and end.
#pragma once

void flush_pending_output();
