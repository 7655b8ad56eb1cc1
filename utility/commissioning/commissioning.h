// The commissioning layer: what a user can do to the boards and nodes,
// without any window. Windows, the settings-file reader and tests call the
// operations; the operations call the master library, change the network
// table only on success, report failures through the dialog seam and
// announce every change with the signals below, which the windows follow.
//
// Commissioning is the context every operation works in: the table, the
// current selection, the boards' receive workers and the signals. The
// operations themselves live in one class per area (board_operations.h,
// node_operations.h, ...), each constructed on the spot from this context:
//
//   hvx::NodeOperations(commissioning).add(board, nodeId);
//
// Operations name what they act on by switch number, node id, PDO side and
// slot or COB-ID. See README.md for adding an area.
//
// Thread contract: user-interface thread only.
#ifndef HVX_UTILITY_COMMISSIONING_COMMISSIONING_H
#define HVX_UTILITY_COMMISSIONING_COMMISSIONING_H

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <memory>

#include "model/network_table.h"
#include "model/selection.h"

namespace hvx {

class NodeDescriptions;
class TReceiveThread;

// A board found at start-up: its detection index and switch number.
struct DetectedBoard {
  int index = 0;
  int switchNo = 0;
};

class Commissioning : public QObject {
  Q_OBJECT
 public:
  Commissioning(NetworkTable &table, Selection &selection);
  ~Commissioning() override;

  NetworkTable &table() { return table_; }
  const NetworkTable &table() const { return table_; }
  Selection &selection() { return selection_; }

  // Start-up: the table in its initial state, then the boards present (each
  // detected board gets its EMCY list and a suspended receive worker).
  void start();
  // The library's version number.
  static float libraryVersion();
  // Boards counted by the library at start-up (BoardCount).
  int boardCount() const { return boardCount_; }
  // The detected boards in detection order.
  const QList<DetectedBoard> &detectedBoards() const { return detected_; }
  // The board's receive worker; null for a board that was not detected.
  TReceiveThread *receiveWorker(int board) const;
  // What a long operation is doing now (empty: nothing); see ProgressNote.
  const QString &progressText() const { return progressText_; }
  void setProgressText(const QString &text);
  // The nodes' device descriptions (description_operations.h).
  NodeDescriptions &descriptions() { return *descriptions_; }

 signals:
  // Board brought on line / taken off line (table already changed).
  void boardOnline(int board);
  void boardOffline(int board);
  // Node added to the master: present, with fresh lists; not yet described.
  void nodeAdded(int board, int node);
  // Node built or refreshed by discovery: its records are new, its subtree is
  // drawn anew (none while it is not Described) and becomes the selection.
  void nodeDiscovered(int board, int node);
  // Node removed from the master (table already cleaned up).
  void nodeRemoved(int board, int node);
  // A node's own records changed in place (guard time, NMT state, SYNC or
  // EMCY COB-ID): its tree labels follow, the selection stays.
  void nodeChanged(int board, int node);
  // A PDO slot was placed, re-addressed, re-mapped or freed: its tree item
  // follows (added, relabelled or deleted), the selection stays.
  void pdoChanged(int board, int node, hvx::PdoDirection side, int slot);
  // The board's SYNC slot table changed.
  void syncChanged(int board);
  // New EMCY texts were filed for the board.
  void emcyCollected(int board);
  // A long operation's progress for the status line ("Refreshing Board 1 -
  // Node 3 …"); empty when it ended. The user interface is blocked meanwhile,
  // so a receiver must draw at once.
  void progress(const QString &text);

 private:
  NetworkTable &table_;
  Selection &selection_;
  int boardCount_ = 0;
  QList<DetectedBoard> detected_;
  QString progressText_;
  std::array<std::unique_ptr<TReceiveThread>, kBoardCount> workers_;
  std::unique_ptr<NodeDescriptions> descriptions_;
};

// Shows a long operation's progress for its lifetime; at its end the text it
// replaced comes back (a node's progress inside a settings load).
class ProgressNote {
 public:
  ProgressNote(Commissioning &c, const QString &text);
  ~ProgressNote();
  ProgressNote(const ProgressNote &) = delete;
  ProgressNote &operator=(const ProgressNote &) = delete;

 private:
  Commissioning &c_;
  QString previous_;
};

}  // namespace hvx

#endif
