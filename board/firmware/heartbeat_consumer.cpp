#include "firmware/heartbeat_consumer.h"

#include <algorithm>
#include <vector>

#include "canopen/nmt.h"

namespace hvx::firmware {

namespace co = ::hvx::canopen;

namespace {
constexpr Micros kMicrosPerMs = 1000;
}

Micros HeartbeatConsumer::consumerTime(const Producer &p) {
  return p.producerTime * co::kHeartbeatConsumerFactorNum / co::kHeartbeatConsumerFactorDen;
}

void HeartbeatConsumer::watch(std::uint8_t node, std::uint16_t producerMs, Micros now) {
  Producer &p = producers_[node];
  // A node watched again after a boot-up stays lost until its first
  // heartbeat, which reports its return.
  p.lost = p.watched && p.lost;
  p.watched = true;
  if (producerMs != 0) {
    p.producerTime = static_cast<Micros>(producerMs) * kMicrosPerMs;
  } else if (p.timeFromObject) {
    p.producerTime = 0;  // learnt anew from the rate
    p.timedHeard = false;
  }
  p.timeFromObject = producerMs != 0;
  p.last = now;
}

void HeartbeatConsumer::onHeartbeat(std::uint8_t node, std::uint8_t state, Micros now, bool timed) {
  Producer &p = producers_[node];
  if (timed) {
    // Without a producer time from the node's object, its rate sets one; the
    // gap of a loss is not a rate.
    if (!p.timeFromObject && p.timedHeard && !p.lost && now > p.lastTimed)
      p.producerTime = now - p.lastTimed;
    p.timedHeard = true;
    p.lastTimed = now;
  }
  p.heard = true;
  p.last = now;
  p.state = state;
  if (p.lost) {
    p.lost = false;
    if (p.watched) onChange_(node, false);
  }
}

void HeartbeatConsumer::onBootUp(std::uint8_t node, Micros now) {
  auto it = producers_.find(node);
  if (it == producers_.end()) return;
  Producer &p = it->second;
  p.state = co::kStatePreOperational;
  // From a heartbeat producer the boot-up tells the state as a heartbeat would.
  if (p.timeFromObject) p.heard = true;
  if (!p.lost) p.last = now;
}

void HeartbeatConsumer::commanded(std::uint8_t node, std::uint8_t state) {
  for (auto &[id, p] : producers_) {
    if (node == co::kNmtAllNodes || id == node) p.state = state;
  }
}

bool HeartbeatConsumer::producesHeartbeats(std::uint8_t node) const {
  auto it = producers_.find(node);
  return it != producers_.end() && (it->second.heard || it->second.timeFromObject);
}

std::optional<std::uint8_t> HeartbeatConsumer::state(std::uint8_t node) const {
  auto it = producers_.find(node);
  if (it == producers_.end() || !it->second.heard || it->second.lost) return std::nullopt;
  return it->second.state;
}

Micros HeartbeatConsumer::process(Micros now) {
  Micros next = can::kNever;
  std::vector<std::uint8_t> lost;
  for (auto &[node, p] : producers_) {
    if (!p.watched || p.lost || p.producerTime == 0) continue;
    const Micros deadline = p.last + consumerTime(p);
    if (now > deadline) {
      p.lost = true;
      lost.push_back(node);
    } else {
      next = std::min(next, deadline + 1);
    }
  }
  for (std::uint8_t node : lost)
    onChange_(node, true);
  return next;
}

}  // namespace hvx::firmware
