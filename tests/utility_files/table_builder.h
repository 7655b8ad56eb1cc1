// Small helpers that put boards, nodes and PDOs into a network table the way
// the utility's operations leave them.
#ifndef HVX_TESTS_UTILITY_FILES_TABLE_BUILDER_H
#define HVX_TESTS_UTILITY_FILES_TABLE_BUILDER_H

#include <QBuffer>
#include <QByteArray>

#include <array>
#include <memory>
#include <vector>

#include "model/network_table.h"

namespace hvx::test {

inline std::unique_ptr<NetworkTable> emptyTable(std::vector<int> detected = {0, 1, 2}) {
  auto table = std::make_unique<NetworkTable>();
  table->initialState();
  for (int b : detected)
    table->detectBoard(b);
  return table;
}

// Places a PDO in `slot` with the given mapping (bit length, sub-index, index).
inline PdoSlot &placePdo(NetworkTable &table, int board, int node, PdoDirection side, int slot,
                         std::uint16_t cobId,
                         std::vector<std::array<std::uint8_t, 4>> entries = {}) {
  NodeRecord &record = table.node(board, node);
  PdoSlot &pdo = record.pdos(side)[slot];
  pdo.CobId = cobId;
  NetworkTable::createPdoLists(pdo, side);
  ++record.pdoCount(side);
  std::uint8_t length = 0;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    pdo.EntryBits[k] = entries[k][0];
    pdo.EntrySubIndex[k] = entries[k][1];
    pdo.EntryIndexLo[k] = entries[k][2];
    pdo.EntryIndexHi[k] = entries[k][3];
    length = static_cast<std::uint8_t>(length + entries[k][0] / 8);
  }
  pdo.EntryCount = static_cast<std::uint8_t>(entries.size());
  pdo.DataLength = length;
  return pdo;
}

// What `write(table, device)` puts into a file, as text.
template <typename Writer>
QByteArray writeTo(Writer write, const NetworkTable &table) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  write(table, buffer);
  return bytes;
}

}  // namespace hvx::test

#endif
