// The program's entry: the body, the exit-handler chain, the last flush.
#include "platform/os/program_run.h"

#include "platform/core/program_args.h"
#include "platform/core/program_end.h"
#include "platform/os/wait.h"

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
