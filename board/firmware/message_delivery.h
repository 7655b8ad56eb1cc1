// Hands received PDOs, EMCY messages and remote-request replies to the host
// through the dual-port memory areas and the interrupt line.
//
// Received PDOs go into PDO blocks 1 and 2 in turn, up to 100 records each.
// A block is not written again before the host's handler has taken it; what
// arrives meanwhile waits here and goes into the next free block in one go.
// The single EMCY slot and the remote-reply slot work the same way.
//
// On a busy bus PDOs are gathered, as a board's interrupt moderation does:
// at most one block of at most kPdosPerGather records goes out per
// kPdoGatherTime, so the host takes one interrupt per millisecond instead of
// one per frame. PDOs that arrive all at once (a bus catching up after its
// thread waited for a core) reach the host at four times the rate a
// 1000 kbit/s bus carries, not all at once: a host that misses a few of its
// millisecond polls still finds room in its ring of 255. A PDO on a quiet
// bus goes out at once; a remote-request reply first hands out the PDOs
// received before it. The records keep their time stamps.
//
// Thread contract: loop thread only.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "can/can_frame.h"
#include "commands/records.h"
#include "firmware/firmware_host.h"

namespace hvx::firmware {

// Records as they go into dual-port memory (layouts in commands/records.h).
using PdoRecord = std::array<std::uint8_t, records::kPdoRecordSize>;
using EmcyRecord = std::array<std::uint8_t, records::kEmcyRecordSize>;

PdoRecord makePdoRecord(std::uint16_t cobId, std::uint8_t length, const std::uint8_t *data,
                        std::uint64_t timeStamp);
EmcyRecord makeEmcyRecord(std::uint8_t node, std::uint16_t cobId, const std::uint8_t *data8);

class MessageDelivery {
 public:
  // Records waiting beyond this are dropped, oldest first.
  static constexpr std::size_t kMaxQueuedPdos = 8192;
  static constexpr std::size_t kMaxQueuedEmcys = 64;

  static constexpr can::Micros kPdoGatherTime = 1000;
  static constexpr std::size_t kPdosPerGather = 32;

  explicit MessageDelivery(FirmwareHost &host) : host_(host) {}

  // A received PDO at `now`.
  void pushPdo(const PdoRecord &record, can::Micros now);
  void pushEmcy(const EmcyRecord &record);
  void pushRemoteReply(const PdoRecord &record, can::Micros now);
  // The host's handler has taken the area of this message type.
  void taken(std::uint8_t messageType, can::Micros now);
  // Hands out gathered PDOs whose time has come; returns when the next
  // gathered ones are due (kNever when none wait for time).
  can::Micros process(can::Micros now);
  // Drops waiting records (master start); areas handed out stay handed out.
  void clearQueues();

  std::uint64_t droppedPdos() const { return droppedPdos_; }

 private:
  // `force`: hand out what the free blocks take, gathering time or not.
  void flushPdos(can::Micros now, bool force = false);
  void flushEmcy();
  void flushRemote();

  FirmwareHost &host_;
  std::deque<PdoRecord> pdos_;
  std::deque<EmcyRecord> emcys_;
  std::optional<PdoRecord> remote_;
  std::array<bool, 2> blockBusy_{};
  int nextBlock_ = 0;
  can::Micros lastPdoBlockAt_ = -kPdoGatherTime;
  bool emcyBusy_ = false;
  bool remoteBusy_ = false;
  std::uint64_t droppedPdos_ = 0;
};

}  // namespace hvx::firmware
