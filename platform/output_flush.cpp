#include "platform/output_flush.h"

#include "platform/channels.h"
#include "platform/console.h"
#include "platform/watch_server.h"

void flush_pending_output() {
    console_present();
    wire_flush_output();
    // flush_pending_output: attached watchers get the changes, after the caller.
    watch_screen_changed();
}
