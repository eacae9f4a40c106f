/*
 * Ends the program by exception: end_program throws from any depth, and run_program catches it,
 * runs the exit handlers, flushes the output and returns the code. A termination signal only
 * leaves its number here, to be polled and cleared.
 */
#include "platform/program_end.h"

#include <csignal>

#include "platform/output_flush.h"
#include "platform/program_args.h"

namespace {
ExitProc exit_proc = nullptr;
volatile std::sig_atomic_t pending_signal = 0;
}  // namespace

void end_program(int code) {
    throw ProgramEnd{code};
}

ExitProc install_exit_proc(ExitProc proc) {
    ExitProc previous = exit_proc;
    exit_proc = proc;
    return previous;
}

// Runs the chain: each handler calls the one before it itself.  A handler
// that ends the program again only changes the code.
static int run_exit_chain(int code) {
    while (ExitProc proc = exit_proc) {
        // Cleared before the call, so a handler that throws is not run again, while one that
        // installs another handler gets that one run on the next turn.
        exit_proc = nullptr;
        try {
            proc();
        } catch (const ProgramEnd& again) {
            code = again.code;
        }
    }
    return code;
}

int run_program(int (*body)(int, char**), int argc, char** argv) {
    set_program_args(argc, argv);
    int code = 0;
    try {
        code = body(argc, argv);
    } catch (const ProgramEnd& end) {
        code = end.code;
    }
    code = run_exit_chain(code);
    try {
        flush_pending_output();
    } catch (const ProgramEnd&) {
    }
    return code;
}

void request_termination(int signal_number) {
    pending_signal = signal_number;
}
int termination_requested() {
    return pending_signal;
}
void clear_termination_request() {
    pending_signal = 0;
}
