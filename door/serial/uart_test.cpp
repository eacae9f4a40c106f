// The UART back-end through the dispatch operations, against the stand-in
// UART and 8259 pair: divisors, IRQ hooking, close, the rings.
#include "door/serial/uart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "door/door_session.h"
#include "door/serial/link.h"
#include "platform/core/clock.h"
#include "platform/core/program_end.h"
#include "platform/os/channels.h"
#include "platform/os/program_run.h"
#include "platform/os/test_clock.h"
#include "platform/pc/pc_pic.h"
#include "platform/pc/pc_serial.h"

namespace {

void old_handler() {}

struct Port {
    uint16_t base;
    uint8_t irq;
};

class UartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clock_use_fake(2026, 12, 1, 10, 0, 0);
        wire_open_memory();
        door_session = DoorSession{};
        link_reset();
        link_set_port_table(kStandardPortBase, kStandardPortIrq);
    }
    void TearDown() override {
        link_reset();
        clock_use_real();
    }
    // The machine has a UART fitted at `hw`; the table names port 3 as `table`.
    static void fit(Port hw, Port table) {
        pc_serial_reset();
        pc_serial_install_uart(hw.base, hw.irq);
        const std::array<uint16_t, 4> bases = {0x3F8, 0x2F8, table.base, 0x2E8};
        const std::array<uint8_t, 4> irqs = {4, 3, table.irq, 3};
        link_set_port_table(bases, irqs);
        link_select_uart();
    }
    static uint16_t divisor_latch(uint16_t base) {
        const uint8_t lcr = port_in(base + 3);
        port_out(base + 3, lcr | 0x80);
        const uint16_t d = static_cast<uint16_t>(port_in(base) | (port_in(base + 1) << 8));
        port_out(base + 3, lcr);
        return d;
    }
};

struct SpeedCase {
    uint32_t bps;
    uint16_t divisor;
};

// Given each speed, we expect the divisor written to the latch, 8N1 in the
// line control register and the wire set to the speed the divisor gives.
TEST_F(UartTest, SpeedWritesTheDivisor) {
    const SpeedCase cases[] = {{38400, 3},  {2400, 48}, {110, 384},
                               {230400, 1}, {9600, 12}, {57600, 2}};
    for (const SpeedCase& c : cases) {
        fit({0x3E8, 4}, {0x3E8, 4});
        link_open(3);
        link_set_speed(c.bps);
        EXPECT_EQ(c.divisor, divisor_latch(0x3E8)) << c.bps;
        EXPECT_EQ(0x03, port_in(0x3E8 + 3)) << c.bps;
        EXPECT_EQ(115200u / c.divisor, caller_line.speed) << c.bps;
        link_close(3);
        wire_open_memory();
    }
}

struct HookCase {
    uint8_t irq;
    uint8_t vector;
    uint8_t master_mask_after;
    uint8_t slave_mask_after;
};

// Given a port on IRQ 5 or IRQ 10, we expect the handler on vector 0Dh or
// 72h and just the right mask bits cleared; after close the masks and the
// old vector are back, IER is as found, and DTR, RTS and OUT2 stay on.
TEST_F(UartTest, OpenHooksTheIrqAndCloseGivesItBack) {
    const HookCase cases[] = {{5, 0x0D, 0xDF, 0xFF}, {10, 0x72, 0xFB, 0xFB}};
    for (const HookCase& c : cases) {
        fit({0x3E8, c.irq}, {0x3E8, c.irq});
        port_out(0x21, 0xFF);
        port_out(0xA1, 0xFF);
        set_interrupt_vector(c.vector, &old_handler);
        port_out(0x3E8 + 1, 0x00);
        link_open(3);
        EXPECT_TRUE(link_ready());
        EXPECT_NE(&old_handler, get_interrupt_vector(c.vector)) << int(c.irq);
        EXPECT_EQ(c.master_mask_after, port_in(0x21)) << int(c.irq);
        EXPECT_EQ(c.slave_mask_after, port_in(0xA1)) << int(c.irq);
        EXPECT_EQ(0x0D, port_in(0x3E8 + 1)) << "received data, line and modem status";
        EXPECT_EQ(0x0B, pc_serial_modem_control());

        link_close(3);
        EXPECT_EQ(&old_handler, get_interrupt_vector(c.vector)) << int(c.irq);
        EXPECT_EQ(0xFF, port_in(0x21) | (c.irq < 8 ? 0 : 0x04)) << int(c.irq);
        EXPECT_EQ(0xFF, port_in(0xA1)) << int(c.irq);
        EXPECT_EQ(0x00, port_in(0x3E8 + 1)) << "IER as found";
        EXPECT_EQ(0x0B, pc_serial_modem_control()) << "DTR stays on";
        EXPECT_TRUE(caller_line.dtr);
        EXPECT_FALSE(uart_port_open(3));
        wire_open_memory();
    }
}

