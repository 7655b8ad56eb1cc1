/*
 * Looks up and drops the per-node states, keyed by board and node; forget signals changed only
 * when a state existed.
 */
#include "commissioning/node_descriptions.h"

namespace hvx {

const NodeDescriptions::State *NodeDescriptions::state(int board, int node) const {
  auto it = states_.constFind(key(board, node));
  return it == states_.constEnd() ? nullptr : &it.value();
}

void NodeDescriptions::forget(int board, int node) {
  if (states_.remove(key(board, node))) emit changed(board, node);
}

}  // namespace hvx
