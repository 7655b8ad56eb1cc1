// Command 2, node add: the node must answer; the master then learns its SYNC
// and EMCY COB-IDs and its valid PDOs with their mapping from its object
// dictionary, and starts it.
#include <algorithm>
#include <memory>

#include "core/byte_order.h"
#include "firmware/canopen.h"
#include "firmware/master_firmware.h"

namespace hvx::firmware {

using namespace canopen;

namespace {

std::uint32_t valueOf(const SdoResult &r) {
  return bytes::leValue(r.data);
}

bool answered(const SdoResult &r) {
  return r.outcome == SdoResult::Outcome::kDone || r.outcome == SdoResult::Outcome::kAborted;
}

}  // namespace

void MasterFirmware::cmdAddNode(const std::vector<std::uint8_t> &f) {
  std::uint8_t node = f[1];
  if (!validNodeId(node)) return finishStatus(kBadNode);
  learnNode(node, [this, node](std::uint8_t status, NodeInfo info) {
    if (status != kOk) return finishStatus(status);
    if (!send(can::makeFrame(kNmtCobId, {kNmtStart, node}))) return finishStatus(kTransmitFailed);
    info.nmtState = kStateOperational;
    nodes_[node] = std::move(info);
    reindex();
    finishStatus(kOk);
  });
}

void MasterFirmware::relearnNode(std::uint8_t node) {
  if (!started_ || nodes_.count(node) == 0) return finish({});
  learnNode(node, [this, node](std::uint8_t status, NodeInfo info) {
    auto it = nodes_.find(node);
    // Keep what was known when the node does not answer now; it may be gone again.
    if (status == kOk && it != nodes_.end()) {
      info.nmtState = kStatePreOperational;
      it->second = std::move(info);
      reindex();
    }
    finish({});
  });
}

void MasterFirmware::learnNode(std::uint8_t node, NodeDone done) {
  auto info = std::make_shared<NodeInfo>();
  info->id = node;
  info->emcyCobId = static_cast<std::uint16_t>(kEmcyCobIdBase + node);
  // Device type: any answer, even an abort, shows that the node is there.
  sdoUpload(node, kDeviceType, 0, [this, node, info, done](const SdoResult &r) {
    if (r.outcome == SdoResult::Outcome::kSendFailed) return done(kTransmitFailed, {});
    if (!answered(r)) return done(kNodeNoAnswer, {});
    sdoUpload(node, kSyncCobIdObject, 0, [this, node, info, done](const SdoResult &r) {
      if (!answered(r)) return done(statusOf(r), {});
      if (r.outcome == SdoResult::Outcome::kDone) {
        info->syncCobId = static_cast<std::uint16_t>(valueOf(r) & kCobIdMask);
      }
      sdoUpload(node, kEmcyCobIdObject, 0, [this, node, info, done](const SdoResult &r) {
        if (!answered(r)) return done(statusOf(r), {});
        if (r.outcome == SdoResult::Outcome::kDone) {
          info->emcyCobId = static_cast<std::uint16_t>(valueOf(r) & kCobIdMask);
        }
        learnPdos(node, PdoDirection::kReceive,
                  [this, node, info, done](std::uint8_t s, std::vector<PdoInfo> rx) {
                    if (s != kOk) return done(s, {});
                    info->rx = std::move(rx);
                    learnPdos(node, PdoDirection::kTransmit,
                              [info, done](std::uint8_t s, std::vector<PdoInfo> tx) {
                                if (s != kOk) return done(s, {});
                                info->tx = std::move(tx);
                                done(kOk, *info);
                              });
                  });
      });
    });
  });
}

void MasterFirmware::learnPdos(std::uint8_t node, PdoDirection dir, PdoListDone done) {
  learnPdoFrom(node, dir, 0, std::make_shared<std::vector<PdoInfo>>(), std::move(done));
}

// Walks the communication parameter objects from `number` on until the first
// one the slave does not have, keeping the valid ones.
void MasterFirmware::learnPdoFrom(std::uint8_t node, PdoDirection dir, std::uint16_t number,
                                  std::shared_ptr<std::vector<PdoInfo>> found, PdoListDone done) {
  if (number >= kMaxPdosPerDirection) return done(kOk, std::move(*found));
  std::uint16_t base = dir == PdoDirection::kReceive ? kRpdoCommBase : kTpdoCommBase;
  auto commIndex = static_cast<std::uint16_t>(base + number);
  sdoUpload(node, commIndex, kPdoCobIdSub, [=, this](const SdoResult &r) {
    if (r.outcome == SdoResult::Outcome::kAborted) return done(kOk, std::move(*found));
    if (r.outcome != SdoResult::Outcome::kDone) return done(statusOf(r), {});
    std::uint32_t cob = valueOf(r);
    auto next = static_cast<std::uint16_t>(number + 1);
    if ((cob & kPdoInvalid) != 0) return learnPdoFrom(node, dir, next, found, done);
    auto pdo = std::make_shared<PdoInfo>();
    pdo->direction = dir;
    pdo->commIndex = commIndex;
    pdo->cobId = static_cast<std::uint16_t>(cob & kCobIdMask);
    sdoUpload(node, commIndex, kPdoTxTypeSub, [=, this](const SdoResult &r) {
      if (!answered(r)) return done(statusOf(r), {});
      if (r.outcome == SdoResult::Outcome::kDone && !r.data.empty()) pdo->txType = r.data[0];
      readMapping(node, pdo->mappingIndex(),
                  [=, this](std::uint8_t s, std::vector<std::uint32_t> mapping) {
                    if (s != kOk) return done(s, {});
                    pdo->mapping = std::move(mapping);
                    found->push_back(*pdo);
                    learnPdoFrom(node, dir, next, found, done);
                  });
    });
  });
}

void MasterFirmware::readMapping(std::uint8_t node, std::uint16_t mappingIndex, MappingDone done) {
  sdoUpload(node, mappingIndex, 0, [=, this](const SdoResult &r) {
    if (r.outcome == SdoResult::Outcome::kAborted) return done(kOk, {});
    if (r.outcome != SdoResult::Outcome::kDone) return done(statusOf(r), {});
    std::uint8_t count = r.data.empty() ? 0 : std::min<std::uint8_t>(r.data[0], 64);
    readMappingFrom(node, mappingIndex, 1, count, std::make_shared<std::vector<std::uint32_t>>(),
                    done);
  });
}

void MasterFirmware::readMappingFrom(std::uint8_t node, std::uint16_t mappingIndex,
                                     std::uint8_t sub, std::uint8_t count,
                                     std::shared_ptr<std::vector<std::uint32_t>> mapping,
                                     MappingDone done) {
  if (sub > count) return done(kOk, std::move(*mapping));
  sdoUpload(node, mappingIndex, sub, [=, this](const SdoResult &r) {
    if (r.outcome != SdoResult::Outcome::kDone) {
      return done(
          r.outcome == SdoResult::Outcome::kAborted ? std::uint8_t{kSlaveAborted} : statusOf(r),
          {});
    }
    mapping->push_back(valueOf(r));
    readMappingFrom(node, mappingIndex, static_cast<std::uint8_t>(sub + 1), count, mapping, done);
  });
}

}  // namespace hvx::firmware
