// What the master knows about the nodes it manages: their SYNC and EMCY
// COB-IDs, producer heartbeat time and PDOs with mapping, learnt from the
// slaves' object dictionaries when they were added and kept up to date by the
// PDO commands.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "canopen/cob_ids.h"
#include "canopen/nmt.h"
#include "canopen/objects.h"
#include "canopen/pdo.h"

namespace hvx::firmware {

enum class PdoDirection : std::uint8_t { kReceive = 0, kTransmit = 1 };

struct PdoInfo {
  PdoDirection direction = PdoDirection::kTransmit;
  std::uint16_t commIndex = 0;  // 0x1400 + n or 0x1800 + n
  std::uint16_t cobId = 0;
  std::uint8_t txType = ::hvx::canopen::pdo::kEventProfile;
  std::vector<std::uint32_t> mapping;
  // Valid on the slave. A PDO installed with nothing mapped stays invalid
  // there (and in this table, under its COB-ID) until its first entry.
  bool valid = true;
  // Bits 29-30 of sub-index 1 as the slave holds them, once read; every
  // write of sub-index 1 keeps them.
  std::optional<std::uint32_t> deviceBits;
  std::array<std::uint8_t, 8> lastData{};  // last received (TPDO) or sent (RPDO) data
  std::uint8_t lastLength = 0;

  std::uint16_t number() const {
    return static_cast<std::uint16_t>(commIndex - (direction == PdoDirection::kReceive
                                                       ? ::hvx::canopen::kRpdoCommunication
                                                       : ::hvx::canopen::kTpdoCommunication));
  }
  std::uint16_t mappingIndex() const { return ::hvx::canopen::mappingOf(commIndex); }
  // Bytes the mapped objects take on the bus (at most a frame's).
  std::uint8_t dataLength() const {
    namespace pdo = ::hvx::canopen::pdo;
    unsigned bits = 0;
    for (std::uint32_t m : mapping)
      bits += pdo::entryBits(m);
    unsigned bytes = (bits + 7) / 8;
    return static_cast<std::uint8_t>(bytes > pdo::kMaxBytes ? pdo::kMaxBytes : bytes);
  }
};

struct NodeInfo {
  std::uint8_t id = 0;
  std::uint16_t syncCobId = ::hvx::canopen::kDefaultSyncCobId;
  std::uint16_t emcyCobId = 0;
  std::uint8_t nmtState = ::hvx::canopen::kStatePreOperational;  // last state commanded or seen
  std::uint16_t heartbeatMs = 0;  // producer heartbeat time (0x1017) read when learnt
  std::vector<PdoInfo> rx;        // receive PDOs, ordered by communication index
  std::vector<PdoInfo> tx;        // transmit PDOs

  std::vector<PdoInfo> &pdos(PdoDirection d) { return d == PdoDirection::kReceive ? rx : tx; }
  PdoInfo *findPdo(PdoDirection d, std::uint16_t cobId) {
    for (auto &p : pdos(d)) {
      if (p.cobId == cobId) return &p;
    }
    return nullptr;
  }
  // By COB-ID in either direction, transmit first.
  PdoInfo *findPdo(std::uint16_t cobId) {
    if (PdoInfo *p = findPdo(PdoDirection::kTransmit, cobId)) return p;
    return findPdo(PdoDirection::kReceive, cobId);
  }
  PdoInfo *findByCommIndex(std::uint16_t commIndex) {
    for (auto *list : {&rx, &tx}) {
      for (auto &p : *list) {
        if (p.commIndex == commIndex) return &p;
      }
    }
    return nullptr;
  }
};

using NodeTable = std::map<std::uint8_t, NodeInfo>;

}  // namespace hvx::firmware
