/*
 * Installs a new PDO on a slave; at() fixes the slot, and anywhere() searches from slot 0,
 * skipping the communication indices in taken_. onResult() dispatches on state_: the COB-ID read
 * decides whether the slot is free, and then the PDO is invalidated under its new identifier. Its
 * transmission type and mapping entries are then read into pdo_, and it is made valid only when
 * something is mapped. commit() inserts pdo_ into the node's list in communication index order.
 */
#include "firmware/pdo/install_pdo.h"

#include <algorithm>

#include "canopen/cob_ids.h"
#include "canopen/objects.h"
#include "canopen/pdo.h"
#include "core/byte_order.h"

namespace hvx::firmware::procedures {

using namespace ::hvx::canopen;

namespace {

std::uint16_t firstCommIndex(PdoDirection direction) {
  return direction == PdoDirection::kReceive ? kRpdoCommunication : kTpdoCommunication;
}

}  // namespace

InstallPdo::InstallPdo(std::uint8_t node, PdoDirection direction, std::uint16_t cobId, bool search)
    : PdoProcedure(node), search_(search) {
  pdo_.direction = direction;
  pdo_.cobId = cobId;
}

std::unique_ptr<InstallPdo> InstallPdo::at(std::uint8_t node, PdoDirection direction,
                                           std::uint16_t cobId, std::uint16_t commIndex) {
  std::unique_ptr<InstallPdo> p(new InstallPdo(node, direction, cobId, false));
  // For example, a receive PDO at the receive base index + 3 gives number_ 3, which readSlot()
  // turns back into the same index.
  p->number_ = static_cast<std::uint16_t>(commIndex - firstCommIndex(direction));
  return p;
}

std::unique_ptr<InstallPdo> InstallPdo::anywhere(std::uint8_t node, PdoDirection direction,
                                                 std::uint16_t cobId, const NodeInfo &known) {
  std::unique_ptr<InstallPdo> p(new InstallPdo(node, direction, cobId, true));
  for (const PdoInfo &info : (direction == PdoDirection::kReceive ? known.rx : known.tx))
    p->taken_.push_back(info.commIndex);
  return p;
}

bool InstallPdo::inTable(std::uint16_t number) const {
  const auto commIndex = static_cast<std::uint16_t>(firstCommIndex(pdo_.direction) + number);
  return std::find(taken_.begin(), taken_.end(), commIndex) != taken_.end();
}

void InstallPdo::start() {
  // A search skips slot 0 when the table already holds it; a fixed slot is always read.
  if (search_ && inTable(number_)) return nextSlot();
  readSlot();
}

void InstallPdo::readSlot() {
  pdo_.commIndex = static_cast<std::uint16_t>(firstCommIndex(pdo_.direction) + number_);
  state_ = State::kReadCobId;
  read(pdo_.commIndex, kPdoCobIdSub);
}

void InstallPdo::nextSlot() {
  do {
    // Running past kMaxPdosPerDirection ends the search with kNoFreePdo; slots the table holds are
    // passed over without an SDO read.
    if (++number_ >= kMaxPdosPerDirection) return finish(kNoFreePdo);
  } while (inTable(number_));
  readSlot();
}

void InstallPdo::onResult(const SdoResult &result, std::uint8_t status) {
  switch (state_) {
    case State::kReadCobId:
      return onCobIdRead(result, status);
    case State::kInvalidate:
      if (status != kOk) return finish(status);
      state_ = State::kReadTxType;
      return read(pdo_.commIndex, kPdoTransmissionTypeSub);
    case State::kReadTxType:
      // Not every slave has it readable; the PDO works without knowing it.
      if (status == kOk && !result.data.empty()) pdo_.txType = result.data[0];
      state_ = State::kReadMappingCount;
      return read(pdo_.mappingIndex(), kSubCount);
    case State::kReadMappingCount:
      // A slave without a mapping object for this PDO has nothing mapped.
      if (result.outcome == SdoResult::Outcome::kAborted) return readNextEntryOrValidate();
      if (status != kOk) return finish(status);
      // The count is capped at pdo::kMaxMappingCount, so a slave reporting more has only that many
      // entries read; an empty answer means no entries.
      mappingCount_ =
          result.data.empty() ? 0 : std::min<std::uint8_t>(result.data[0], pdo::kMaxMappingCount);
      return readNextEntryOrValidate();
    case State::kReadMappingEntry:
      if (status != kOk) return finish(status);
      // Each read asked for sub-index mapping.size()+1, so entry n lands at position n-1.
      pdo_.mapping.push_back(bytes::leValue(result.data));
      return readNextEntryOrValidate();
    case State::kValidate:
      return finish(status);
  }
}

void InstallPdo::onCobIdRead(const SdoResult &result, std::uint8_t status) {
  if (search_) {
    // The first slot the slave does not have ends the search.
    if (result.outcome == SdoResult::Outcome::kAborted) return finish(kNoFreePdo);
    if (status != kOk) return finish(status);
    // A valid COB-ID means the slave uses this slot, so the search moves on.
    if ((bytes::leValue(result.data) & kCobIdInvalid) == 0) return nextSlot();
  } else {
    if (status != kOk) return finish(status);
    if ((bytes::leValue(result.data) & kCobIdInvalid) == 0) return finish(kPdoSlotInUse);
  }
  // The bits 29-30 read here are reused in both later writes of sub-index 1.
  pdo_.deviceBits = bytes::leValue(result.data) & kCobIdDeviceBits;
  state_ = State::kInvalidate;
  write32(pdo_.commIndex, kPdoCobIdSub, cobIdValue(pdo_.cobId, *pdo_.deviceBits, false));
}

void InstallPdo::readNextEntryOrValidate() {
  if (pdo_.mapping.size() < mappingCount_) {
    state_ = State::kReadMappingEntry;
    return read(pdo_.mappingIndex(), static_cast<std::uint8_t>(pdo_.mapping.size() + 1));
  }
  pdo_.valid = !pdo_.mapping.empty();
  if (!pdo_.valid) return finish(kOk);
  state_ = State::kValidate;
  write32(pdo_.commIndex, kPdoCobIdSub, cobIdValue(pdo_.cobId, *pdo_.deviceBits, true));
}

std::uint8_t InstallPdo::commit(NodeTable &nodes) {
  auto it = nodes.find(node());
  if (it == nodes.end()) return kNodeNotAdded;
  auto &list = it->second.pdos(pdo_.direction);
  auto pos = std::find_if(list.begin(), list.end(),
                          [&](const PdoInfo &p) { return p.commIndex > pdo_.commIndex; });
  list.insert(pos, pdo_);
  return kOk;
}

}  // namespace hvx::firmware::procedures
