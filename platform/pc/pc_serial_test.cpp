// The stand-in UART and 8259 pair at register level: what a driver sees
// through IN/OUT and the vectors.
#include "platform/pc/pc_serial.h"

#include <gtest/gtest.h>

#include "platform/os/channels.h"
#include "platform/pc/pc_pic.h"

namespace {

constexpr uint16_t kBase = 0x3F8;

int handler_runs = 0;
std::string handler_saw;  // the identification values the handler read

// A minimal driver handler: drains one cause per identification, then EOI.
void test_handler() {
    ++handler_runs;
    for (;;) {
        const uint8_t id = port_in(kBase + 2);
        if (id & 1) break;
        handler_saw += static_cast<char>('0' + id);
        if (id == 4) port_in(kBase);
        if (id == 2) port_out(kBase + 1, port_in(kBase + 1) & ~0x02);
        if (id == 0) port_in(kBase + 6);
        if (id == 6) port_in(kBase + 5);
    }
    port_out(0x20, 0x20);
}

class PcSerialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wire_open_memory();
        pc_serial_reset();
        pc_serial_install_uart(kBase, 4);
        handler_runs = 0;
        handler_saw.clear();
    }
    void TearDown() override { wire_close(); }
    static void hook_irq4() {
        set_interrupt_vector(0x0C, &test_handler);
        port_out(0x21, port_in(0x21) & ~0x10);
    }
};

// Given DLAB set, we expect offsets 0 and 1 to be the divisor latch and the
// speed to reach the wire when DLAB is cleared.
TEST_F(PcSerialTest, DivisorLatchSetsTheWireSpeed) {
    port_out(kBase + 3, 0x83);
    port_out(kBase + 0, 0x0C);
    port_out(kBase + 1, 0x00);
    EXPECT_EQ(0u, caller_line.speed) << "applied only when DLAB is cleared";
    port_out(kBase + 3, 0x03);
    EXPECT_EQ(9600u, caller_line.speed);
    EXPECT_EQ(0x000C, pc_serial_divisor());
    port_out(kBase + 1, 0x05);  // DLAB clear: this is IER now
    EXPECT_EQ(0x05, port_in(kBase + 1));
    port_out(kBase + 3, 0x83);
    EXPECT_EQ(0x0C, port_in(kBase + 0));
    EXPECT_EQ(0x00, port_in(kBase + 1));
}

// Given several causes at once, we expect IIR to name them in the chip's
// priority: line status, received data, transmitter empty, modem status.
TEST_F(PcSerialTest, IdentificationFollowsPriority) {
    cpu_disable_interrupts();
    port_out(kBase + 1, 0x0F);
    wire_memory_feed("A");
    pc_serial_run();
    wire_memory_hang_up();  // DCD drops: a modem-status change
    port_in(kBase + 5);
    pc_serial_run();
    EXPECT_EQ(0x04, port_in(kBase + 2));
    EXPECT_EQ('A', port_in(kBase + 0));
    EXPECT_EQ(0x02, port_in(kBase + 2)) << "THRE: enabled with the register empty";
    EXPECT_EQ(0x00, port_in(kBase + 2)) << "reading IIR cleared THRE; the modem change is next";
    const uint8_t msr = port_in(kBase + 6);
    EXPECT_EQ(0x08, msr & 0x0F) << "delta DCD";
    EXPECT_EQ(0, msr & 0x80) << "DCD is gone";
    EXPECT_EQ(0x01, port_in(kBase + 2)) << "nothing pending after MSR was read";
    cpu_enable_interrupts();
}

// Given OUT2 off, we expect no interrupt; with OUT2 on and the IRQ open,
// one handler run that drains every received byte.
TEST_F(PcSerialTest, Out2GatesTheInterrupt) {
    hook_irq4();
    port_out(kBase + 1, 0x01);
    port_out(kBase + 4, 0x03);  // DTR, RTS, no OUT2
    wire_memory_feed("xyz");
    pc_serial_run();
    EXPECT_EQ(0, handler_runs);
    port_out(kBase + 4, 0x0B);
    pc_serial_run();
    EXPECT_EQ(1, handler_runs);
    EXPECT_EQ("444", handler_saw);
    EXPECT_FALSE(wire_byte_waiting());
    EXPECT_EQ(0, pic_in_service(false)) << "the handler's EOI";
}

