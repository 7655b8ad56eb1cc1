/*
 * Handles the network's SYNC and EMCY traffic through the master library. collectEmcy reads the
 * EMCY messages of each active board into the table, through an EmcySource adapter over the
 * library. The change and send methods call the library first and update the node or board record,
 * emit their signal and show the selection again only when it returns 0.
 */
#include "commissioning/sync_emcy_operations.h"

#include <QString>

#include "HALVEX.h"
#include "commissioning/commissioning.h"
#include "dialogs/dialogs.h"
#include "model/emcy_collect.h"
#include "model/sync_list.h"

namespace hvx {
namespace {

// The adapter lets hvx::collectEmcy read messages without calling the library itself; readEmcy
// fills one EmcyMessage field by field.
class HalvexEmcySource : public EmcySource {
 public:
  std::int32_t readEmcyCount(std::uint32_t board) override { return HALVEX_ReadEMCYCount(board); }
  std::int32_t readEmcy(std::uint32_t board, EmcyMessage &m) override {
    return HALVEX_ReadEMCY(board, &m.node, &m.cobId, m.data, &m.year, &m.month, &m.dayOfWeek,
                           &m.day, &m.hour, &m.minute, &m.second, &m.milliseconds);
  }
};

}  // namespace

int SyncEmcyOperations::collectEmcy() {
  HalvexEmcySource source;
  int filed = 0;
  for (int board = 0; board < kBoardCount; ++board) {
    if (!c_.table().board(board).Active) continue;
    const EmcyCollectResult result = hvx::collectEmcy(c_.table(), source, board);
    // A board with no message read gets no emcyCollected signal.
    if (result.read == 0) continue;
    filed += result.read;
    emit c_.emcyCollected(board);
  }
  // The selection is shown again once, after all boards, and only when some message was filed.
  if (filed > 0) c_.selection().reshow();
  return filed;
}

void SyncEmcyOperations::clearBoardEmcy(int board) {
  if (!NetworkTable::validBoard(board)) return;
  // A board without an EMCY list is passed over.
  if (TextList *list = c_.table().board(board).EmcyList.get()) list->clear();
}

bool SyncEmcyOperations::changeEmcyCobId(int board, int nodeId, std::uint32_t cobId) {
  const Busy busy;
  if (!NetworkTable::validNode(board, nodeId)) return false;
  const std::int32_t r = HALVEX_ChangeEMCYID(static_cast<std::uint32_t>(board),
                                             static_cast<std::uint8_t>(nodeId), cobId);
  if (r != 0) {
    showError(QStringLiteral("Change EMCY Cob Id failure"), r);
    return false;
  }
  // The record keeps 16 bits while the library got the full value: 0x10000081 is stored as 0x0081.
  c_.table().node(board, nodeId).EmcyCobId = static_cast<std::uint16_t>(cobId);
  emit c_.nodeChanged(board, nodeId);
  c_.selection().reshow();
  return true;
}

bool SyncEmcyOperations::changeSyncCobId(int board, int nodeId, std::uint32_t cobId) {
  const Busy busy;
  if (!NetworkTable::validNode(board, nodeId)) return false;
  const std::int32_t r = HALVEX_ChangeSYNCID(static_cast<std::uint32_t>(board),
                                             static_cast<std::uint8_t>(nodeId), cobId);
  if (r != 0) {
    showError(QStringLiteral("Change SYNC Cob Id failure"), r);
    return false;
  }
  // Narrowed to 16 bits in the record, as for the EMCY COB-ID.
  c_.table().node(board, nodeId).SyncCobId = static_cast<std::uint16_t>(cobId);
  emit c_.nodeChanged(board, nodeId);
  c_.selection().reshow();
  return true;
}

bool SyncEmcyOperations::sendSync(int board, std::uint16_t cobId, std::uint32_t periodMs) {
  const Busy busy;
  // A period over kMaxSyncPeriodMs is refused before anything is sent and shows no dialog.
  if (!NetworkTable::validBoard(board) || periodMs > kMaxSyncPeriodMs) return false;
  // The library gets ten times the period in ms: 100 ms goes out as 1000.
  const std::int32_t r = HALVEX_SendSYNC(static_cast<std::uint32_t>(board), cobId, periodMs * 10);
  if (r != 0) {
    showError(QStringLiteral("SYNC send failure"), r);
    return false;
  }
  // The board's SYNC record keeps the period in ms as it was asked for.
  recordSyncSend(c_.table().board(board).SyncSlots, cobId, periodMs);
  emit c_.syncChanged(board);
  c_.selection().reshow();
  return true;
}

}  // namespace hvx
