#include "model/pdo_rules.h"

#include <algorithm>

namespace hvx {

bool applyTxType(PdoRecord &pdo, PdoDirection direction, std::uint8_t type) {
  pdo.TxType = type;
  if (direction != PdoDirection::Tx || type == 0) return false;
  pdo.EventTimer = 0;
  return true;
}

bool applyEventTimer(PdoRecord &pdo, PdoDirection direction, std::uint16_t ms) {
  pdo.EventTimer = ms;
  if (direction != PdoDirection::Tx || ms == 0) return false;
  pdo.TxType = kTxTypeEvent;
  return true;
}

void releasePdoSlot(PdoRecord &pdo) {
  const int count = std::min<int>(pdo.EntryCount, kMappingEntryCount);
  for (auto *entries : {&pdo.EntryBits, &pdo.EntrySubIndex, &pdo.EntryIndexLo, &pdo.EntryIndexHi})
    std::fill(entries->begin(), entries->begin() + count, std::uint8_t{0});
  pdo.EntryCount = 0;
  NetworkTable::freePdoSlot(pdo);
}

}  // namespace hvx
