/*
 * Ends a run by exception and runs the exit handlers through one shared slot, while a termination
 * signal is only noted in a flag to be polled.
 */
#include "platform/core/program_end.h"

#include <csignal>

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

int run_exit_chain(int code) {
    while (ExitProc proc = exit_proc) {
        // Emptied before the call, so a handler that throws ProgramEnd is not run again; the loop
        // goes on only if a handler was installed meanwhile.
        exit_proc = nullptr;
        try {
            proc();
        } catch (const ProgramEnd& again) {
            code = again.code;
        }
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
