// The SDO operations without windows: the request list as the settings-file
// reader fills it, and sending to nodes that are or are not present.
#include "commissioning/sdo_operations.h"

#include <gtest/gtest.h>

#include <memory>

#include "commissioning/commissioning.h"
#include "fake_halvex.h"
#include "model/selection.h"
#include "model/text_list.h"
#include "support/commissioning_fixture.h"
#include "support/recording_dialogs.h"

namespace hvx {
namespace {

class SdoOperationsTest : public CommissioningFixture {
 protected:
  void SetUp() override {
    startWith({5});
    table->addNode(5, 3);  // present, with fresh lists
  }
};

TEST_F(SdoOperationsTest, RequestLinesSortInAndAbsentNodesTakeNothing) {
  SdoOperations sdo(*c);
  EXPECT_EQ(sdo.addRequest(5, 3, QStringLiteral("W 1017  00  02 - E8 03 :hb")), 0);
  EXPECT_EQ(sdo.addRequest(5, 3, QStringLiteral("R  1008  00  00 - XX :name")), 0);
  EXPECT_EQ(table->node(5, 3).SdoList->lines(),
            (QStringList{"R  1008  00  00 - XX :name", "W 1017  00  02 - E8 03 :hb"}));
  // Lines of a node that is not there go nowhere (another node keeps its list).
  for (auto [board, node] : {std::pair{5, 4}, {5, 0}, {5, 128}, {16, 3}, {-1, 3}})
    EXPECT_EQ(sdo.addRequest(board, node, QStringLiteral("R  1000  00  00 - XX :")), -1);
  EXPECT_EQ(table->node(5, 3).SdoList->count(), 2);
  EXPECT_EQ(sdo.changeRequest(5, 3, 7, QStringLiteral("x")), -1);
  EXPECT_FALSE(sdo.removeRequest(5, 3, -1));

  sdo::Request read;
  read.fields = {QStringLiteral("1000"), QStringLiteral("00"), QStringLiteral("00"), {}, {}};
  read.index = 0x1000;
  EXPECT_FALSE(sdo.send(5, 4, read));
  EXPECT_EQ(fake_halvex::callCount("HALVEX_SDOReadData"), 0u);
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace hvx
