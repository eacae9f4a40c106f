// The program's entry: the body, the exit-handler chain, the last flush.
#include "platform/program_run.h"

#include "platform/idle_wait.h"
#include "platform/program_args.h"
#include "platform/program_end.h"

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
