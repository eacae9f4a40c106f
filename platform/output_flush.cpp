#include "platform/output_flush.h"

#include "platform/channels.h"
#include "platform/console.h"

void flush_pending_output() {
    console_present();
    wire_flush_output();
}
