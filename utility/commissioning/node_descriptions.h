// What is known of each node's device description: its identity, the
// description found for it or assigned by hand, kept until the node is
// removed or added anew. Owned by Commissioning; filled by
// DescriptionOperations.
//
// Thread contract: user-interface thread only.
#ifndef HVX_UTILITY_COMMISSIONING_NODE_DESCRIPTIONS_H
#define HVX_UTILITY_COMMISSIONING_NODE_DESCRIPTIONS_H

#include <QHash>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

#include "eds/description_library.h"

namespace hvx {

class NodeDescriptions : public QObject {
  Q_OBJECT
 public:
  struct Identity {
    std::uint32_t vendor = 0;
    std::uint32_t product = 0;
    std::optional<std::uint32_t> revision;
  };
  struct State {
    bool identityTried = false;  // the identity read was attempted
    std::optional<Identity> identity;
    DescriptionPtr description;
    QString file;  // assigned by hand from this file
  };

  const State *state(int board, int node) const;
  State &stateOf(int board, int node) { return states_[key(board, node)]; }
  void forget(int board, int node);
  DescriptionLibrary &library() { return library_; }

 signals:
  // The node's description was found, assigned or forgotten.
  void changed(int board, int node);

 private:
  static int key(int board, int node) { return board << 8 | node; }
  QHash<int, State> states_;
  DescriptionLibrary library_;
};

}  // namespace hvx

#endif
