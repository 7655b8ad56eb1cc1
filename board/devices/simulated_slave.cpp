/*
 * Builds one simulated device from a SlaveConfig. Impl owns the object dictionary and the NMT,
 * SDO, guarding, heartbeat, EMCY, PDO and input machines, and SimulatedSlave forwards its calls to
 * it. Every machine sends through sender(), which drops frames while the device is silent. The
 * first onFrame or process call powers the device on and sends its boot-up. After that, onFrame
 * routes standard frames by COB-ID, and process advances the timers and returns the earliest
 * wake-up; NMT resets rebuild dictionary areas and boot again, while inputs survive a node reset.
 */
#include "devices/simulated_slave.h"

#include <algorithm>

#include "canopen/cob_ids.h"
#include "canopen/emcy.h"
#include "canopen/objects.h"
#include "devices/device_objects.h"
#include "devices/emcy.h"
#include "devices/frame_sender.h"
#include "devices/guarding.h"
#include "devices/input_pattern.h"
#include "devices/nmt.h"
#include "devices/object_dictionary.h"
#include "devices/pdo_objects.h"
#include "devices/receive_pdos.h"
#include "devices/sdo_server.h"
#include "devices/transmit_pdos.h"

namespace hvx::devices {

using can::CanFrame;
using can::kNever;
using can::Micros;

namespace {

// A strict device produces heartbeats unless its configuration gives a time.
constexpr std::uint16_t kStrictHeartbeatMs = 1000;

// An explicit heartbeat time wins; otherwise a strict device gets 1000 ms and any other device
// none.
std::uint16_t heartbeatTimeOf(const SlaveConfig &config) {
  if (config.heartbeatMs != 0) return config.heartbeatMs;
  return config.strict ? kStrictHeartbeatMs : 0;
}

}  // namespace

// The protocol machines of one device around its object dictionary.
struct SimulatedSlave::Impl {
  // Members initialize in declaration order, so od exists before the machines take references to
  // it; the lambdas capture this and run only later.
  Impl(SimulatedSlave &owner, const SlaveConfig &cfg)
      : owner(owner),
        config(cfg),
        validNode(canopen::validNodeId(cfg.nodeId)),
        sdo(od, cfg.nodeId, sender()),
        guarding(od, cfg.nodeId, sender(), [this](bool lost) { lifeGuarding(lost); }),
        heartbeat(od, cfg.nodeId, sender()),
        emcy(od, sender()),
        tpdos(od, sender()),
        rpdos(od, [this] { emergency(canopen::emcy::kPdoLength); }),
        inputs(od, cfg) {
    // The dictionary is filled once every machine exists, because the hooks installed here call
    // into heartbeat, tpdos and emcy.
    defineApplication();
    defineCommunication();
    // Faults live in the SDO server, not in the dictionary, so NMT resets keep them.
    for (const SdoAbortFault &f : cfg.sdoAborts)
      sdo.addAbortFault(f);
  }

  FrameSender sender() {
    // A frame counts as sent only if the device is not silent and the owner's transmit accepts it;
    // a dropped frame reports false, so a burst keeps retrying while silent.
    return [this](const CanFrame &f) { return !silent() && owner.transmit(f); };
  }

  // An invalid node id keeps the device mute for good; the configured silence begins once the
  // latest time handed in reaches silentFrom.
  bool silent() const { return forcedSilent || !validNode || now >= silentFrom; }

  void defineCommunication() {
    // The whole communication area is rebuilt from the configuration, so values written to it by
    // SDO are lost on reset; writing the heartbeat time restarts the producer from now.
    od.erase(canopen::kCommunicationAreaFirst, canopen::kCommunicationAreaLast);
    defineCommunicationObjects(od, config);
    od.set(canopen::kProducerHeartbeatTime, 0, heartbeatTimeOf(config));
    // Changing a PDO's parameters resets that slot's transmit state.
    definePdoObjects(od, config, [this](unsigned slot) { tpdos.parametersChanged(slot); });
    od.setHook(canopen::kProducerHeartbeatTime, [this](std::uint8_t) { heartbeat.restart(now); });
  }

  // Outputs and manufacturer objects return to their power-on values; the
  // inputs are the outside world's and keep theirs.
  void defineApplication() {
    const IoLayout io = ioLayoutOf(config);
    // Inputs are read out before the erase and written back after, with 1-based sub-indices per
    // group or channel.
    std::vector<std::uint32_t> digital, analog;
    for (unsigned g = 1; g <= io.digitalInputs; ++g) {
      digital.push_back(od.get(canopen::kDigitalInputs8, static_cast<std::uint8_t>(g)));
    }
    for (unsigned c = 1; c <= io.analogInputs; ++c) {
      analog.push_back(od.get(canopen::kAnalogueInputs16, static_cast<std::uint8_t>(c)));
    }
    od.erase(canopen::kManufacturerAreaFirst, canopen::kProfileAreaLast);
    defineApplicationObjects(od, config);
    for (unsigned g = 1; g <= digital.size(); ++g) {
      od.set(canopen::kDigitalInputs8, static_cast<std::uint8_t>(g), digital[g - 1]);
    }
    for (unsigned c = 1; c <= analog.size(); ++c) {
      od.set(canopen::kAnalogueInputs16, static_cast<std::uint8_t>(c), analog[c - 1]);
    }
    // Writing this object sends an EMCY with the written code without the emcyAllowed check that
    // emergency() makes; the sub-index argument is ignored.
    od.setHook(kRaiseEmergency, [this](std::uint8_t) {
      const auto code = static_cast<std::uint16_t>(od.get(kRaiseEmergency, 0));
      emcy.send(code, errorRegisterFor(code));
    });
  }

