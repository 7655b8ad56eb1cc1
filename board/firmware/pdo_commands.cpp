// PDO commands: install, dynamic mapping, removal, transmission type, COB-ID
// change (each carried out on the slave by SDO: invalidate the PDO, change
// it, validate it again), PDO write and remote request.
#include <algorithm>

#include "core/byte_order.h"
#include "firmware/canopen.h"
#include "firmware/master_firmware.h"

namespace hvx::firmware {

using bytes::le16;
using namespace canopen;

namespace {

std::uint32_t valueOf(const SdoResult &r) {
  return bytes::leValue(r.data);
}

bool validCobId(std::uint16_t cobId) {
  return cobId != 0 && cobId <= kCobIdMask;
}

}  // namespace

bool MasterFirmware::cobIdTaken(std::uint8_t node, std::uint16_t cobId,
                                const PdoInfo *except) const {
  for (const auto &[id, n] : nodes_) {
    for (const auto *list : {&n.rx, &n.tx}) {
      // Another node may listen to the same receive COB-ID; nobody may share a transmit one.
      if (id != node && list == &n.rx) continue;
      for (const auto &p : *list) {
        if (&p != except && p.cobId == cobId) return true;
      }
    }
  }
  return false;
}

void MasterFirmware::withPdoInvalid(std::uint8_t node, std::uint16_t commIndex, std::uint16_t cobId,
                                    PdoChange change, StatusDone done) {
  sdoWrite32(node, commIndex, kPdoCobIdSub, cobId | kPdoInvalid, [=, this](std::uint8_t s) {
    if (s != kOk) return done(s);
    change([=, this](std::uint8_t changed) {
      // Valid again in any case, so a refused change leaves the PDO as it was.
      sdoWrite32(node, commIndex, kPdoCobIdSub, cobId,
                 [=](std::uint8_t validated) { done(changed != kOk ? changed : validated); });
    });
  });
}

void MasterFirmware::writeMapping(std::uint8_t node, std::uint16_t mappingIndex,
                                  std::vector<std::uint32_t> mapping, StatusDone done) {
  auto entries = std::make_shared<const std::vector<std::uint32_t>>(std::move(mapping));
  sdoWrite8(node, mappingIndex, 0, 0, [=, this](std::uint8_t s) {
    if (s != kOk) return done(s);
    writeMappingFrom(node, mappingIndex, entries, 0, done);
  });
}

// Entries one by one, then the count, which is when the slave checks the length.
void MasterFirmware::writeMappingFrom(std::uint8_t node, std::uint16_t mappingIndex,
                                      std::shared_ptr<const std::vector<std::uint32_t>> mapping,
                                      std::size_t i, StatusDone done) {
  if (i == mapping->size()) {
    return sdoWrite8(node, mappingIndex, 0, static_cast<std::uint8_t>(mapping->size()), done);
  }
  sdoWrite32(node, mappingIndex, static_cast<std::uint8_t>(i + 1), (*mapping)[i],
             [=, this](std::uint8_t s) {
               if (s != kOk) return done(s);
               writeMappingFrom(node, mappingIndex, mapping, i + 1, done);
             });
}

void MasterFirmware::installAt(std::uint8_t node, PdoDirection dir, std::uint16_t cobId,
                               std::uint16_t commIndex, StatusDone done) {
  sdoUpload(node, commIndex, kPdoCobIdSub, [=, this](const SdoResult &r) {
    if (r.outcome != SdoResult::Outcome::kDone) return done(statusOf(r));
    std::uint32_t old = valueOf(r);
    if ((old & kPdoInvalid) == 0) return done(kPdoSlotInUse);
    std::uint32_t flags = old & kPdoRtrAndFrameBits;  // keep the slave's own
    sdoWrite32(
        node, commIndex, kPdoCobIdSub, flags | cobId | kPdoInvalid, [=, this](std::uint8_t s) {
          if (s != kOk) return done(s);
          sdoWrite32(node, commIndex, kPdoCobIdSub, flags | cobId, [=, this](std::uint8_t s) {
            if (s != kOk) return done(s);
            auto pdo = std::make_shared<PdoInfo>();
            pdo->direction = dir;
            pdo->commIndex = commIndex;
            pdo->cobId = cobId;
            sdoUpload(node, commIndex, kPdoTxTypeSub, [=, this](const SdoResult &r) {
              if (r.outcome == SdoResult::Outcome::kDone && !r.data.empty())
                pdo->txType = r.data[0];
              readMapping(node, pdo->mappingIndex(),
                          [=, this](std::uint8_t s, std::vector<std::uint32_t> mapping) {
                            auto it = nodes_.find(node);
                            if (it == nodes_.end()) return done(kNodeNotAdded);
                            pdo->mapping = std::move(mapping);
                            auto &list = it->second.pdos(dir);
                            auto pos = std::find_if(
                                list.begin(), list.end(),
                                [&](const PdoInfo &p) { return p.commIndex > commIndex; });
                            list.insert(pos, *pdo);
                            reindex();
                            done(s);
                          });
            });
          });
        });
  });
}

void MasterFirmware::installAnywhere(std::uint8_t node, PdoDirection dir, std::uint16_t cobId,
                                     std::uint16_t number, StatusDone done) {
  if (number >= kMaxPdosPerDirection) return done(kNoFreePdo);
  std::uint16_t base = dir == PdoDirection::kReceive ? kRpdoCommBase : kTpdoCommBase;
  auto commIndex = static_cast<std::uint16_t>(base + number);
  auto next = static_cast<std::uint16_t>(number + 1);
  auto it = nodes_.find(node);
  if (it == nodes_.end()) return done(kNodeNotAdded);
  if (it->second.findByCommIndex(commIndex) != nullptr) {
    return installAnywhere(node, dir, cobId, next, std::move(done));
  }
  sdoUpload(node, commIndex, kPdoCobIdSub, [=, this](const SdoResult &r) {
    if (r.outcome == SdoResult::Outcome::kAborted) return done(kNoFreePdo);
    if (r.outcome != SdoResult::Outcome::kDone) return done(statusOf(r));
    if ((valueOf(r) & kPdoInvalid) == 0) return installAnywhere(node, dir, cobId, next, done);
    installAt(node, dir, cobId, commIndex, done);
  });
}

void MasterFirmware::cmdInstallPdo(const std::vector<std::uint8_t> &f) {
  std::uint8_t node = f[1];
  std::uint16_t cobId = le16(f, 2);
  std::uint16_t commIndex = le16(f, 4);
  auto it = nodes_.find(node);
  if (it == nodes_.end()) return finishStatus(kNodeNotAdded);
  PdoDirection dir;
  if (commIndex >= kRpdoCommBase && commIndex < kRpdoCommBase + kMaxPdosPerDirection) {
    dir = PdoDirection::kReceive;
  } else if (commIndex >= kTpdoCommBase && commIndex < kTpdoCommBase + kMaxPdosPerDirection) {
    dir = PdoDirection::kTransmit;
  } else {
    return finishStatus(kBadParameter);
  }
  if (!validCobId(cobId)) return finishStatus(kBadParameter);
  if (it->second.findByCommIndex(commIndex) != nullptr) return finishStatus(kPdoSlotInUse);
  if (cobIdTaken(node, cobId, nullptr)) return finishStatus(kCobIdInUse);
  installAt(node, dir, cobId, commIndex, [this](std::uint8_t s) { finishStatus(s); });
}

void MasterFirmware::cmdDynamicPdo(const std::vector<std::uint8_t> &f) {
  std::uint8_t node = f[1];
  std::uint16_t cobId = le16(f, 2);
  std::uint8_t direction = f[4];
  std::uint8_t entry = f[5];
  std::uint32_t value = bytes::le32(f, 6);
  auto it = nodes_.find(node);
  if (it == nodes_.end()) return finishStatus(kNodeNotAdded);
  if (direction > 1) return finishStatus(kBadParameter);
  auto dir = static_cast<PdoDirection>(direction);
  PdoInfo *pdo = it->second.findPdo(dir, cobId);
  if (entry == 0) {
    // Entry 0 sets the PDO up under its COB-ID in the first free slot.
    if (pdo != nullptr) return finishStatus(kOk);
    if (!validCobId(cobId)) return finishStatus(kBadParameter);
    if (cobIdTaken(node, cobId, nullptr)) return finishStatus(kCobIdInUse);
    return installAnywhere(node, dir, cobId, 0, [this](std::uint8_t s) { finishStatus(s); });
  }
  if (pdo == nullptr) return finishStatus(kPdoUnknown);
  if (entry > pdo->mapping.size() + 1) return finishStatus(kBadEntry);
  std::vector<std::uint32_t> after = pdo->mapping;
  if (entry <= after.size()) {
    after[entry - 1] = value;
  } else {
    after.push_back(value);
  }
  changeMapping(node, *pdo, std::move(after));
}

void MasterFirmware::cmdRemovePdo(const std::vector<std::uint8_t> &f) {
  std::uint8_t node = f[1];
  std::uint16_t cobId = le16(f, 2);
  std::uint8_t direction = f[4];
  std::uint8_t entry = f[5];
  auto it = nodes_.find(node);
  if (it == nodes_.end()) return finishStatus(kNodeNotAdded);
  if (direction > 1) return finishStatus(kBadParameter);
  auto dir = static_cast<PdoDirection>(direction);
  PdoInfo *pdo = it->second.findPdo(dir, cobId);
  if (pdo == nullptr) return finishStatus(kPdoUnknown);
  std::uint16_t commIndex = pdo->commIndex;
  if (entry == 0) {
    return sdoWrite32(
        node, commIndex, kPdoCobIdSub, cobId | kPdoInvalid, [=, this](std::uint8_t s) {
          if (s == kOk) {
            if (auto n = nodes_.find(node); n != nodes_.end()) {
              std::erase_if(n->second.pdos(dir),
                            [commIndex](const PdoInfo &p) { return p.commIndex == commIndex; });
              reindex();
            }
          }
          finishStatus(s);
        });
  }
  if (entry > pdo->mapping.size()) return finishStatus(kBadEntry);
  std::vector<std::uint32_t> after = pdo->mapping;
  after.erase(after.begin() + (entry - 1));
  changeMapping(node, *pdo, std::move(after));
}

void MasterFirmware::changeMapping(std::uint8_t node, const PdoInfo &pdo,
                                   std::vector<std::uint32_t> after) {
  std::vector<std::uint32_t> before = pdo.mapping;
  std::uint16_t commIndex = pdo.commIndex;
  std::uint16_t mappingIndex = pdo.mappingIndex();
  withPdoInvalid(
      node, commIndex, pdo.cobId,
      [=, this](StatusDone changed) {
        writeMapping(node, mappingIndex, after, [=, this](std::uint8_t s) {
          if (s == kOk) return changed(kOk);
          // Refused (object not mappable, too long): put the old mapping back.
          writeMapping(node, mappingIndex, before, [=](std::uint8_t) { changed(s); });
        });
      },
      [=, this](std::uint8_t s) {
        if (s == kOk) {
          if (auto n = nodes_.find(node); n != nodes_.end()) {
            if (PdoInfo *p = n->second.findByCommIndex(commIndex)) p->mapping = after;
          }
        }
        finishStatus(s);
      });
}

void MasterFirmware::cmdPdoTxType(const std::vector<std::uint8_t> &f) {
  std::uint8_t node = f[1];
  std::uint16_t cobId = le16(f, 2);
  std::uint8_t type = f[4];
  auto it = nodes_.find(node);
  if (it == nodes_.end()) return finishStatus(kNodeNotAdded);
  PdoInfo *pdo = it->second.findPdo(cobId);
  if (pdo == nullptr) return finishStatus(kPdoUnknown);
  std::uint16_t commIndex = pdo->commIndex;
  withPdoInvalid(
      node, commIndex, cobId,
      [=, this](StatusDone changed) { sdoWrite8(node, commIndex, kPdoTxTypeSub, type, changed); },
      [=, this](std::uint8_t s) {
        if (s == kOk) {
          if (auto n = nodes_.find(node); n != nodes_.end()) {
            if (PdoInfo *p = n->second.findByCommIndex(commIndex)) p->txType = type;
          }
        }
        finishStatus(s);
      });
}

void MasterFirmware::cmdPdoCommIndex(const std::vector<std::uint8_t> &f) {
  std::uint8_t node = f[1];
  std::uint16_t cobId = le16(f, 2);
  auto it = nodes_.find(node);
  if (it == nodes_.end()) return finishStatus(kNodeNotAdded);
  PdoInfo *pdo = it->second.findPdo(cobId);
  if (pdo == nullptr) return finishStatus(kPdoUnknown);
  Reply r;
  bytes::putLe16(r, pdo->commIndex);
  finish(r);
}

void MasterFirmware::cmdChangePdoCobId(const std::vector<std::uint8_t> &f) {
  std::uint8_t node = f[1];
  std::uint16_t oldCobId = le16(f, 2);
  std::uint16_t newCobId = le16(f, 4);
  auto it = nodes_.find(node);
  if (it == nodes_.end()) return finishStatus(kNodeNotAdded);
  PdoInfo *pdo = it->second.findPdo(oldCobId);
  if (pdo == nullptr) return finishStatus(kPdoUnknown);
  if (newCobId == oldCobId) return finishStatus(kOk);
  if (!validCobId(newCobId)) return finishStatus(kBadParameter);
  if (cobIdTaken(node, newCobId, pdo)) return finishStatus(kCobIdInUse);
  std::uint16_t commIndex = pdo->commIndex;
  auto update = [=, this](std::uint8_t s) {
    if (s == kOk) {
      if (auto n = nodes_.find(node); n != nodes_.end()) {
        if (PdoInfo *p = n->second.findByCommIndex(commIndex)) p->cobId = newCobId;
        reindex();
      }
    }
    finishStatus(s);
  };
  // Invalid under the old COB-ID, the new COB-ID while invalid, then valid.
  sdoWrite32(node, commIndex, kPdoCobIdSub, oldCobId | kPdoInvalid, [=, this](std::uint8_t s) {
    if (s != kOk) return finishStatus(s);
    sdoWrite32(node, commIndex, kPdoCobIdSub, newCobId | kPdoInvalid, [=, this](std::uint8_t s) {
      if (s != kOk) {
        return sdoWrite32(node, commIndex, kPdoCobIdSub, oldCobId,
                          [=, this](std::uint8_t) { finishStatus(s); });
      }
      sdoWrite32(node, commIndex, kPdoCobIdSub, newCobId, [=, this](std::uint8_t s) {
        if (s == kOk) return update(s);
        // Refused when made valid: the old COB-ID goes back, valid, so the PDO
        // keeps working as the table still describes it.
        sdoWrite32(node, commIndex, kPdoCobIdSub, oldCobId | kPdoInvalid, [=, this](std::uint8_t) {
          sdoWrite32(node, commIndex, kPdoCobIdSub, oldCobId,
                     [=, this](std::uint8_t) { finishStatus(s); });
        });
      });
    });
  });
}

void MasterFirmware::cmdPdoWrite(const std::vector<std::uint8_t> &f) {
  if (f.size() < 5) return finishStatus(kBadLength);
  std::uint16_t cobId = le16(f, 1);
  std::uint8_t mode = f[3];
  std::uint8_t length = f[4];
  if (length > 8 || f.size() != 5u + length) return finishStatus(kBadLength);
  // Mode 0 sends the PDO once; no other mode is defined.
  if (mode != 0 || cobId > kCobIdMask) return finishStatus(kBadParameter);
  CanFrame frame;
  frame.id = cobId;
  frame.dlc = length;
  std::copy(f.begin() + 5, f.end(), frame.data.begin());
  if (!send(frame)) return finishStatus(kTransmitFailed);
  for (auto &[id, n] : nodes_) {
    if (PdoInfo *p = n.findPdo(PdoDirection::kReceive, cobId)) {
      p->lastData = frame.data;
      p->lastLength = length;
    }
  }
  finishStatus(kOk);
}

void MasterFirmware::cmdPdoRemote(const std::vector<std::uint8_t> &f) {
  std::uint16_t cobId = le16(f, 1);
  if (cobId > kCobIdMask) return finishStatus(kBadParameter);
  std::uint8_t dlc = 0;
  for (auto &[id, n] : nodes_) {
    if (PdoInfo *p = n.findPdo(PdoDirection::kTransmit, cobId)) dlc = p->dataLength();
  }
  if (!send(can::makeRemoteFrame(cobId, dlc))) return finishStatus(kTransmitFailed);
  // The answer (or the time-out in process()) finishes the command.
  remoteCobId_ = cobId;
  remoteDeadline_ = now_ + timeouts_.remoteReply;
}

}  // namespace hvx::firmware
