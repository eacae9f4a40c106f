// The FOSSIL back-end through the dispatch, against the stand-in driver on
// interrupt 14h.
#include "door/serial/fossil.h"

#include <gtest/gtest.h>

#include "door/door_session.h"
#include "door/serial/link.h"
#include "platform/os/channels.h"
#include "platform/pc/pc_fossil.h"

namespace {

class FossilTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wire_open_memory();
        door_session = DoorSession{};
        pc_fossil_set_loaded(true);
        pc_fossil_reset();
        link_reset();
        link_select_fossil();
    }
    void TearDown() override {
        pc_fossil_set_loaded(true);
        link_reset();
    }
};

struct CodeCase {
    uint32_t bps;
    uint8_t al;
};

// Given each speed of the table, we expect AL = code + 03h (8N1) in the
// function 00h call, e.g. 19200 as 03h and 2400 as A3h.
TEST_F(FossilTest, SpeedCodes) {
    const CodeCase cases[] = {{300, 0x43},   {600, 0x63},   {1200, 0x83},
                              {2400, 0xA3},  {4800, 0xC3},  {9600, 0xE3},
                              {19200, 0x03}, {38400, 0x23}, {14400, 0x03}};
    link_open(2);
    for (const CodeCase& c : cases) {
        link_set_speed(c.bps);
        EXPECT_EQ(c.al, pc_fossil_log().line_parameters) << c.bps;
        EXPECT_EQ(fossil_code_speed(c.al), caller_line.speed) << c.bps;
        EXPECT_EQ(1, pc_fossil_log().last_port) << "DX is the port minus 1";
    }
}

// Given a speed the function cannot express (57600 and up, whose codes
// would mean 300, 600 and 1200), we expect no function 00h call, so the
// line keeps its rate instead of dropping to 300.
TEST_F(FossilTest, HighSpeedsLeaveTheLineAlone) {
    link_open(1);
    link_set_speed(9600);
    for (uint32_t bps : {57600u, 76800u, 115200u}) {
        link_set_speed(bps);
        EXPECT_EQ(1, pc_fossil_log().line_parameter_calls) << bps;
        EXPECT_EQ(9600u, caller_line.speed) << bps;
    }
    EXPECT_EQ(0x40, fossil_speed_code(57600)) << "the table's code, unused";
}

// Given a loaded driver, we expect open to deinitialise then initialise and
// to be ready on 1954h; without one the BIOS answers and it is not ready,
// but bytes still go through.
TEST_F(FossilTest, OpenReadyOnlyWhenTheDriverAnswers) {
    link_open(1);
    EXPECT_TRUE(link_ready());
    EXPECT_EQ(1, pc_fossil_log().deinitialised);
    EXPECT_EQ(1, pc_fossil_log().initialised);
    link_close(1);
    EXPECT_EQ(2, pc_fossil_log().deinitialised);

    wire_open_memory();
    pc_fossil_set_loaded(false);
    link_select_fossil();
    link_open(1);
    EXPECT_FALSE(link_ready());
    link_send('b');
    EXPECT_EQ("b", wire_memory_take_sent());
}

// Given XFOSSIL, we expect open to purge both buffers, be ready without
// initialising, and leave the speed alone.
TEST_F(FossilTest, ExternalDriverOnlyPurges) {
    door_session.fossil_external = true;
    caller_line.out = "stale";
    wire_memory_feed("typed ahead");
    link_open(4);
    EXPECT_TRUE(link_ready());
    EXPECT_EQ(0, pc_fossil_log().initialised);
    EXPECT_EQ(1, pc_fossil_log().purged_output);
    EXPECT_EQ(1, pc_fossil_log().purged_input);
    EXPECT_FALSE(link_byte_waiting());
    link_set_speed(2400);
    EXPECT_EQ(0, pc_fossil_log().line_parameter_calls);
}

// Given bytes both ways and a hang-up, we expect status bit 0 for data,
// receive only when data is there, and AL bit 7 for the carrier.
TEST_F(FossilTest, BytesAndCarrier) {
    link_open(1);
    EXPECT_FALSE(link_byte_waiting());
    EXPECT_EQ(0, link_receive());
    wire_memory_feed("hi");
    EXPECT_TRUE(link_byte_waiting());
    EXPECT_EQ('h', link_receive());
    EXPECT_EQ('i', link_receive());
    link_send('o');
    link_send('k');
    EXPECT_EQ("ok", wire_memory_take_sent());
    EXPECT_TRUE(link_carrier());
    wire_memory_hang_up();
    EXPECT_FALSE(link_carrier());
}

}  // namespace
