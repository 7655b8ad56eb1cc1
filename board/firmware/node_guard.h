// Node guarding (CiA 301): the master asks a node for its state with a remote
// frame on 0x700 + node every guard time and expects an answer within the
// life time (guard time x life time factor). Also serves one-off state
// queries.
//
// Which frame on 0x700 + node is an answer the firmware decides: one with the
// toggle bit, or one while a request to the node is awaiting its answer
// (awaitingAnswer). The toggle bit itself is not checked: a node that was
// reset starts again at 0, and state queries between guard requests flip it
// as well.
//
// Thread contract: loop thread only; time is passed in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "can/can_frame.h"

namespace hvx::firmware {

using can::CanFrame;
using can::Micros;

class NodeGuard {
 public:
  using Send = std::function<bool(const CanFrame &)>;
  using Failure = std::function<void(std::uint8_t node, Micros now)>;
  // The answer's byte as sent (state and toggle bit), or nothing.
  using StateCallback = std::function<void(std::optional<std::uint8_t> answer)>;

  NodeGuard(Send send, Failure onFailure)
      : send_(std::move(send)), onFailure_(std::move(onFailure)) {}

  // Starts, changes or (guard time 0) stops guarding of a node.
  void configure(std::uint8_t node, std::uint16_t guardTimeMs, std::uint8_t lifeTimeFactor,
                 Micros now);
  void remove(std::uint8_t node);
  void clear();
  bool guarded(std::uint8_t node) const { return guards_.count(node) != 0; }

  // Asks the node for its state once; the callback gets the state, or nothing
  // when the node did not answer within `timeout`.
  void queryState(std::uint8_t node, Micros now, Micros timeout, StateCallback done);

  // A request to the node went out and its answer has not come yet (within
  // the query's time-out or the guard time).
  bool awaitingAnswer(std::uint8_t node, Micros now) const;
  // The node's guarding answer: its byte as sent.
  void onAnswer(std::uint8_t node, std::uint8_t answer, Micros now);
  // An answer with the toggle bit set came from the node at or after `since`:
  // proof that it answers guarding, which no heartbeat can give.
  bool toggledAnswerSince(std::uint8_t node, Micros since) const;
  Micros process(Micros now);

 private:
  struct Guard {
    Micros guardTime;
    std::uint8_t factor;
    Micros nextRequest;
    Micros lastAnswer;
    bool failed = false;
  };
  struct Query {
    std::uint8_t node;
    Micros deadline;
    StateCallback done;
  };

  bool request(std::uint8_t node, Micros now, Micros window);

  Send send_;
  Failure onFailure_;
  std::map<std::uint8_t, Guard> guards_;
  std::map<std::uint8_t, Micros> awaiting_;  // node: end of the window for its answer
  std::map<std::uint8_t, Micros> toggled_;   // node: its last answer with the toggle bit
  std::vector<Query> queries_;
};

}  // namespace hvx::firmware
