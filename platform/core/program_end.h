// Program end with an exit code and the chain of exit handlers.
//
// end_program throws; the program's entry catches it, runs the exit-handler
// chain and returns the code.  Nothing calls std::exit, so a whole run can
// be repeated inside one test process.
#pragma once

using ExitProc = void (*)();

struct ProgramEnd {
    int code;
};

[[noreturn]] void end_program(int code);

// Installs `proc` as the exit handler and returns the one installed before,
// which the new handler is expected to call when it is done.
ExitProc install_exit_proc(ExitProc proc);

// Runs the chain: each handler calls the one before it itself.  A handler
// that ends the program again only changes the code, which is returned.
int run_exit_chain(int code);

// Asks the running program to end at its next wait (SIGTERM, SIGHUP).
void request_termination(int signal_number);
// The pending termination signal, 0 when none.
int termination_requested();
void clear_termination_request();
