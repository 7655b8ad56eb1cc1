/*
 * Builds the text lines of a board's SYNC list, reads a COB-ID back out of such a line, and keeps
 * the fixed SyncSlots array of cyclically sent COB-IDs packed at its front. syncListLines feeds
 * each COB-ID from boardSyncCobIds through formatSyncLine, and syncCobIdFromLine reads back the
 * hex field that formatSyncLine writes. recordSyncSend is the only code here that changes
 * SyncSlots.
 */
#include "model/sync_list.h"

#include <algorithm>
#include <cctype>

namespace hvx {

namespace {

// A CobId of 0 marks a free slot, so a lookup of 0 never matches; the first slot that holds cobId
// wins.
const SyncSlot *slotOf(const std::array<SyncSlot, kSyncSlotCount> &syncSlots, std::uint16_t cobId) {
  for (const SyncSlot &slot : syncSlots) {
    if (slot.CobId != 0 && slot.CobId == cobId) return &slot;
  }
  return nullptr;
}

}  // namespace

QString formatSyncLine(std::uint16_t cobId, const std::array<SyncSlot, kSyncSlotCount> &syncSlots) {
  if (const SyncSlot *slot = slotOf(syncSlots, cobId)) {
    return QString::asprintf("SYNC Cob ID: 0x%03X -- Cyclic: %lu ms", static_cast<unsigned>(cobId),
                             static_cast<unsigned long>(slot->PeriodMs));
  }
  return QString::asprintf("SYNC Cob ID: 0x%03X -- Single", static_cast<unsigned>(cobId));
}

std::vector<std::uint16_t> boardSyncCobIds(const BoardRecord &board) {
  std::vector<std::uint16_t> cobIds;
  int seen = 0;
  for (int id = 0; id < kNodeCount && seen < board.NodeCount; ++id) {
    const NodeRecord &node = board.Nodes[id];
    if (!node.Present) continue;
    ++seen;
    // The std::find over the result keeps first-use order: nodes using 0x080, 0x081, 0x080 give
    // {0x080, 0x081}.
    if (node.SyncCobId != 0 &&
        std::find(cobIds.begin(), cobIds.end(), node.SyncCobId) == cobIds.end())
      cobIds.push_back(node.SyncCobId);
  }
  return cobIds;
}

QStringList syncListLines(const BoardRecord &board) {
  QStringList lines;
  for (std::uint16_t cobId : boardSyncCobIds(board))
    lines.append(formatSyncLine(cobId, board.SyncSlots));
  return lines;
}

std::optional<std::uint16_t> syncCobIdFromLine(const QString &line) {
  static const QString prefix = QStringLiteral("SYNC Cob ID: 0x");
  if (!line.startsWith(prefix)) return std::nullopt;
  qsizetype end = prefix.size();
  // Reads at most 8 hex digits after the prefix. "SYNC Cob ID: 0x080 -- Single" stops at the space
  // and parses 0x080. With no digit the substring is empty and toUInt fails, which gives nullopt.
  while (end < line.size() && end - prefix.size() < 8 && isxdigit(line[end].toLatin1()))
    ++end;
  bool ok = false;
  const uint value = line.mid(prefix.size(), end - prefix.size()).toUInt(&ok, 16);
  // Eight digits can exceed 16 bits; 0x10000 is rejected here rather than truncated.
  if (!ok || value > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

bool recordSyncSend(std::array<SyncSlot, kSyncSlotCount> &syncSlots, std::uint16_t cobId,
                    std::uint32_t periodMs) {
  if (cobId == 0) return false;  // 0 marks a free slot
  for (int i = 0; i < kSyncSlotCount; ++i) {
    SyncSlot &slot = syncSlots[i];
    // Removal shifts later slots up, so held slots stay contiguous at the front. The first free
    // slot therefore means cobId is not held further on, and a slot already holding cobId gets its
    // period updated in place.
    if (periodMs != 0) {
      if (slot.CobId == 0 || slot.CobId == cobId) {
        slot = SyncSlot{cobId, periodMs};
        return true;
      }
      continue;
    }
    // A free slot ends the held run, so cobId was not cyclic and nothing changes.
    if (slot.CobId == 0) return false;
    if (slot.CobId == cobId) {
      // Shifting the later slots up by one keeps the held slots contiguous: {A,B,C,0,0} minus B
      // gives {A,C,0,0,0}.
      std::copy(syncSlots.begin() + i + 1, syncSlots.end(), syncSlots.begin() + i);
      syncSlots[kSyncSlotCount - 1] = SyncSlot{};
      return false;
    }
  }
  return false;
}

}  // namespace hvx
