// Node guarding responder with the slave side of life guarding, and the
// heartbeat producer (object 0x1017).
//
// Thread contract: owned by one device; used on its bus thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "can/can_frame.h"
#include "devices/frame_sender.h"
#include "devices/nmt_state.h"
#include "devices/object_dictionary.h"

namespace hvx::devices {

class GuardingResponder {
 public:
  // `lifeGuarding(true)` is told when the master's guarding stopped for longer
  // than the life time (guard time 0x100C x factor 0x100D); `false` when it
  // resumed afterwards.
  GuardingResponder(const ObjectDictionary &od, std::uint8_t nodeId, FrameSender send,
                    std::function<void(bool lost)> lifeGuarding);

  // A remote request on 0x700 + id: answered with the toggle bit and the state.
  void onRemoteRequest(NmtState state, can::Micros now);
  can::Micros process(can::Micros now);
  // Boot-up: the toggle starts at 0 again and life guarding waits for the
  // first request.
  void reset();

 private:
  can::Micros lifeTime() const;

  const ObjectDictionary &od_;
  std::uint8_t nodeId_;
  FrameSender send_;
  std::function<void(bool)> lifeGuarding_;
  std::uint8_t toggle_ = 0;
  bool guarded_ = false;  // a request arrived since boot-up
  bool lost_ = false;
  can::Micros lastRequest_ = 0;
};

class HeartbeatProducer {
 public:
  HeartbeatProducer(const ObjectDictionary &od, std::uint8_t nodeId, FrameSender send);
  // Restarts the period (boot-up, new producer time).
  void restart(can::Micros now);
  can::Micros process(can::Micros now, NmtState state);

 private:
  const ObjectDictionary &od_;
  std::uint8_t nodeId_;
  FrameSender send_;
  can::Micros next_ = can::kNever;
};

}  // namespace hvx::devices
