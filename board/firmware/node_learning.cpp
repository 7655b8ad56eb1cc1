/*
 * Reads a node's communication settings with one SDO upload at a time, driven by a step machine.
 * start() resets the state and issues the first request. Each upload's callback calls onAnswer(),
 * which stores the value, picks the next step and calls request() again, until finish() hands the
 * result to Done. Receive PDOs are walked by number first, then transmit PDOs, each up to the
 * first abort or kMaxPdosPerDirection. With one set of state, only one node is learnt at a time.
 */
#include "firmware/node_learning.h"

#include <algorithm>

#include "canopen/cob_ids.h"
#include "canopen/objects.h"
#include "canopen/pdo.h"
#include "core/byte_order.h"
#include "firmware/sdo_status.h"

namespace hvx::firmware {

namespace co = ::hvx::canopen;

namespace {

// The answer's bytes read as a little-endian number.
std::uint32_t valueOf(const SdoResult &r) {
  return bytes::leValue(r.data);
}

// An abort still shows that the node was reached, so it counts as an answer.
bool answered(const SdoResult &r) {
  return r.outcome == SdoResult::Outcome::kDone || r.outcome == SdoResult::Outcome::kAborted;
}

bool done(const SdoResult &r) {
  return r.outcome == SdoResult::Outcome::kDone;
}

std::uint16_t communicationBase(PdoDirection d) {
  return d == PdoDirection::kReceive ? co::kRpdoCommunication : co::kTpdoCommunication;
}

}  // namespace

// The EMCY COB-ID default is set here, so an abort at kEmcyCobId keeps 0x80 + node.
void NodeLearning::start(std::uint8_t node, Done done) {
  done_ = std::move(done);
  info_ = NodeInfo{};
  info_.id = node;
  info_.emcyCobId = static_cast<std::uint16_t>(co::kEmcyBase + node);
  direction_ = PdoDirection::kReceive;
  number_ = 0;
  step_ = Step::kDeviceType;
  request();
}

// An upload still under way later lands in kIdle and is ignored.
void NodeLearning::cancel() {
  step_ = Step::kIdle;
  done_ = nullptr;
}

// The object each step reads.
void NodeLearning::request() {
  // Computed on every request; e.g. receive PDO number 2 gives kRpdoCommunication + 2.
  const std::uint16_t comm = static_cast<std::uint16_t>(communicationBase(direction_) + number_);
  std::uint16_t index = 0;
  std::uint8_t sub = co::kSubValue;
  switch (step_) {
    case Step::kIdle:
      return;
    case Step::kDeviceType:
      index = co::kDeviceType;
      break;
    case Step::kSyncCobId:
      index = co::kSyncCobId;
      break;
    case Step::kEmcyCobId:
      index = co::kEmcyCobId;
      break;
    case Step::kHeartbeatTime:
      index = co::kProducerHeartbeatTime;
      break;
    case Step::kPdoCobId:
      index = comm;
      sub = co::kPdoCobIdSub;
      break;
    case Step::kPdoTxType:
      index = comm;
      sub = co::kPdoTransmissionTypeSub;
      break;
    case Step::kMappingCount:
      index = co::mappingOf(comm);
      sub = co::kSubCount;
      break;
    case Step::kMappingEntry:
      index = co::mappingOf(comm);
      sub = mappingSub_;
      break;
  }
  // The callback captures this, so the object must outlive any pending upload.
  upload_(info_.id, index, sub, [this](const SdoResult &r) { onAnswer(r); });
}

// What each answer means and which step follows it.
void NodeLearning::onAnswer(const SdoResult &r) {
  switch (step_) {
    case Step::kIdle:
      return;
    case Step::kDeviceType:
      // Only this first step tells a failed send from a missing answer; later steps map both
      // through statusOfSdo.
      if (r.outcome == SdoResult::Outcome::kSendFailed) return finish(kTransmitFailed);
      if (!answered(r)) return finish(kNodeNoAnswer);
      step_ = Step::kSyncCobId;
      break;
    case Step::kSyncCobId:
      if (!answered(r)) return finish(statusOfSdo(r));
      if (done(r)) info_.syncCobId = static_cast<std::uint16_t>(valueOf(r) & co::kCobIdMask);
      step_ = Step::kEmcyCobId;
      break;
    case Step::kEmcyCobId:
      if (!answered(r)) return finish(statusOfSdo(r));
      if (done(r)) info_.emcyCobId = static_cast<std::uint16_t>(valueOf(r) & co::kCobIdMask);
      step_ = Step::kHeartbeatTime;
      break;
    case Step::kHeartbeatTime:
      if (!answered(r)) return finish(statusOfSdo(r));
      if (done(r)) info_.heartbeatMs = static_cast<std::uint16_t>(valueOf(r));
      step_ = Step::kPdoCobId;
      break;
    case Step::kPdoCobId: {
      // After the break, request() asks for transmit PDO 0's COB-ID.
      if (r.outcome == SdoResult::Outcome::kAborted) {
        // The first object the node does not have ends the direction.
        if (direction_ == PdoDirection::kTransmit) return finish(kOk);
        direction_ = PdoDirection::kTransmit;
        number_ = 0;
        break;
      }
      if (!done(r)) return finish(statusOfSdo(r));
      const std::uint32_t cob = valueOf(r);
      // A PDO with the invalid bit set is skipped and not recorded.
      if ((cob & co::kCobIdInvalid) != 0) {
        nextPdo();
        break;
      }
      pdo_ = PdoInfo{};
      pdo_.direction = direction_;
      pdo_.commIndex = static_cast<std::uint16_t>(communicationBase(direction_) + number_);
      pdo_.cobId = static_cast<std::uint16_t>(cob & co::kCobIdMask);
      step_ = Step::kPdoTxType;
      break;
    }
    case Step::kPdoTxType:
      if (!answered(r)) return finish(statusOfSdo(r));
      // An empty answer keeps the default transmission type.
      if (done(r) && !r.data.empty()) pdo_.txType = r.data[0];
      step_ = Step::kMappingCount;
      break;
    case Step::kMappingCount:
      if (r.outcome == SdoResult::Outcome::kAborted) {
        // Zero entries: the check after the switch records the PDO at once, without an entry
        // request.
        mappingCount_ = 0;
      } else if (!done(r)) {
        return finish(statusOfSdo(r));
      } else {
        // The count is capped at kMaxMappingCount, which bounds the entry reads.
        mappingCount_ = r.data.empty() ? 0 : std::min(r.data[0], co::pdo::kMaxMappingCount);
      }
      mappingSub_ = 1;
      step_ = Step::kMappingEntry;
      break;
    case Step::kMappingEntry:
      // Since a count of 0 completes before any entry request, every answer reaching here belongs
      // to sub 1 .. count.
      if (mappingSub_ <= mappingCount_) {
        if (!done(r)) return finish(statusOfSdo(r));
        pdo_.mapping.push_back(valueOf(r));
        ++mappingSub_;
      }
      break;
  }
  // A mapping read in full (or one with no entries) completes its PDO.
  if (step_ == Step::kMappingEntry && mappingSub_ > mappingCount_) {
    info_.pdos(direction_).push_back(pdo_);
    nextPdo();
  }
  if (step_ == Step::kPdoCobId && direction_ == PdoDirection::kTransmit &&
      number_ >= co::kMaxPdosPerDirection) {
    // nextPdo() leaves the transmit side at the maximum, so this check ends the learning.
    return finish(kOk);
  }
  request();
}

void NodeLearning::nextPdo() {
  step_ = Step::kPdoCobId;
  // On the receive side, reaching the maximum moves on to transmit PDO 0.
  if (++number_ < co::kMaxPdosPerDirection) return;
  if (direction_ == PdoDirection::kReceive) {
    direction_ = PdoDirection::kTransmit;
    number_ = 0;
  }
}

void NodeLearning::finish(std::uint8_t status) {
  step_ = Step::kIdle;
  // done_ is moved out and step_ is already idle, so the callback may start a new learning without
  // losing this one.
  Done done = std::move(done_);
  done_ = nullptr;
  if (status == kOk) {
    done(kOk, std::move(info_));
  } else {
    // On failure, whatever was read so far is discarded.
    done(status, NodeInfo{});
  }
}

}  // namespace hvx::firmware