  // The first call after construction is the power-on.
  void powerOn(Micros t) {
    // now only moves forward: an earlier t leaves it unchanged.
    now = std::max(now, t);
    if (poweredOn) return;
    poweredOn = true;
    if (config.silentAfterMs != 0 && silentFrom == kNever) {
      // The silence counts from power-on: silentAfterMs 250 at t = 1'000'000 µs gives silentFrom
      // 1'250'000.
      silentFrom = t + static_cast<Micros>(config.silentAfterMs) * 1000;
    }
    inputs.start(t);
    Micros ignored;
    // One input pass sets the starting pattern; its wake-up time is discarded because process
    // computes its own.
    inputs.process(t, ignored);
    emcy.setPeriodic(config.emcyEveryMs, t);
    bootUp(t);
  }

  // Clears every machine's transient state, sends the boot-up frame (dropped if silent), tells the
  // NMT machine, and restarts the heartbeat from t.
  void bootUp(Micros t) {
    sdo.reset();
    guarding.reset();
    tpdos.reset();
    rpdos.reset();
    sender()(bootUpFrame(config.nodeId));
    nmt.booted();
    heartbeat.restart(t);
  }

  // Only sent in NMT states that allow EMCY; receive-PDO length errors and guarding events come
  // through here.
  void emergency(std::uint16_t code) {
    if (nmt.emcyAllowed()) emcy.send(code, errorRegisterFor(code));
  }

  void lifeGuarding(bool lost) {
    // A lost guard raises a life-guard EMCY, and a resumed one an error-reset EMCY.
    emergency(lost ? canopen::emcy::kLifeGuard : canopen::emcy::kErrorReset);
  }

  void onNmt(NmtAction action, Micros t) {
    switch (action) {
      case NmtAction::kNone:
        return;
      case NmtAction::kResetNode:
        // A node reset also restores the application area, then takes the communication-reset
        // path: NMT state, communication area and boot-up.
        defineApplication();
        [[fallthrough]];
      case NmtAction::kResetCommunication:
        nmt.enter(action);
        defineCommunication();
        bootUp(t);
        return;
      default:
        break;
    }
    const NmtState before = nmt.state();
    // When enter() returns false, nothing else happens.
    if (!nmt.enter(action)) return;
    // Leaving operational drops RPDO data waiting for SYNC, and stopping abandons any SDO
    // transfer. Entering operational resets TPDO state so event-driven PDOs go out at once, after
    // the optional burst.
    if (before == NmtState::kOperational) rpdos.reset();
    if (nmt.state() == NmtState::kStopped) sdo.reset();
    if (nmt.state() == NmtState::kOperational) {
      tpdos.reset();
      if (config.pdoBurst != 0) {
        tpdos.burst(config.pdoBurst);
        tpdos.processBurst(t);
      }
      tpdos.process(t);
    }
  }

  void onFrame(const CanFrame &frame, Micros t) {
    // Every frame also powers the device on and advances the inputs, so the device reacts even
    // before process has run.
    powerOn(t);
    Micros ignored;
    inputs.process(t, ignored);
    // A silent device ignores all traffic, and extended frames are always ignored.
    if (silent() || frame.extended) return;
    const std::uint8_t id = config.nodeId;
    if (frame.id == canopen::kNmtCobId) return onNmt(decodeNmt(frame, id), t);
    if (frame.id == canopen::kNmtErrorControlBase + id) {
      // A strict device has no node guarding: it watches itself by heartbeat.
      if (frame.rtr && !config.strict) guarding.onRemoteRequest(nmt.state(), t);
      return;
    }
    if (frame.id == canopen::kSdoRequestBase + id) {
      if (!frame.rtr && nmt.sdoAllowed()) sdo.onRequest(frame, t);
      return;
    }
    // NMT, error control and SDO are handled before this check; PDO traffic, SYNC included, needs
    // a state that allows PDOs.
    if (!nmt.pdoAllowed()) return;
    // Any RTR not handled above goes to the transmit PDOs, which match it by COB-ID.
    if (frame.rtr) {
      tpdos.onRemoteRequest(frame, t);
      return;
    }
    // The SYNC COB-ID is read from the dictionary on every frame, so a new value takes effect at
    // once; TPDOs answer first, then the buffered RPDO data is applied.
    if (frame.id == (od.get(canopen::kSyncCobId, 0) & canopen::kCobIdMask)) {
      tpdos.onSync(t);
      rpdos.onSync();
      return;
    }
    rpdos.onFrame(frame);
  }

