// Fuzz target: the settings file reader. Any bytes replay without crashing
// or hanging, and the table stays consistent: every node's PDO count matches
// its used slots and no record holds more than eight entries or data bytes.
#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <memory>

#include "files/settings_reader.h"
#include "recording_target.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

hvx::NetworkTable &freshTable() {
  static auto *table = new hvx::NetworkTable;
  table->initialState();
  for (int board : {0, 1, 5})
    table->detectBoard(board);
  return *table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  hvx::NetworkTable &table = freshTable();
  hvx::test::RecordingTarget target(table);
  target.silentNodes = {9};
  target.refusedCobIds = {0x7FF};
  target.txTypeResult = size % 3 == 0 ? 33 : 0;
  QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  const hvx::SettingsLoadResult result = hvx::readSettings(buffer, table, target);
  check(result.line >= 0 && result.outcome != hvx::SettingsLoadResult::Outcome::CannotOpen);

  for (int b = 0; b < hvx::kBoardCount; ++b) {
    for (int id = 0; id < hvx::kNodeCount; ++id) {
      hvx::NodeRecord &node = table.node(b, id);
      for (hvx::PdoDirection side : {hvx::PdoDirection::Rx, hvx::PdoDirection::Tx}) {
        int used = 0;
        for (const hvx::PdoSlot &pdo : node.pdos(side)) {
          used += pdo.used() ? 1 : 0;
          check(pdo.EntryCount <= hvx::kMappingEntryCount && pdo.DataLength <= 8);
        }
        check(used == node.pdoCount(side));
      }
    }
  }
  return 0;
}
