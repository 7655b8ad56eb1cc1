// Scripts a node in the fake master library: its SDO answers (device name,
// guard time, I/O counts) and its COB-IDs.
#ifndef HVX_TESTS_UTILITY_SUPPORT_NODE_SCRIPT_H
#define HVX_TESTS_UTILITY_SUPPORT_NODE_SCRIPT_H

#include <QString>
#include <cstdint>
#include <vector>

struct NodeScript {
  QString name{};  // device name; empty: 0x1008 is answered with an abort
  std::uint16_t syncCobId = 0x80;
  std::uint16_t emcyCobId = 0;  // 0: 0x80 + node id
  std::vector<std::uint16_t> rx{};
  std::vector<std::uint16_t> tx{};
  std::uint8_t doCount = 0, diCount = 0, aoCount = 0, aiCount = 0;
};

void scriptNode(int board, int nodeId, const NodeScript &script);

#endif
