// Test support for the utility's GUI tests: a dialog recorder behind the
// dialog seam, and a fixture that starts the six windows on the fake master
// library with a scripted set of boards and nodes.
#ifndef HVX_TESTS_UTILITY_UTILITY_FIXTURE_H
#define HVX_TESTS_UTILITY_UTILITY_FIXTURE_H

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

#include "app/utility_windows.h"
#include "fake_halvex.h"
#include "find_widget.h"
#include "support/node_script.h"
#include "support/recording_dialogs.h"

class QListWidget;
class QTreeWidgetItem;

namespace hvx {
class TextListModel;
}

class UtilityTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Boards in enumeration order by switch number; then the six windows.
  void start(const std::vector<std::uint8_t> &switchNumbers);
  // Brings a board on line from the board window (by its entry text).
  void activate(int board, int baudIndex = 5);
  void closeBoard(int board);
  // Adds a node to the current board from the node window (by its entry text).
  void addNode(int nodeId);
  void removeNode(int nodeId);
  // Selects the item and runs the tree selection handler, as a left click does.
  void click(QTreeWidgetItem *item);

  hvx::NodeRecord &node(int board, int nodeId) { return table->node(board, nodeId); }
  // Items of the network tree, found by what they show; null when absent.
  QTreeWidgetItem *boardItem(int board) const;
  QTreeWidgetItem *nodeItem(int board, int nodeId) const;
  QTreeWidgetItem *syncItem(int board, int nodeId) const;
  QTreeWidgetItem *emcyItem(int board, int nodeId) const;
  QTreeWidgetItem *folderItem(int board, int nodeId, hvx::PdoDirection side) const;
  QTreeWidgetItem *pdoItem(int board, int nodeId, hvx::PdoDirection side, int slot) const;
  QStringList messageTexts() const;
  static QStringList lines(const QListWidget *list);
  static QStringList lines(hvx::TextListModel *model);
  static QStringList childTexts(const QTreeWidgetItem *item);

  RecordingDialogs recorder;  // installed while the test runs
  std::unique_ptr<hvx::NetworkTable> table;
  std::unique_ptr<hvx::UtilityWindows> w;
  THVX_Utility *main = nullptr;
};

// Selects the entry with this text in a list box; fails the test when absent.
void selectEntry(QListWidget *list, const QString &text);

#endif