// Given the IRQ masked or interrupts off, we expect the request to wait and
// to be delivered at the unmask or the STI.
TEST_F(PcSerialTest, RequestWaitsForMaskAndFlag) {
    set_interrupt_vector(0x0C, &test_handler);
    port_out(kBase + 1, 0x01);
    port_out(kBase + 4, 0x0B);
    wire_memory_feed("a");
    pc_serial_run();
    EXPECT_EQ(0, handler_runs) << "IRQ 4 is masked at power-on";
    cpu_disable_interrupts();
    port_out(0x21, port_in(0x21) & ~0x10);
    EXPECT_EQ(0, handler_runs) << "CLI";
    cpu_enable_interrupts();
    EXPECT_EQ(1, handler_runs);
}

// Given a handler that never sends EOI, we expect no further interrupt at
// that level (the controller thinks it is still being served).
TEST_F(PcSerialTest, NoEndOfInterruptBlocksTheLevel) {
    set_interrupt_vector(0x0C, [] {
        ++handler_runs;
        port_in(kBase);
    });
    port_out(0x21, port_in(0x21) & ~0x10);
    port_out(kBase + 1, 0x01);
    port_out(kBase + 4, 0x0B);
    wire_memory_feed("a");
    pc_serial_run();
    wire_memory_feed("b");
    pc_serial_run();
    EXPECT_EQ(1, handler_runs);
    EXPECT_EQ(0x10, pic_in_service(false));
    port_out(0x20, 0x20);
    EXPECT_EQ(2, handler_runs) << "served at the end of interrupt";
}

// Given a UART on IRQ 10, we expect the request to come through the slave
// and the cascade, on vector 72h.
TEST_F(PcSerialTest, SlaveIrqArrivesThroughTheCascade) {
    pc_serial_install_uart(kBase, 10);
    int runs = 0;
    static int* counter = nullptr;
    counter = &runs;
    set_interrupt_vector(0x72, [] {
        ++*counter;
        port_in(kBase);
        port_out(0xA0, 0x20);
        port_out(0x20, 0x20);
    });
    port_out(kBase + 1, 0x01);
    port_out(kBase + 4, 0x0B);
    port_out(0x21, 0xFF);
    port_out(0xA1, 0xFB);
    wire_memory_feed("q");
    pc_serial_run();
    EXPECT_EQ(0, runs) << "the cascade is still masked";
    port_out(0x21, 0xB8 & ~0x04);
    EXPECT_EQ(1, runs);
    EXPECT_EQ(0, pic_in_service(false));
    EXPECT_EQ(0, pic_in_service(true));
}

// Given a byte written to THR, we expect it on the wire at once and the
// transmitter empty again; DTR follows MCR.
TEST_F(PcSerialTest, TransmitAndDtr) {
    port_out(kBase + 4, 0x0B);
    port_out(kBase, 'H');
    port_out(kBase, 'i');
    EXPECT_EQ("Hi", wire_memory_take_sent());
    EXPECT_EQ(0x60, port_in(kBase + 5) & 0x60);
    EXPECT_TRUE(caller_line.dtr);
    port_out(kBase + 4, 0x0A);
    EXPECT_FALSE(caller_line.dtr);
}

// Given no UART at a port, we expect FFh, as from an empty bus.
TEST_F(PcSerialTest, EmptyPortsReadFF) {
    EXPECT_EQ(0xFF, port_in(0x2F8 + 5));
    EXPECT_EQ(0xB8, port_in(0x21));
    EXPECT_EQ(0xFF, port_in(0xA1));
}

}  // namespace
