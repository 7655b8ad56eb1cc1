// Waiting made visible without widgets: each operation marks its library
// call as a busy stretch, and progress notes nest (a node's note inside a
// settings load gives the load's text back when it ends).
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <memory>

#include "commissioning/board_operations.h"
#include "commissioning/commissioning.h"
#include "commissioning/node_operations.h"
#include "commissioning/sdo_operations.h"
#include "fake_halvex.h"
#include "model/network_table.h"
#include "model/selection.h"
#include "support/commissioning_fixture.h"
#include "support/node_script.h"
#include "support/recording_dialogs.h"

namespace hvx {
namespace {

// Starts with a single detected board, switch number 0, so every case below can bring it on line
// and then work on its node 4.
class BusyProgressTest : public CommissioningFixture {
 protected:
  void SetUp() override { startWith({0}); }
};

TEST_F(BusyProgressTest, TheLibraryCallRunsInsideTheBusyStretch) {
  struct Case {
    const char *function;
    std::function<void(Commissioning &)> run;
  };
  // The cases run in this order on purpose: the board is activated before node 4 is added, read
  // from and finally removed, so each step finds what it needs.
  const Case cases[] = {
      {"HALVEX_ActiveBoard", [](Commissioning &c) { BoardOperations(c).activate(0, 3); }},
      {"HALVEX_AddNode", [](Commissioning &c) { NodeOperations(c).add(0, 4); }},
      {"HALVEX_SDOReadData", [](Commissioning &c) { SdoOperations(c).read(0, 4, 0x1000, 0); }},
      {"HALVEX_RemoveNode", [](Commissioning &c) { NodeOperations(c).remove(0, 4); }},
  };
  scriptNode(0, 4, {.name = "n"});
  for (const Case &k : cases) {
    // Each busy edge records whether it enters or leaves and how often the case's library function
    // had been called at that moment; the lambda reads k by reference, so it always follows the
    // current case.
    std::vector<std::pair<bool, std::size_t>> edges;  // entering?, calls so far
    dialogs.onBusy = [&](bool entering) {
      edges.emplace_back(entering, fake_halvex::callCount(k.function));
    };
    const std::size_t before = fake_halvex::callCount(k.function);
    k.run(*c);
    ASSERT_GE(edges.size(), 2u) << k.function;
    // The first edge must enter before the call is counted and the last must leave after the count
    // has grown, so the call lies inside the stretch; busyDepth back at zero shows every enter was
    // matched by a leave.
    EXPECT_EQ(edges.front(), std::make_pair(true, before)) << k.function;
    EXPECT_FALSE(edges.back().first) << k.function;
    EXPECT_GT(edges.back().second, before) << k.function;
    EXPECT_EQ(dialogs.busyDepth, 0) << k.function;
  }
}

TEST_F(BusyProgressTest, ProgressNotesNestAndClearAtTheEnd) {
  // Every change of the shown text is emitted: the outer note, the inner note, the outer text
  // given back when the inner note ends, and an empty text when the outer one ends.
  QSignalSpy spy(c.get(), &Commissioning::progress);
  {
    const ProgressNote load(*c, QStringLiteral("Loading settings from net.hvx …"));
    { const ProgressNote node(*c, QStringLiteral("Adding Board 0 - Node 4 …")); }
    EXPECT_EQ(c->progressText(), QStringLiteral("Loading settings from net.hvx …"));
  }
  QStringList texts;
  for (const QList<QVariant> &args : spy)
    texts << args.at(0).toString();
  EXPECT_EQ(texts, (QStringList{QStringLiteral("Loading settings from net.hvx …"),
                                QStringLiteral("Adding Board 0 - Node 4 …"),
                                QStringLiteral("Loading settings from net.hvx …"), QString()}));
}

}  // namespace
}  // namespace hvx
