// Hands received PDOs, EMCY messages and remote-request replies to the host
// through the dual-port memory areas and the interrupt line.
//
// Received PDOs go into PDO blocks 1 and 2 in turn, up to 100 records each.
// A block is not written again before the host's handler has taken it; what
// arrives meanwhile waits here and goes into the next free block in one go.
// The single EMCY slot and the remote-reply slot work the same way.
//
// Thread contract: loop thread only.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "firmware/firmware_host.h"

namespace hvx::firmware {

using PdoRecord = std::array<std::uint8_t, 19>;
using EmcyRecord = std::array<std::uint8_t, 11>;

// Record layouts shared with the host.
PdoRecord makePdoRecord(std::uint16_t cobId, std::uint8_t length, const std::uint8_t *data,
                        std::uint64_t timeStamp);
EmcyRecord makeEmcyRecord(std::uint8_t node, std::uint16_t cobId, const std::uint8_t *data8);

class MessageDelivery {
 public:
  // Records waiting beyond this are dropped, oldest first.
  static constexpr std::size_t kMaxQueuedPdos = 8192;
  static constexpr std::size_t kMaxQueuedEmcys = 64;

  explicit MessageDelivery(FirmwareHost &host) : host_(host) {}

  void pushPdo(const PdoRecord &record);
  void pushEmcy(const EmcyRecord &record);
  void pushRemoteReply(const PdoRecord &record);
  // The host's handler has taken the area of this message type.
  void taken(std::uint8_t messageType);
  // Drops waiting records (master start); areas handed out stay handed out.
  void clearQueues();

  std::uint64_t droppedPdos() const { return droppedPdos_; }

 private:
  void flushPdos();
  void flushEmcy();
  void flushRemote();

  FirmwareHost &host_;
  std::deque<PdoRecord> pdos_;
  std::deque<EmcyRecord> emcys_;
  std::optional<PdoRecord> remote_;
  std::array<bool, 2> blockBusy_{};
  int nextBlock_ = 0;
  bool emcyBusy_ = false;
  bool remoteBusy_ = false;
  std::uint64_t droppedPdos_ = 0;
};

}  // namespace hvx::firmware