  Micros process(Micros t) {
    powerOn(t);
    Micros next = kNever;
    inputs.process(t, next);
    // Under configured silence the input pattern keeps its schedule; forced silence or an invalid
    // node returns kNever.
    if (silent()) return forcedSilent || !validNode ? kNever : next;
    // Waking at silentFrom makes the silence start on time even when nothing else is due.
    if (silentFrom != kNever) next = std::min(next, silentFrom);
    next = std::min(next, sdo.process(t));
    next = std::min(next, guarding.process(t));
    next = std::min(next, heartbeat.process(t, nmt.state()));
    next = std::min(next, emcy.process(t, nmt.emcyAllowed()));
    next = std::min(next, tpdos.processBurst(t));
    // The burst runs in every NMT state; event-driven PDOs run only when PDOs are allowed.
    if (nmt.pdoAllowed()) next = std::min(next, tpdos.process(t));
    return next;
  }

  // After a test hook changed inputs: event-driven PDOs go out at once.
  void inputsChanged() {
    if (poweredOn && !silent() && nmt.pdoAllowed()) tpdos.process(now);
  }

  SimulatedSlave &owner;
  SlaveConfig config;
  bool validNode;
  ObjectDictionary od;
  NmtStateMachine nmt;
  SdoServer sdo;
  GuardingResponder guarding;
  HeartbeatProducer heartbeat;
  EmcyProducer emcy;
  TransmitPdos tpdos;
  ReceivePdos rpdos;
  InputPattern inputs;

  bool poweredOn = false;
  Micros now = 0;  // latest time handed in
  bool forcedSilent = false;
  Micros silentFrom = kNever;  // silentAfterMs fault
};

SimulatedSlave::SimulatedSlave(const SlaveConfig &config)
    : impl_(std::make_unique<Impl>(*this, config)) {}

SimulatedSlave::~SimulatedSlave() = default;

void SimulatedSlave::onFrame(const can::CanFrame &frame, can::Micros now) {
  impl_->onFrame(frame, now);
}

can::Micros SimulatedSlave::process(can::Micros now) {
  return impl_->process(now);
}

const SlaveConfig &SimulatedSlave::config() const {
  return impl_->config;
}

NmtState SimulatedSlave::nmtState() const {
  return impl_->nmt.state();
}

// Any nonzero read code becomes nullopt, and the code itself is not reported.
std::optional<std::vector<std::uint8_t>> SimulatedSlave::readObject(std::uint16_t index,
                                                                    std::uint8_t subIndex) const {
  std::vector<std::uint8_t> value;
  if (impl_->od.read(index, subIndex, value) != 0) return std::nullopt;
  return value;
}

std::uint32_t SimulatedSlave::writeObject(std::uint16_t index, std::uint8_t subIndex,
                                          const std::vector<std::uint8_t> &value) {
  return impl_->od.write(index, subIndex, value);
}

// Writes straight into the dictionary, then may send event-driven PDOs at once.
void SimulatedSlave::setDigitalInput(std::uint8_t group, std::uint8_t value) {
  impl_->od.set(canopen::kDigitalInputs8, group, value);
  impl_->inputsChanged();
}

void SimulatedSlave::setAnalogInput(std::uint8_t channel, std::uint16_t value) {
  impl_->od.set(canopen::kAnalogueInputs16, channel, value);
  impl_->inputsChanged();
}

std::uint8_t SimulatedSlave::digitalOutput(std::uint8_t group) const {
  return static_cast<std::uint8_t>(impl_->od.get(canopen::kDigitalOutputs8, group));
}

std::uint16_t SimulatedSlave::analogOutput(std::uint8_t channel) const {
  return static_cast<std::uint16_t>(impl_->od.get(canopen::kAnalogueOutputs16, channel));
}

void SimulatedSlave::setSilent(bool silent) {
  impl_->forcedSilent = silent;
  if (!silent) impl_->silentFrom = kNever;  // also ends the configured silence
}

void SimulatedSlave::addSdoAbort(const SdoAbortFault &fault) {
  impl_->sdo.addAbortFault(fault);
}

void SimulatedSlave::sendEmergency(std::uint16_t errorCode, std::uint8_t errorRegister,
                                   std::array<std::uint8_t, 5> manufacturer) {
  // Uses the same gating as emergency(), plus silence; the manufacturer bytes are passed on as
  // given.
  if (impl_->silent() || !impl_->nmt.emcyAllowed()) return;
  impl_->emcy.send(errorCode, errorRegister, manufacturer);
}

// Frames go out now in any NMT state; those the link refuses are retried whenever process calls
// processBurst.
void SimulatedSlave::sendPdoBurst(std::uint16_t count) {
  if (impl_->silent()) return;
  impl_->tpdos.burst(count);
  impl_->tpdos.processBurst(impl_->now);
}

}  // namespace hvx::devices
