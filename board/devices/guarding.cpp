/*
 * Answers node-guarding remote requests and watches for their absence, and separately produces
 * heartbeats. Both read guard time, life time factor and heartbeat time from the dictionary on
 * each call, so later writes take effect without rebuilding. Loss and recovery of life guarding go
 * out through the callback given at construction.
 */
#include "devices/guarding.h"

#include "canopen/cob_ids.h"
#include "canopen/nmt.h"
#include "canopen/objects.h"
#include "devices/device_objects.h"

namespace hvx::devices {

GuardingResponder::GuardingResponder(const ObjectDictionary &od, std::uint8_t nodeId,
                                     FrameSender send, std::function<void(bool)> lifeGuarding)
    : od_(od), nodeId_(nodeId), send_(std::move(send)), lifeGuarding_(std::move(lifeGuarding)) {}

void GuardingResponder::reset() {
  toggle_ = 0;
  guarded_ = false;
  lost_ = false;
}

can::Micros GuardingResponder::lifeTime() const {
  // Guard time in ms times the life time factor gives microseconds: 100 × 3 = 300000. A zero in
  // either one disables the check.
  return static_cast<can::Micros>(od_.get(canopen::kGuardTime, 0)) *
         od_.get(canopen::kLifeTimeFactor, 0) * 1000;
}

void GuardingResponder::onRemoteRequest(NmtState state, can::Micros now) {
  send_(can::makeFrame(canopen::kNmtErrorControlBase + nodeId_,
                       {static_cast<std::uint8_t>(toggle_ | static_cast<std::uint8_t>(state))}));
  // The toggle bit alternates with each reply and restarts at 0 after reset().
  toggle_ ^= canopen::kToggleBit;
  guarded_ = true;
  lastRequest_ = now;
  // A request after a reported loss reports the recovery once.
  if (lost_) {
    lost_ = false;
    lifeGuarding_(false);
  }
}

can::Micros GuardingResponder::process(can::Micros now) {
  const can::Micros life = lifeTime();
  // Guarding starts only after the first request. After a loss it stays silent until the next
  // request.
  if (!guarded_ || lost_ || life == 0) return can::kNever;
  const can::Micros expiry = lastRequest_ + life;
  if (now < expiry) return expiry;
  lost_ = true;
  lifeGuarding_(true);
  return can::kNever;
}

HeartbeatProducer::HeartbeatProducer(const ObjectDictionary &od, std::uint8_t nodeId,
                                     FrameSender send)
    : od_(od), nodeId_(nodeId), send_(std::move(send)) {}

void HeartbeatProducer::restart(can::Micros now) {
  const can::Micros period =
      static_cast<can::Micros>(od_.get(canopen::kProducerHeartbeatTime, 0)) * 1000;
  next_ = period == 0 ? can::kNever : now + period;
}

can::Micros HeartbeatProducer::process(can::Micros now, NmtState state) {
  const can::Micros period =
      static_cast<can::Micros>(od_.get(canopen::kProducerHeartbeatTime, 0)) * 1000;
  // next_ stays kNever until restart() is called, so no heartbeat is sent even when a period has
  // been written.
  if (period == 0 || next_ == can::kNever) return can::kNever;
  if (now < next_) return next_;
  send_(
      can::makeFrame(canopen::kNmtErrorControlBase + nodeId_, {static_cast<std::uint8_t>(state)}));
  // The next heartbeat is scheduled from now, not from the missed due time, so lateness moves the
  // schedule along.
  next_ = now + period;
  return next_;
}

}  // namespace hvx::devices
