/*
 * Builds dual-port memory records from received frames and hands them to the host, writing an area
 * only while the host's handler does not hold it. Each push queues its record and tries a flush,
 * taken() frees an area and flushes again, and process() is the timed hook for PDOs held back by
 * gathering. PDOs alternate between two blocks through nextBlock_ and blockBusy_, and
 * lastPdoBlockAt_ paces the ordinary flushes. EMCY records and the remote reply each have one area
 * and one busy flag.
 */
#include "firmware/message_delivery.h"

#include <algorithm>
#include <vector>

#include "TERNOX.h"

namespace hvx::firmware {

PdoRecord makePdoRecord(std::uint16_t cobId, std::uint8_t length, const std::uint8_t *data,
                        std::uint64_t timeStamp) {
  records::PdoRecord fields;
  fields.cobId = cobId;
  // A longer length is cut to kPdoDataMax, so copy_n never writes past the record's data array.
  fields.length = std::min<std::uint8_t>(length, records::kPdoDataMax);
  std::copy_n(data, fields.length, fields.data.begin());
  fields.timeStamp = timeStamp;
  PdoRecord r{};
  records::writePdoRecord(fields, r.data());
  return r;
}

EmcyRecord makeEmcyRecord(std::uint8_t node, std::uint16_t cobId, const std::uint8_t *data8) {
  records::EmcyRecord fields;
  fields.node = node;
  fields.cobId = cobId;
  // Always copies fields.data.size() bytes, so data8 must hold that many.
  std::copy_n(data8, fields.data.size(), fields.data.begin());
  EmcyRecord r{};
  records::writeEmcyRecord(fields, r.data());
  return r;
}

void MessageDelivery::pushPdo(const PdoRecord &record, can::Micros now) {
  // A full queue drops its oldest record and counts it in droppedPdos_.
  if (pdos_.size() >= kMaxQueuedPdos) {
    pdos_.pop_front();
    ++droppedPdos_;
  }
  pdos_.push_back(record);
  flushPdos(now);
}

void MessageDelivery::pushEmcy(const EmcyRecord &record) {
  // Unlike PDOs, a dropped EMCY record is not counted.
  if (emcys_.size() >= kMaxQueuedEmcys) emcys_.pop_front();
  emcys_.push_back(record);
  flushEmcy();
}

void MessageDelivery::pushRemoteReply(const PdoRecord &record, can::Micros now) {
  // The PDOs received before the reply reach the host before it.
  flushPdos(now, true);
  // Replaces any reply that is still waiting for its area.
  remote_ = record;
  flushRemote();
}

void MessageDelivery::taken(std::uint8_t messageType, can::Micros now) {
  switch (messageType) {
    case TERNOX_MSG_PDO_BLOCK1:
      blockBusy_[0] = false;
      flushPdos(now);
      break;
    case TERNOX_MSG_PDO_BLOCK2:
      blockBusy_[1] = false;
      flushPdos(now);
      break;
    case TERNOX_MSG_EMCY:
      emcyBusy_ = false;
      flushEmcy();
      break;
    case TERNOX_MSG_REMOTE_REPLY:
      remoteBusy_ = false;
      flushRemote();
      break;
    default:
      break;
  }
}

void MessageDelivery::clearQueues() {
  pdos_.clear();
  emcys_.clear();
  remote_.reset();
}

can::Micros MessageDelivery::process(can::Micros now) {
  flushPdos(now);
  // kNever also when the next block is held, since only taken() frees it; otherwise, e.g. last
  // block at 5000, the next is due at 6000.
  if (pdos_.empty() || blockBusy_[nextBlock_]) return can::kNever;
  return lastPdoBlockAt_ + kPdoGatherTime;
}

void MessageDelivery::flushPdos(can::Micros now, bool force) {
  // Strict alternation: the next block is the other one, and it waits until
  // the handler gave it back.
  while (!pdos_.empty() && !blockBusy_[nextBlock_]) {
    // Outside force, at most one block per gather time: lastPdoBlockAt_ becomes now below, so the
    // loop ends here. lastPdoBlockAt_ starts at -kPdoGatherTime, so a PDO at time 0 goes out at
    // once.
    if (!force && now < lastPdoBlockAt_ + kPdoGatherTime) return;
    // Forced, a block is filled whole and the loop goes on into the other block if that one is
    // free too.
    const std::size_t most = force ? TERNOX_PDO_BLOCK_RECORDS : kPdosPerGather;
    const std::size_t n = std::min(pdos_.size(), most);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(n * TERNOX_PDO_RECORD_SIZE);
    for (std::size_t i = 0; i < n; ++i) {
      bytes.insert(bytes.end(), pdos_.front().begin(), pdos_.front().end());
      pdos_.pop_front();
    }
    bool first = nextBlock_ == 0;
    // Records and count are written before the signal, so the handler finds a complete block.
    host_.writeDpram(first ? TERNOX_DPRAM_PDO_BLOCK1 : TERNOX_DPRAM_PDO_BLOCK2, bytes.data(),
                     bytes.size());
    auto count = static_cast<std::uint8_t>(n);
    host_.writeDpram(first ? TERNOX_DPRAM_PDO_BLOCK1_COUNT : TERNOX_DPRAM_PDO_BLOCK2_COUNT, &count,
                     1);
    blockBusy_[nextBlock_] = true;
    // The next block is always the other one, even if this one is freed first.
    nextBlock_ ^= 1;
    lastPdoBlockAt_ = now;
    host_.signal(first ? TERNOX_MSG_PDO_BLOCK1 : TERNOX_MSG_PDO_BLOCK2);
  }
}

void MessageDelivery::flushEmcy() {
  if (emcyBusy_ || emcys_.empty()) return;
  // One record per signal; the rest wait for taken().
  host_.writeDpram(TERNOX_DPRAM_EMCY, emcys_.front().data(), emcys_.front().size());
  emcys_.pop_front();
  emcyBusy_ = true;
  host_.signal(TERNOX_MSG_EMCY);
}

void MessageDelivery::flushRemote() {
  if (remoteBusy_ || !remote_) return;
  host_.writeDpram(TERNOX_DPRAM_REMOTE_REPLY, remote_->data(), remote_->size());
  remote_.reset();
  remoteBusy_ = true;
  host_.signal(TERNOX_MSG_REMOTE_REPLY);
}

}  // namespace hvx::firmware