// Given 2049 bytes arriving while nobody reads, we expect the first 2048 in
// the ring, the last dropped with the overrun flag, and reading to clear
// the full and overrun flags.
TEST_F(UartTest, FullInputRingDropsTheLastByte) {
    fit({0x3F8, 4}, {0x3E8, 4});
    pc_serial_install_uart(0x3E8, 4);
    link_open(3);
    std::string arriving;
    for (int i = 0; i < 2049; ++i) arriving += static_cast<char>('a' + i % 26);
    wire_memory_feed(arriving);
    ASSERT_TRUE(link_byte_waiting());
    EXPECT_EQ(kInputFull | kInputOverrun | kOutputEmpty, uart_status(3));
    std::string got;
    while (link_byte_waiting()) got += static_cast<char>(link_receive());
    EXPECT_EQ(arriving.substr(0, 2048), got);
    EXPECT_EQ(kInputEmpty | kOutputEmpty, uart_status(3));
    EXPECT_EQ(0, link_receive()) << "nothing waiting gives 0";
}

// Given bytes sent through the ring, we expect them on the wire in order,
// the transmit interrupt switched off afterwards and the ring empty.
TEST_F(UartTest, SendGoesThroughTheHandler) {
    fit({0x3E8, 4}, {0x3E8, 4});
    link_open(3);
    for (char c : std::string("\x1b[2JHello")) link_send(static_cast<uint8_t>(c));
    EXPECT_EQ("\x1b[2JHello", wire_memory_take_sent());
    EXPECT_EQ(0, port_in(0x3E8 + 1) & 0x02);
    EXPECT_EQ(kInputEmpty | kOutputEmpty, uart_status(3));
    EXPECT_EQ(0, pic_in_service(false));
}

// Given the table naming IRQ 3 while the UART is on IRQ 4, we expect the
// handler never to run: the output ring fills, the wait for room ends after
// the limit, the byte is dropped with the overrun flag, and the next bytes
// are dropped without waiting again; flush gives up after the limit too.
TEST_F(UartTest, WrongIrqCannotHangSendOrFlush) {
    fit({0x3E8, 4}, {0x3E8, 3});
    link_open(3);
    const int64_t start = clock_monotonic_ms();
    for (int i = 0; i < kUartRingSize; ++i) link_send('x');
    EXPECT_EQ(start, clock_monotonic_ms()) << "room in the ring: no wait";
    EXPECT_TRUE(uart_status(3) & kOutputFull);
    link_send('y');
    EXPECT_EQ(start + kUartWaitLimitMs, clock_monotonic_ms());
    EXPECT_TRUE(uart_status(3) & kOutputOverrun);
    link_send('z');
    EXPECT_EQ(start + kUartWaitLimitMs, clock_monotonic_ms()) << "no second wait";
    link_flush();
    EXPECT_EQ(start + 2 * kUartWaitLimitMs, clock_monotonic_ms());
    EXPECT_EQ("", wire_memory_take_sent());
}

// Given CTS down, we expect a send to wait the limit and then go (the
// device's own flow control still holds it), not to hang.
TEST_F(UartTest, CtsDownDelaysTheByte) {
    fit({0x3E8, 4}, {0x3E8, 4});
    link_open(3);
    caller_line.memory_cts = false;
    const int64_t start = clock_monotonic_ms();
    link_send('k');
    EXPECT_EQ(start + kUartWaitLimitMs, clock_monotonic_ms());
    EXPECT_EQ("k", wire_memory_take_sent());
    caller_line.memory_cts = true;
    link_send('l');
    EXPECT_EQ(start + kUartWaitLimitMs, clock_monotonic_ms());
}

// Given the carrier gone while a byte waits to be sent, we expect the
// program to end at once with code 0, nothing sent, and the maintenance
// lock deleted when this node holds it.
TEST_F(UartTest, CarrierLostWhileSendingEndsTheProgram) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "toolshac-uart-lock";
    std::filesystem::create_directories(dir);
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::ofstream(kLockFileName) << "node";
    door_session.holds_lock = true;
    fit({0x3E8, 4}, {0x3E8, 4});
    link_open(3);
    wire_memory_hang_up();
    const int code = run_program(
        [](int, char**) -> int {
            link_send('x');
            return 5;
        },
        0, nullptr);
    EXPECT_EQ(0, code);
    EXPECT_EQ("", wire_memory_take_sent());
    EXPECT_FALSE(std::filesystem::exists(kLockFileName));
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}

// Given the carrier present and then gone, we expect link_carrier to follow
// DCD in the modem status register.
TEST_F(UartTest, CarrierIsDcd) {
    fit({0x3E8, 4}, {0x3E8, 4});
    link_open(3);
    EXPECT_TRUE(link_carrier());
    wire_memory_hang_up();
    EXPECT_FALSE(link_carrier());
}

// Given a port outside 1-4, we expect the open to fail and the operations
// to reach the wire directly.
TEST_F(UartTest, BadPortFailsAndLeavesTheBareWire) {
    fit({0x3E8, 4}, {0x3E8, 4});
    link_open(5);
    EXPECT_FALSE(link_ready());
    link_open(0);
    EXPECT_FALSE(link_ready());
    link_send('w');
    EXPECT_EQ("w", wire_memory_take_sent());
}

// Given port 3 open, we expect opening it again (or another port) to close
// it first: the IRQ is hooked once and the old vector survives.
TEST_F(UartTest, ReopenClosesFirst) {
    fit({0x3E8, 5}, {0x3E8, 5});
    set_interrupt_vector(0x0D, &old_handler);
    link_open(3);
    link_open(3);
    EXPECT_TRUE(link_ready());
    link_close(3);
    EXPECT_EQ(&old_handler, get_interrupt_vector(0x0D));
}

}  // namespace
