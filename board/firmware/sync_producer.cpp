/*
 * Keeps up to kMaxCyclic cyclic SYNC entries, one per COB-ID; request adds, re-times or removes
 * them, and process sends the due ones and returns the earliest next time.
 */
#include "firmware/sync_producer.h"

#include <algorithm>

namespace hvx::firmware {

bool SyncProducer::request(std::uint16_t cobId, std::uint32_t period, Micros now) {
  auto it = std::find_if(cyclic_.begin(), cyclic_.end(),
                         [cobId](const Cyclic &c) { return c.cobId == cobId; });
  if (period == 0) {
    if (it != cyclic_.end()) cyclic_.erase(it);
    return sendSync(cobId);
  }
  if (it != cyclic_.end()) {
    it->period = period;
    it->next = now;
    return true;
  }
  if (cyclic_.size() >= kMaxCyclic) return false;
  cyclic_.push_back({cobId, period, now});
  return true;
}

Micros SyncProducer::process(Micros now) {
  Micros next = can::kNever;
  for (auto &c : cyclic_) {
    if (now >= c.next) {
      sendSync(c.cobId);
      Micros period = static_cast<Micros>(c.period) * 100;
      // Keeps the cycle phase, but a late run moves the next SYNC at least half a period ahead:
      // with a period of 1000, next 0 and now 5000, next becomes 5500.
      c.next = std::max(c.next + period, now + period / 2);
    }
    next = std::min(next, c.next);
  }
  return next;
}

}  // namespace hvx::firmware
