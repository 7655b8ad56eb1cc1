// Error control of the master's nodes (CiA 301): everything on 0x700 + node
// and the NMT state the node table holds for each added node.
//
// A frame on 0x700 + node is one of three: a boot-up (state 0, one byte), a
// guarding answer (toggle bit set, or any byte while a guard request to the
// node awaits its answer) or a heartbeat (one byte, no toggle). Guarding and
// state queries go through the NodeGuard, heartbeats through the
// HeartbeatConsumer; a life-guard failure or a missed heartbeat reaches the
// host as an EMCY record with error code 0x8130 on the node's EMCY COB-ID, a
// heartbeat that comes back as an error reset, and a boot-up of an added node
// as a record carrying the boot-up frame itself.
//
// Setting guarding is a procedure with explicit steps: a node that sends
// heartbeats is first asked whether it answers guarding at all (probes),
// then its guard time and life time factor are written, and guarding starts.
// Every way out of it goes through finishGuarding().
//
// Thread contract: loop thread only, like the firmware that owns it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "can/can_frame.h"
#include "firmware/heartbeat_consumer.h"
#include "firmware/message_delivery.h"
#include "firmware/node_guard.h"
#include "firmware/node_table.h"
#include "firmware/sdo_client.h"

namespace hvx::firmware {

class ErrorControl {
 public:
  using StatusDone = std::function<void(std::uint8_t status)>;
  // The node's state, or nothing when it did not answer.
  using StateDone = std::function<void(std::optional<std::uint8_t> state)>;

  // What error control needs of the firmware around it.
  struct Host {
    std::function<bool(const CanFrame &)> send;
    // An SDO download to the node; `done` runs once with its outcome.
    std::function<void(std::uint8_t node, std::uint16_t index, std::uint8_t sub,
                       std::vector<std::uint8_t> data, SdoClient::Callback done)>
        download;
    // An EMCY record for the host.
    std::function<void(const EmcyRecord &)> emcy;
    // An added node sent a boot-up: it has its default objects again.
    std::function<void(std::uint8_t node)> bootedUp;
    // The firmware's time, for the steps that follow an SDO answer.
    std::function<Micros()> now;
  };

  // `nodes` is the firmware's node table; `stateTimeout` how long a state
  // query (and a guarding probe) waits for the node's answer.
  ErrorControl(Host host, NodeTable &nodes, Micros stateTimeout);
  ErrorControl(const ErrorControl &) = delete;
  ErrorControl &operator=(const ErrorControl &) = delete;

  // A received frame: true when it was error control's (0x700 + node).
  bool onFrame(const CanFrame &frame, Micros now);
  Micros process(Micros now);

  // An added (or learnt again) node and its producer heartbeat time from
  // 0x1017, 0 when it has none.
  void watch(std::uint8_t node, std::uint16_t producerMs, Micros now);
  // The master commanded a state (node 0: every node).
  void commanded(std::uint8_t node, std::uint8_t state);
  void remove(std::uint8_t node);
  // Forgets every node and drops a procedure under way without calling its
  // `done` (master reset).
  void clear();

  // The node's state: from its last heartbeat when it sends them (at once),
  // else from its answer to a guarding request.
  void queryState(std::uint8_t node, Micros now, StateDone done);
  // Starts, changes or (guard time 0) stops guarding of an added node; `done`
  // runs once with the command's status. One at a time.
  void setGuarding(std::uint8_t node, std::uint16_t guardTimeMs, std::uint8_t lifeTimeFactor,
                   Micros now, StatusDone done);

 private:
  // Guard requests to a heartbeat node before it counts as not answering.
  static constexpr int kGuardingProbes = 3;

  enum class GuardingStep : std::uint8_t {
    kIdle,
    kProbing,         // state queries until an answer with the toggle bit
    kGuardTime,       // 0x100C written
    kLifeTimeFactor,  // 0x100D written
  };
  struct GuardingSetup {
    GuardingStep step = GuardingStep::kIdle;
    std::uint8_t node = 0;
    std::uint16_t guardTimeMs = 0;
    std::uint8_t factor = 1;
    Micros since = 0;  // when the command came: answers before it prove nothing
    int probesLeft = 0;
    StatusDone done;
  };

  void probe();
  void onProbeAnswer(std::optional<std::uint8_t> answer);
  void writeGuardTime();
  void onWritten(const SdoResult &result);
  void finishGuarding(std::uint8_t status);

  void onHeartbeat(std::uint8_t node, std::uint8_t state, Micros now, bool timed);
  void onBootUp(std::uint8_t node, Micros now);
  void onHeartbeatChange(std::uint8_t node, bool lost);
  void setState(std::uint8_t node, std::uint8_t state);
  // An EMCY record from the master on the node's behalf, on its EMCY COB-ID.
  void raiseEmcy(std::uint8_t node, std::uint16_t errorCode, std::uint8_t errorRegister);
  void raiseLifeGuardError(std::uint8_t node);

  Host host_;
  NodeTable &nodes_;
  Micros stateTimeout_;
  NodeGuard guard_;
  HeartbeatConsumer heartbeat_;
  GuardingSetup setup_;
};

}  // namespace hvx::firmware
