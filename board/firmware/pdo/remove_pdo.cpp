/*
 * After success, the removed PDO is forgotten by its communication index; a node already gone
 * still answers kOk.
 */
#include "firmware/pdo/remove_pdo.h"

namespace hvx::firmware::procedures {

std::uint8_t RemovePdo::commit(NodeTable &nodes) {
  if (auto it = nodes.find(node()); it != nodes.end()) {
    std::erase_if(it->second.pdos(pdo_.direction),
                  [this](const PdoInfo &p) { return p.commIndex == pdo_.commIndex; });
  }
  return kOk;
}

}  // namespace hvx::firmware::procedures
