// Which wires make the caller remote, whatever the drop file says.
#include "door/door_session.h"

#include <gtest/gtest.h>

namespace {

struct RemoteCase {
    WireChoice wire;
    bool remote;
};

// Given each wire, we expect only the descriptors the BBS hands over (/S,
// /H:n) to make the caller remote; the COM port and the test wire leave it
// to the drop file.
TEST(CallerIsRemote, EveryWire) {
    const RemoteCase cases[] = {
        {WireChoice::serial_port, false},
        {WireChoice::stdio, true},
        {WireChoice::socket, true},
        {WireChoice::memory, false},
    };
    for (const RemoteCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wire));
        EXPECT_EQ(c.remote, caller_is_remote(c.wire));
    }
}

}  // namespace
