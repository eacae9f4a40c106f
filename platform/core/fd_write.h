// Writing a whole buffer to a descriptor that blocks: the loop every
// program part needs around write(2).  Only write(2) is called, so it may
// also run in a signal handler.
#pragma once

#include <string_view>

// Writes all of `bytes`, again after an interrupted call; false when a
// write fails or writes nothing.
bool fd_write_all(int fd, std::string_view bytes);
