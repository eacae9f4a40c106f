// Door start-up: configuration, call clock, drop file, link, RIP probe,
// starting colours and the multitasker notice.
#pragma once

#include <string>

void door_init(const std::string& config_path);

// Before anything is drawn: when a switch says the caller may be on
// standard input/output, the console stays dark until the wire is known,
// and the system log is told which descriptors may be the caller's and the
// node the switches name.
void door_guard_callers_line();
