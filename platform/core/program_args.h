// The command line of the running program, as DOS kept it for ParamStr.
#pragma once

#include <string>
#include <vector>

void set_program_args(int argc, char** argv);
int program_arg_count();             // arguments after the program name
std::string program_arg(int index);  // 1-based; "" when absent
