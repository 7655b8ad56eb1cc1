// The I/O operations of the commissioning layer on the fake master library,
// without windows: what a read yields, how a refused write is reported, and
// names from outside checked before the library is called.
#include <gtest/gtest.h>

#include <memory>

#include "commissioning/commissioning.h"
#include "commissioning/io_operations.h"
#include "fake_halvex.h"
#include "model/network_table.h"
#include "model/selection.h"
#include "support/commissioning_fixture.h"
#include "support/recording_dialogs.h"

namespace hvx {
namespace {

// Every test starts from startWith({5}), so the calls below address board 5, node 3.
class IoOperationsTest : public CommissioningFixture {
 protected:
  void SetUp() override { startWith({5}); }
};

// The fake is scripted per board, node, index and sub-index: readDigitalOutput(5, 3, n) gets
// object 0x6200 sub n, and readAnalogueOutput gets 0x6411 sub n, as the matching setups show.
// Digital and analogue inputs come from their own fake setters, not from SDO. An SDO abort, an
// unscripted sub-index and a nonzero analogue-input result all give nullopt.
TEST_F(IoOperationsTest, OutputsAreReadBackBySdoAndAnAbortYieldsNothing) {
  using namespace fake_halvex;
  setSdoRead(5, 3, 0x6200, 1, sdoValue(0x6200, 1, 0xA5));
  setSdoRead(5, 3, 0x6200, 2, sdoAbort(0x6200, 2, 0x06090011));
  setSdoRead(5, 3, 0x6411, 2, sdoValue(0x6411, 2, 0xBEEF));
  setDi(5, 3, 1, 0x3C);
  setAi(5, 3, 4, 0x1234);
  setAiResult(5, 3, 5, 38);
  IoOperations io(*c);

  EXPECT_EQ(io.readDigitalOutput(5, 3, 1), std::optional<std::uint8_t>(0xA5));
  EXPECT_EQ(io.readDigitalOutput(5, 3, 2), std::nullopt);  // aborted by the node
  EXPECT_EQ(io.readDigitalOutput(5, 3, 3), std::nullopt);  // no answer
  EXPECT_EQ(io.readAnalogueOutput(5, 3, 2), std::optional<std::uint16_t>(0xBEEF));
  EXPECT_EQ(io.readDigitalInput(5, 3, 1), std::optional<std::uint8_t>(0x3C));
  EXPECT_EQ(io.readAnalogueInput(5, 3, 4), std::optional<std::uint16_t>(0x1234));
  EXPECT_EQ(io.readAnalogueInput(5, 3, 5), std::nullopt);
  EXPECT_TRUE(dialogs.messages.empty());  // failed reads are silent
}

// The first write succeeds on the fake's default result. Each pushResult makes the next call of
// the named function fail with that code, which the dialog text repeats.
TEST_F(IoOperationsTest, RefusedWritesAreReported) {
  IoOperations io(*c);
  EXPECT_TRUE(io.writeDigitalOutput(5, 3, 2, 0x04));
  fake_halvex::pushResult("HALVEX_WriteDO", 37);
  EXPECT_FALSE(io.writeDigitalOutput(5, 3, 2, 0x00));
  fake_halvex::pushResult("HALVEX_WriteAO", 121);
  EXPECT_FALSE(io.writeAnalogueOutput(5, 3, 1, 0x8000));
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Send DO failure, error = 37"));
  EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("Send AO failure, error = 121"));
  EXPECT_EQ(dialogs.messages[1].caption, QStringLiteral("Error"));
  // The refused AO write still reached the library with board, node, channel and value unchanged:
  // the report follows the call.
  const auto writes = fake_halvex::callsTo("HALVEX_WriteAO");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].args, (std::vector<std::int64_t>{5, 3, 1, 0x8000}));
}

// clearCalls drops the setup's calls, so an empty call list proves none of these names reached the
// library. Board 16 and -1, nodes 0 and 128, and channels 0, 256 and 300 are rejected without any
// dialog.
TEST_F(IoOperationsTest, NamesOutsideTheirRangesNeverReachTheLibrary) {
  IoOperations io(*c);
  fake_halvex::clearCalls();
  EXPECT_FALSE(io.writeDigitalOutput(16, 3, 1, 1));
  EXPECT_FALSE(io.writeDigitalOutput(5, 0, 1, 1));
  EXPECT_FALSE(io.writeDigitalOutput(5, 128, 1, 1));
  EXPECT_FALSE(io.writeAnalogueOutput(5, 3, 0, 1));
  EXPECT_FALSE(io.writeAnalogueOutput(5, 3, 256, 1));
  EXPECT_EQ(io.readDigitalOutput(-1, 3, 1), std::nullopt);
  EXPECT_EQ(io.readAnalogueInput(5, 3, 300), std::nullopt);
  EXPECT_TRUE(fake_halvex::calls().empty());
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace hvx
