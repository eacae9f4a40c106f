// Door start-up: configuration, call clock, drop file, link, RIP probe,
// starting colours and the multitasker notice.
#pragma once

#include <string>

void door_init(const std::string& config_path);
