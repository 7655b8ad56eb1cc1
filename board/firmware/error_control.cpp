#include "firmware/error_control.h"

#include <algorithm>

#include "canopen/cob_ids.h"
#include "canopen/emcy.h"
#include "canopen/nmt.h"
#include "canopen/objects.h"
#include "core/byte_order.h"
#include "firmware/sdo_status.h"
#include "firmware/status_codes.h"

namespace hvx::firmware {

namespace co = ::hvx::canopen;

ErrorControl::ErrorControl(Host host, NodeTable &nodes, Micros stateTimeout)
    : host_(std::move(host)),
      nodes_(nodes),
      stateTimeout_(stateTimeout),
      guard_([this](const CanFrame &f) { return host_.send(f); },
             [this](std::uint8_t node, Micros) { raiseLifeGuardError(node); }),
      heartbeat_([this](std::uint8_t node, bool lost) { onHeartbeatChange(node, lost); }) {}

// ---- frames on 0x700 + node ----

bool ErrorControl::onFrame(const CanFrame &frame, Micros now) {
  if (frame.rtr || frame.extended || frame.id <= co::kNmtErrorControlBase ||
      frame.id > co::kNmtErrorControlBase + co::kMaxNodeId || frame.dlc < co::kErrorControlSize) {
    return false;
  }
  const auto node = static_cast<std::uint8_t>(frame.id - co::kNmtErrorControlBase);
  const std::uint8_t byte = frame.data[0];
  const bool toggled = (byte & co::kToggleBit) != 0;
  const std::uint8_t state = byte & co::kStateMask;
  const bool oneByte = frame.dlc == co::kErrorControlSize;
  if (!toggled && state == co::kStateBootUp) {
    // Never a guarding answer: no node reports that state when asked.
    if (oneByte) onBootUp(node, now);
  } else if (toggled || guard_.awaitingAnswer(node, now)) {
    guard_.onAnswer(node, byte, now);
    // From a node that sends heartbeats, one may have come in the window: it
    // is a sign of life all the same.
    if (!toggled && oneByte && heartbeat_.producesHeartbeats(node))
      onHeartbeat(node, state, now, false);
  } else if (oneByte) {
    onHeartbeat(node, state, now, true);
  }
  return true;
}

Micros ErrorControl::process(Micros now) {
  return std::min(guard_.process(now), heartbeat_.process(now));
}

void ErrorControl::onHeartbeat(std::uint8_t node, std::uint8_t state, Micros now, bool timed) {
  heartbeat_.onHeartbeat(node, state, now, timed);
  setState(node, state);
}

void ErrorControl::onBootUp(std::uint8_t node, Micros now) {
  heartbeat_.onBootUp(node, now);
  if (!nodes_.contains(node)) return;
  setState(node, co::kStatePreOperational);
  // The host hears of it as an EMCY record carrying the boot-up frame itself:
  // the node's error control COB-ID and a zero state byte.
  std::uint8_t data[co::emcy::kFrameSize] = {co::kStateBootUp};
  host_.emcy(
      makeEmcyRecord(node, static_cast<std::uint16_t>(co::kNmtErrorControlBase + node), data));
  host_.bootedUp(node);
}

void ErrorControl::onHeartbeatChange(std::uint8_t node, bool lost) {
  // A missed heartbeat is the life guard error of the guarding protocol; its
  // return resets the error.
  if (lost) {
    raiseLifeGuardError(node);
  } else {
    raiseEmcy(node, co::emcy::kErrorReset, 0);
  }
}

void ErrorControl::raiseLifeGuardError(std::uint8_t node) {
  raiseEmcy(node, co::emcy::kLifeGuard,
            co::emcy::kRegisterCommunication | co::emcy::kRegisterGeneric);
}

void ErrorControl::raiseEmcy(std::uint8_t node, std::uint16_t errorCode,
                             std::uint8_t errorRegister) {
  auto it = nodes_.find(node);
  const std::uint16_t cobId =
      it != nodes_.end() ? it->second.emcyCobId : static_cast<std::uint16_t>(co::kEmcyBase + node);
  std::uint8_t data[co::emcy::kFrameSize] = {co::indexLow(errorCode), co::indexHigh(errorCode),
                                             errorRegister};
  host_.emcy(makeEmcyRecord(node, cobId, data));
}

// ---- node states ----

void ErrorControl::setState(std::uint8_t node, std::uint8_t state) {
  if (auto it = nodes_.find(node); it != nodes_.end()) it->second.nmtState = state;
}

void ErrorControl::watch(std::uint8_t node, std::uint16_t producerMs, Micros now) {
  heartbeat_.watch(node, producerMs, now);
}

void ErrorControl::commanded(std::uint8_t node, std::uint8_t state) {
  for (auto &[id, info] : nodes_) {
    if (node == co::kNmtAllNodes || id == node) info.nmtState = state;
  }
  heartbeat_.commanded(node, state);
}

void ErrorControl::remove(std::uint8_t node) {
  guard_.remove(node);
  heartbeat_.remove(node);
}

void ErrorControl::clear() {
  guard_.clear();
  heartbeat_.clear();
  setup_ = GuardingSetup{};
}

void ErrorControl::queryState(std::uint8_t node, Micros now, StateDone done) {
  // A node that sends heartbeats is not asked: its last one tells its state.
  if (std::optional<std::uint8_t> s = heartbeat_.state(node)) return done(s);
  guard_.queryState(node, now, stateTimeout_,
                    [this, node, done = std::move(done)](std::optional<std::uint8_t> answer) {
                      if (!answer) return done(std::nullopt);
                      const std::uint8_t s = *answer & co::kStateMask;
                      setState(node, s);
                      done(s);
                    });
}

// ---- setting guarding ----

void ErrorControl::setGuarding(std::uint8_t node, std::uint16_t guardTimeMs,
                               std::uint8_t lifeTimeFactor, Micros now, StatusDone done) {
  setup_ = GuardingSetup{};
  setup_.node = node;
  setup_.guardTimeMs = guardTimeMs;
  setup_.factor = lifeTimeFactor == 0 ? 1 : lifeTimeFactor;
  setup_.since = now;
  setup_.probesLeft = kGuardingProbes;
  setup_.done = std::move(done);
  if (guardTimeMs == 0 || guard_.guarded(node) || !heartbeat_.producesHeartbeats(node))
    return writeGuardTime();
  setup_.step = GuardingStep::kProbing;
  probe();
}

// A node that sends heartbeats is guarded only when it answers guarding: of
// its answers to two requests one has the toggle bit, which no heartbeat has.
// A heartbeat may take a request's place, so a third request may follow.
void ErrorControl::probe() {
  guard_.queryState(setup_.node, host_.now(), stateTimeout_,
                    [this](std::optional<std::uint8_t> answer) { onProbeAnswer(answer); });
}

void ErrorControl::onProbeAnswer(std::optional<std::uint8_t> answer) {
  if (setup_.step != GuardingStep::kProbing) return;
  if (guard_.toggledAnswerSince(setup_.node, setup_.since)) return writeGuardTime();
  if (!answer || setup_.probesLeft <= 1) return finishGuarding(kHeartbeatNoGuarding);
  --setup_.probesLeft;
  probe();
}

// The slave learns the same times so that it can watch the master (life guarding).
void ErrorControl::writeGuardTime() {
  setup_.step = GuardingStep::kGuardTime;
  std::vector<std::uint8_t> value;
  bytes::putLe16(value, setup_.guardTimeMs);
  host_.download(setup_.node, co::kGuardTime, co::kSubValue, std::move(value),
                 [this](const SdoResult &r) { onWritten(r); });
}

void ErrorControl::onWritten(const SdoResult &result) {
  const std::uint8_t status = statusOfSdo(result);
  switch (setup_.step) {
    case GuardingStep::kIdle:
    case GuardingStep::kProbing:
      return;
    case GuardingStep::kGuardTime:
      if (status != kOk) return finishGuarding(status);
      setup_.step = GuardingStep::kLifeTimeFactor;
      host_.download(setup_.node, co::kLifeTimeFactor, co::kSubValue, {setup_.factor},
                     [this](const SdoResult &r) { onWritten(r); });
      return;
    case GuardingStep::kLifeTimeFactor:
      if (status != kOk) return finishGuarding(status);
      guard_.configure(setup_.node, setup_.guardTimeMs, setup_.factor, host_.now());
      return finishGuarding(kOk);
  }
}

void ErrorControl::finishGuarding(std::uint8_t status) {
  StatusDone done = std::move(setup_.done);
  setup_ = GuardingSetup{};
  if (done) done(status);
}

}  // namespace hvx::firmware
