// SYNC producer: single SYNC messages and up to eight cyclic ones, each with
// its own COB-ID and period.
//
// Thread contract: loop thread only; time is passed in.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "can/can_frame.h"
#include "canopen/cob_ids.h"

namespace hvx::firmware {

using can::CanFrame;
using can::Micros;

class SyncProducer {
 public:
  static constexpr std::size_t kMaxCyclic = 8;
  using Send = std::function<bool(const CanFrame &)>;

  struct Cyclic {
    std::uint16_t cobId;
    std::uint32_t period;  // 0.1 ms units
    Micros next;
  };

  explicit SyncProducer(Send send) : send_(std::move(send)) {}

  // Period 0: one SYNC now, and the end of a cyclic SYNC on that COB-ID.
  // Otherwise starts (or re-times) a cyclic SYNC. Returns false when the frame
  // was refused or eight cyclic SYNCs run already.
  bool request(std::uint16_t cobId, std::uint32_t period, Micros now);
  void clear() { cyclic_.clear(); }
  const std::vector<Cyclic> &cyclic() const { return cyclic_; }

  Micros process(Micros now);

 private:
  bool sendSync(std::uint16_t cobId) {
    return send_(can::makeFrame(cobId & canopen::kCobIdMask, {}));
  }

  Send send_;
  std::vector<Cyclic> cyclic_;
};

}  // namespace hvx::firmware
