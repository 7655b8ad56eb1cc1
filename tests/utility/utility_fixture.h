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
#include "dialogs/dialogs.h"
#include "fake_halvex.h"

class QListWidget;
class QTreeWidgetItem;

namespace hvx {
class TextListModel;
}

// Records every box; answers Yes/No questions from a script (Yes when empty).
class RecordingDialogs : public hvx::Dialogs {
 public:
  struct Shown {
    QString text;
    QString caption;
    hvx::MessageIcon icon = hvx::MessageIcon::None;
  };

  void message(const QString &text, const QString &caption, hvx::MessageIcon icon,
               QWidget *owner) override;
  bool askYesNo(const QString &text, const QString &caption, QWidget *owner) override;
  QString openFileName(QWidget *owner, const QString &filter) override;
  QString saveFileName(QWidget *owner, const QString &filter) override;
  void applicationError(const QString &text) override;

  std::vector<Shown> messages;
  std::vector<Shown> questions;
  QStringList applicationErrors;
  std::deque<bool> answers;
};

// A node as the fake library answers for it.
struct NodeScript {
  QString name{};  // device name; empty: 0x1008 is answered with an abort
  std::uint16_t syncCobId = 0x80;
  std::uint16_t emcyCobId = 0;
  std::vector<std::uint16_t> rx{};
  std::vector<std::uint16_t> tx{};
  std::uint8_t doCount = 0, diCount = 0, aoCount = 0, aiCount = 0;
};

class UtilityTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Boards in enumeration order by switch number; then the six windows.
  void start(const std::vector<std::uint8_t> &switchNumbers);
  // Script a node (SDO answers, COB-IDs, a default mapping of each PDO).
  void scriptNode(int board, int nodeId, const NodeScript &script);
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

  RecordingDialogs recorder;
  std::unique_ptr<hvx::NetworkTable> table;
  std::unique_ptr<hvx::UtilityWindows> w;
  THVX_Utility *main = nullptr;

 private:
  hvx::Dialogs *previousDialogs_ = nullptr;
};

// Selects the entry with this text in a list box; fails the test when absent.
void selectEntry(QListWidget *list, const QString &text);

#endif
