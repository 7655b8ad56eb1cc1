// The SYNC list of a board: one line per SYNC COB-ID its nodes use, marked
// cyclic when the board's SyncSlots say the master sends it cyclically, and
// the rules that keep SyncSlots in step with what was sent.
//
// Thread contract: pure functions over table records; user-interface thread.
#ifndef HVX_UTILITY_MODEL_SYNC_LIST_H
#define HVX_UTILITY_MODEL_SYNC_LIST_H

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "model/network_table.h"

namespace hvx {

// "SYNC Cob ID: 0x%03X -- Cyclic: %lu ms" when a slot holds cobId, otherwise
// "SYNC Cob ID: 0x%03X -- Single".
QString formatSyncLine(std::uint16_t cobId, const std::array<SyncSlot, kSyncSlotCount> &syncSlots);

// The distinct non-zero SyncCobId values of the board's present nodes, in
// ascending node id (first use wins); the walk stops after NodeCount
// present nodes.
std::vector<std::uint16_t> boardSyncCobIds(const BoardRecord &board);

// The board's SYNC list lines, one per boardSyncCobIds() entry, in that order.
QStringList syncListLines(const BoardRecord &board);

// COB-ID of a SYNC list line: the hexadecimal number after
// "SYNC Cob ID: 0x". nullopt for a line that has none or one above 16 bits.
std::optional<std::uint16_t> syncCobIdFromLine(const QString &line);

// Records a sent SYNC in the board's SyncSlots, walking them in order.
// periodMs != 0 (cyclic): the first free slot takes {cobId, periodMs}, or the
// slot already holding cobId takes the new period; with all five slots held
// by other COB-IDs nothing is recorded (the SYNC is still sent, and listed
// "Single"). periodMs == 0 (a single SYNC, which also ends a cyclic one): the
// slot holding cobId is removed, later syncSlots move up and the last becomes
// {0, 0}. Returns true when cobId is recorded as cyclic afterwards.
bool recordSyncSend(std::array<SyncSlot, kSyncSlotCount> &syncSlots, std::uint16_t cobId,
                    std::uint32_t periodMs);

}  // namespace hvx

#endif
