// Heartbeat consumer (CiA 301): a node's heartbeats (0x700 + node, one byte,
// no toggle bit) give its state; an added node that produces them and misses
// its consumer time is lost until its next heartbeat.
//
// The consumer time is 1.5 x the node's producer time: the one its 0x1017
// said when it was added, or, when that said nothing, the time between its
// last two heartbeats. Watching starts when the node is added with a producer
// time, or with its second heartbeat.
//
// Thread contract: loop thread only; time is passed in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "can/can_frame.h"

namespace hvx::firmware {

using can::Micros;

class HeartbeatConsumer {
 public:
  // `lost` true: the node missed its consumer time; false: a heartbeat came
  // back afterwards. Once each way.
  using Change = std::function<void(std::uint8_t node, bool lost)>;

  explicit HeartbeatConsumer(Change onChange) : onChange_(std::move(onChange)) {}

  // An added (or learnt again) node and its producer time from 0x1017, 0 when
  // it has none; the node's consumer time is watched from now on.
  void watch(std::uint8_t node, std::uint16_t producerMs, Micros now);
  void remove(std::uint8_t node) { producers_.erase(node); }
  void clear() { producers_.clear(); }

  // `timed` false: a frame that may have been a guarding answer as well; it
  // shows the node alive but tells nothing of its heartbeat rate.
  void onHeartbeat(std::uint8_t node, std::uint8_t state, Micros now, bool timed = true);
  // A boot-up: the node is pre-operational (the state of a producer from
  // now), and its next heartbeat may take a producer time to come.
  void onBootUp(std::uint8_t node, Micros now);
  // The master commanded a state (node 0: every node); the next heartbeat
  // confirms it.
  void commanded(std::uint8_t node, std::uint8_t state);

  // The node sent heartbeats, or its 0x1017 says it does.
  bool producesHeartbeats(std::uint8_t node) const;
  // The state of its last heartbeat (or of a command since); none when no
  // heartbeat came yet or the node missed its consumer time.
  std::optional<std::uint8_t> state(std::uint8_t node) const;

  Micros process(Micros now);

 private:
  struct Producer {
    Micros producerTime = 0;  // 0: not known yet
    bool timeFromObject = false;
    bool watched = false;  // an added node: its consumer time is checked
    bool heard = false;    // a heartbeat came
    bool timedHeard = false;
    bool lost = false;
    Micros last = 0;       // last sign of life, or the start of watching
    Micros lastTimed = 0;  // last heartbeat that was surely one
    std::uint8_t state = 0;
  };
  static Micros consumerTime(const Producer &p);

  Change onChange_;
  std::map<std::uint8_t, Producer> producers_;
};

}  // namespace hvx::firmware
