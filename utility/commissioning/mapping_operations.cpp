/*
 * Changes the I/O mapping of one PDO first on the node and then in its network table record. Each
 * operation finds a used PDO slot and sends the entry change through the library. Only after a
 * zero result does it update the record and call changed, which signals pdoChanged and selects the
 * PDO again. A non-zero result is shown as an error and leaves the record as it was.
 */
#include "commissioning/mapping_operations.h"

#include <QString>

#include "HALVEX.h"
#include "commissioning/commissioning.h"
#include "commissioning/pdo_operations.h"
#include "dialogs/dialogs.h"
#include "model/pdo_rules.h"
#include "model/selection.h"

namespace hvx {

namespace {

// Writes entry number e (from 1) of the PDO through the library.
std::int32_t writeEntry(int board, int nodeId, PdoDirection side, const PdoSlot &pdo, int e,
                        const MappingEntry &entry) {
  // The library sends the value's four bytes low first: bit length, sub-index, index.
  const std::uint32_t value = entry.value();
  // The entry number reaches the library as one byte, counted from 1.
  return HALVEX_DynamicPDO(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId),
                           pdo.CobId, directionCode(side), static_cast<std::uint8_t>(e), &value);
}

}  // namespace

void MappingOperations::changed(int board, int nodeId, PdoDirection side, int slot) {
  emit c_.pdoChanged(board, nodeId, side, slot);
  c_.selection().focus(TreeTarget::pdoItem(board, nodeId, side, slot));
  c_.selection().reshow();
}

bool MappingOperations::add(int board, int nodeId, PdoDirection side, int slot, IoObject object,
                            int channel) {
  const Busy busy;
  PdoSlot *pdo = usedPdo(c_.table(), board, nodeId, side, slot);
  if (!pdo) return false;
  const MappingEntry entry = ioMapping(object, channel);
  // Room is checked before anything is sent, so a full PDO never gets an entry that the record
  // could not take.
  if (!hasRoomFor(*pdo, entry)) {
    showWarning(QStringLiteral("The PDO entry is full"));
    return false;
  }
  // The new entry goes after the last one: with 2 entries mapped, it is written as entry 3.
  const std::int32_t r = writeEntry(board, nodeId, side, *pdo, pdo->EntryCount + 1, entry);
  if (r != 0) {
    showError(QStringLiteral("Mapping add failure"), r);
    return false;
  }
  appendMappingEntry(*pdo, entry);
  changed(board, nodeId, side, slot);
  return true;
}

bool MappingOperations::change(int board, int nodeId, PdoDirection side, int slot, int k,
                               IoObject object, int channel) {
  const Busy busy;
  PdoSlot *pdo = usedPdo(c_.table(), board, nodeId, side, slot);
  // k may equal EntryCount, which appends, but it must stay below kMappingEntryCount. With 3
  // entries, k = 3 writes entry 4 and k = 4 is refused.
  if (!pdo || k < 0 || k > pdo->EntryCount || k >= kMappingEntryCount) return false;
  const MappingEntry entry = ioMapping(object, channel);
  const std::int32_t r = writeEntry(board, nodeId, side, *pdo, k + 1, entry);
  if (r != 0) {
    showError(QStringLiteral("PDO mapping failure"), r);
    return false;
  }
  if (k == pdo->EntryCount) {
    appendMappingEntry(*pdo, entry);
  } else {
    replaceMappingEntry(*pdo, k, entry);
  }
  changed(board, nodeId, side, slot);
  return true;
}

bool MappingOperations::remove(int board, int nodeId, PdoDirection side, int slot, int k) {
  const Busy busy;
  PdoSlot *pdo = usedPdo(c_.table(), board, nodeId, side, slot);
  if (!pdo || k < 0 || k >= pdo->EntryCount) return false;
  // k + 1 is at least 1, so this call never carries entry number 0, which PdoOperations::remove
  // uses to remove the whole PDO.
  const std::int32_t r =
      HALVEX_RemovePDO(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(nodeId),
                       pdo->CobId, directionCode(side), static_cast<std::uint8_t>(k + 1));
  if (r != 0) {
    showError(QStringLiteral("Mapping remove failure"), r);
    return false;
  }
  removeMappingEntry(*pdo, k);
  changed(board, nodeId, side, slot);
  return true;
}

}  // namespace hvx
