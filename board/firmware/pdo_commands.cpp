// PDO commands: install, dynamic mapping, removal, transmission type and
// COB-ID change, each checked against the node table here and then carried
// out on the slave by a PDO procedure (firmware/pdo/); the communication
// index query, PDO write and remote request.
#include <algorithm>
#include <memory>

#include "canopen/cob_ids.h"
#include "canopen/objects.h"
#include "canopen/pdo.h"
#include "commands/requests.h"
#include "core/byte_order.h"
#include "firmware/master_firmware.h"
#include "firmware/pdo/change_cob_id.h"
#include "firmware/pdo/change_mapping.h"
#include "firmware/pdo/change_tx_type.h"
#include "firmware/pdo/install_pdo.h"
#include "firmware/pdo/remove_pdo.h"

namespace hvx::firmware {

using namespace ::hvx::canopen;

namespace {

// ---- checks ----

bool validCobId(std::uint16_t cobId) {
  return cobId != 0 && cobId <= kCobIdMask;
}

// For a PDO the slave holds invalid, which it does not judge: an identifier
// CiA 301 keeps for NMT, SDO and error control is refused by the master.
bool usableWhileInvalid(std::uint16_t cobId) {
  return validCobId(cobId) && !isRestrictedCanId(cobId);
}

std::optional<PdoDirection> directionOf(std::uint8_t direction) {
  if (direction > static_cast<std::uint8_t>(PdoDirection::kTransmit)) return std::nullopt;
  return static_cast<PdoDirection>(direction);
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

// ---- running a procedure ----

void MasterFirmware::runPdoProcedure(std::unique_ptr<procedures::PdoProcedure> procedure) {
  pdoProcedure_ = std::move(procedure);
  pdoProcedure_->start();
  pdoStep();
}

void MasterFirmware::pdoStep() {
  if (pdoProcedure_->finished()) {
    // The one way a PDO command ends: the table learns what succeeded, the
    // host gets the status.
    std::unique_ptr<procedures::PdoProcedure> done = std::move(pdoProcedure_);
    std::uint8_t status = done->status();
    if (status == kOk) {
      status = done->commit(nodes_);
      reindex();
    }
    return finishStatus(status);
  }
  const procedures::SdoRequest &r = pdoProcedure_->request();
  auto next = [this](const SdoResult &result) {
    if (!pdoProcedure_) return;  // dropped by a master reset
    pdoProcedure_->onResult(result, statusOf(result));
    pdoStep();
  };
  if (r.upload) return sdoUpload(r.node, r.index, r.subIndex, next);
  sdoDownload(r.node, r.index, r.subIndex, r.data, next);
}

// ---- the commands ----

void MasterFirmware::cmdInstallPdo(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::InstallPdoRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const commands::InstallPdoRequest &c = *request;
  auto it = nodes_.find(c.node);
  if (it == nodes_.end()) return finishStatus(kNodeNotAdded);
  PdoDirection dir;
  if (isRpdoCommunication(c.commIndex)) {
    dir = PdoDirection::kReceive;
  } else if (isTpdoCommunication(c.commIndex)) {
    dir = PdoDirection::kTransmit;
  } else {
    return finishStatus(kBadParameter);
  }
  // A new PDO may stay invalid (nothing mapped), so the identifier is checked here.
  if (!usableWhileInvalid(c.cobId)) return finishStatus(kBadParameter);
  if (it->second.findByCommIndex(c.commIndex) != nullptr) return finishStatus(kPdoSlotInUse);
  if (cobIdTaken(c.node, c.cobId, nullptr)) return finishStatus(kCobIdInUse);
  runPdoProcedure(procedures::InstallPdo::at(c.node, dir, c.cobId, c.commIndex));
}

void MasterFirmware::cmdDynamicPdo(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::DynamicPdoRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const commands::DynamicPdoRequest &c = *request;
  auto it = nodes_.find(c.node);
  if (it == nodes_.end()) return finishStatus(kNodeNotAdded);
  const std::optional<PdoDirection> dir = directionOf(c.direction);
  if (!dir) return finishStatus(kBadParameter);
  PdoInfo *pdo = it->second.findPdo(*dir, c.cobId);
  if (c.entry == 0) {
    // Entry 0 sets the PDO up under its COB-ID in the first free slot.
    if (pdo != nullptr) return finishStatus(kOk);
    if (!usableWhileInvalid(c.cobId)) return finishStatus(kBadParameter);
    if (cobIdTaken(c.node, c.cobId, nullptr)) return finishStatus(kCobIdInUse);
    return runPdoProcedure(procedures::InstallPdo::anywhere(c.node, *dir, c.cobId, it->second));
  }
  if (pdo == nullptr) return finishStatus(kPdoUnknown);
  if (c.entry > pdo->mapping.size() + 1) return finishStatus(kBadEntry);
  std::vector<std::uint32_t> after = pdo->mapping;
  if (c.entry <= after.size()) {
    after[c.entry - 1] = c.mapping;
  } else {
    after.push_back(c.mapping);
  }
  runPdoProcedure(std::make_unique<procedures::ChangeMapping>(c.node, *pdo, std::move(after)));
}

void MasterFirmware::cmdRemovePdo(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::RemovePdoRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const commands::RemovePdoRequest &c = *request;
  auto it = nodes_.find(c.node);
  if (it == nodes_.end()) return finishStatus(kNodeNotAdded);
  const std::optional<PdoDirection> dir = directionOf(c.direction);
  if (!dir) return finishStatus(kBadParameter);
  PdoInfo *pdo = it->second.findPdo(*dir, c.cobId);
  if (pdo == nullptr) return finishStatus(kPdoUnknown);
  if (c.entry == 0) return runPdoProcedure(std::make_unique<procedures::RemovePdo>(c.node, *pdo));
  if (c.entry > pdo->mapping.size()) return finishStatus(kBadEntry);
  std::vector<std::uint32_t> after = pdo->mapping;
  after.erase(after.begin() + (c.entry - 1));
  runPdoProcedure(std::make_unique<procedures::ChangeMapping>(c.node, *pdo, std::move(after)));
}

void MasterFirmware::cmdPdoTxType(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::PdoTxTypeRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const commands::PdoTxTypeRequest &c = *request;
  auto it = nodes_.find(c.node);
  if (it == nodes_.end()) return finishStatus(kNodeNotAdded);
  PdoInfo *pdo = it->second.findPdo(c.cobId);
  if (pdo == nullptr) return finishStatus(kPdoUnknown);
  runPdoProcedure(std::make_unique<procedures::ChangeTxType>(c.node, *pdo, c.transmissionType));
}

void MasterFirmware::cmdPdoCommIndex(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::PdoCommIndexRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const commands::PdoCommIndexRequest &c = *request;
  auto it = nodes_.find(c.node);
  if (it == nodes_.end()) return finishStatus(kNodeNotAdded);
  PdoInfo *pdo = it->second.findPdo(c.cobId);
  if (pdo == nullptr) return finishStatus(kPdoUnknown);
  Reply r;
  bytes::putLe16(r, pdo->commIndex);
  finish(r);
}

void MasterFirmware::cmdChangePdoCobId(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::ChangePdoCobIdRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const commands::ChangePdoCobIdRequest &c = *request;
  auto it = nodes_.find(c.node);
  if (it == nodes_.end()) return finishStatus(kNodeNotAdded);
  PdoInfo *pdo = it->second.findPdo(c.oldCobId);
  if (pdo == nullptr) return finishStatus(kPdoUnknown);
  if (c.newCobId == c.oldCobId) return finishStatus(kOk);
  if (!validCobId(c.newCobId)) return finishStatus(kBadParameter);
  // A valid PDO's new identifier is judged by the slave when it is made valid.
  if (!pdo->valid && !usableWhileInvalid(c.newCobId)) return finishStatus(kBadParameter);
  if (cobIdTaken(c.node, c.newCobId, pdo)) return finishStatus(kCobIdInUse);
  runPdoProcedure(std::make_unique<procedures::ChangeCobId>(c.node, *pdo, c.newCobId));
}

void MasterFirmware::cmdPdoWrite(const std::vector<std::uint8_t> &f) {
  const auto c = commands::decode<commands::PdoWriteRequest>(f);
  // `length` says how many data bytes follow, at most one CAN frame's.
  if (!c || c->length > pdo::kMaxBytes || c->data.size != c->length)
    return finishStatus(kBadLength);
  // Mode 0 sends the PDO once; no other mode is defined.
  if (c->mode != 0 || c->cobId > kCobIdMask) return finishStatus(kBadParameter);
  CanFrame frame;
  frame.id = c->cobId;
  frame.dlc = c->length;
  std::copy_n(c->data.data, c->length, frame.data.begin());
  if (!send(frame)) return finishStatus(kTransmitFailed);
  for (auto &[id, n] : nodes_) {
    if (PdoInfo *p = n.findPdo(PdoDirection::kReceive, c->cobId)) {
      p->lastData = frame.data;
      p->lastLength = c->length;
    }
  }
  finishStatus(kOk);
}

void MasterFirmware::cmdPdoRemote(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::PdoRemoteRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const commands::PdoRemoteRequest &c = *request;
  if (c.cobId > kCobIdMask) return finishStatus(kBadParameter);
  std::uint8_t dlc = 0;
  for (auto &[id, n] : nodes_) {
    if (PdoInfo *p = n.findPdo(PdoDirection::kTransmit, c.cobId)) dlc = p->dataLength();
  }
  if (!send(can::makeRemoteFrame(c.cobId, dlc))) return finishStatus(kTransmitFailed);
  // The answer (or the time-out in process()) finishes the command.
  remoteCobId_ = c.cobId;
  remoteDeadline_ = now_ + timeouts_.remoteReply;
}

}  // namespace hvx::firmware
