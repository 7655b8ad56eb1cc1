/*
 * Carries out host command frames one at a time and routes received CAN frames to the SDO client,
 * error control, a pending remote request or the node routes. Commands enter a deque through
 * command(), or as internal relearns from error control's boot-up hook. pump() starts the front
 * command when none is busy, execute() checks it against the command table, and each handler's
 * path ends in finish(), which replies unless the command was internal and then starts the next.
 * routes_ is rebuilt by reindex() from the node table's EMCY and transmit PDO COB-IDs. process()
 * always advances delivery, and advances the bus objects only after start, returning the earliest
 * time it must run again.
 */
#include "firmware/master_firmware.h"

#include <algorithm>

#include "TERNOX.h"
#include "canopen/cob_ids.h"
#include "canopen/emcy.h"
#include "commands/replies.h"
#include "commands/requests.h"
#include "core/byte_order.h"

namespace hvx::firmware {

using namespace ::hvx::canopen;

// How a command is served: the length its frame must have (from its
// request's fields) and whether it is served before the master is started.
struct MasterFirmware::CommandEntry {
  static constexpr int kVariableLength = -1;  // the handler checks the length
  using Handler = void (MasterFirmware::*)(const std::vector<std::uint8_t> &);
  std::uint8_t code;
  int length;
  bool beforeStart;
  Handler handler;

  // Commands whose request has a tail are length-checked by their handler; every other command
  // must match frameLength exactly, which execute() enforces.
  template <class Request>
  static constexpr CommandEntry of(bool beforeStart, Handler handler) {
    const int length = commands::hasTail<Request>()
                           ? kVariableLength
                           : static_cast<int>(commands::frameLength<Request>());
    return {Request::kCode, length, beforeStart, handler};
  }
};

const MasterFirmware::CommandEntry *MasterFirmware::findCommand(std::uint8_t code) {
  using namespace commands;
  using E = CommandEntry;
  // Only the version, init and shutdown commands are served before the master is started.
  static constexpr CommandEntry kCommands[] = {
      E::of<FirmwareVersionRequest>(true, &MasterFirmware::cmdVersion),
      E::of<InitMasterRequest>(true, &MasterFirmware::cmdInitMaster),
      E::of<AddNodeRequest>(false, &MasterFirmware::cmdAddNode),
      E::of<RemoveNodeRequest>(false, &MasterFirmware::cmdRemoveNode),
      E::of<NmtChangeStateRequest>(false, &MasterFirmware::cmdNmtChange),
      E::of<NmtGetStateRequest>(false, &MasterFirmware::cmdNmtState),
      E::of<SdoUploadRequest>(false, &MasterFirmware::cmdSdoUpload),
      E::of<SdoDownloadRequest>(false, &MasterFirmware::cmdSdoDownload),
      E::of<PdoRemoteRequest>(false, &MasterFirmware::cmdPdoRemote),
      E::of<PdoWriteRequest>(false, &MasterFirmware::cmdPdoWrite),
      E::of<DynamicPdoRequest>(false, &MasterFirmware::cmdDynamicPdo),
      E::of<InstallPdoRequest>(false, &MasterFirmware::cmdInstallPdo),
      E::of<RemovePdoRequest>(false, &MasterFirmware::cmdRemovePdo),
      E::of<NmtGuardingRequest>(false, &MasterFirmware::cmdGuarding),
      E::of<SendSyncRequest>(false, &MasterFirmware::cmdSync),
      E::of<PdoTxTypeRequest>(false, &MasterFirmware::cmdPdoTxType),
      E::of<PdoCommIndexRequest>(false, &MasterFirmware::cmdPdoCommIndex),
      E::of<ChangePdoCobIdRequest>(false, &MasterFirmware::cmdChangePdoCobId),
      E::of<CobIdInfoRequest>(false, &MasterFirmware::cmdCobIdInfo),
      E::of<PdoMappingInfoRequest>(false, &MasterFirmware::cmdMappingInfo),
      E::of<NodeListRequest>(false, &MasterFirmware::cmdNodeList),
      E::of<SyncListRequest>(false, &MasterFirmware::cmdSyncList),
      E::of<ShutdownMasterRequest>(true, &MasterFirmware::cmdShutdown),
  };
  // Linear search returns the first entry with the code. Null means unknown, which execute()
  // answers with kUnknownCommand.
  for (const CommandEntry &c : kCommands) {
    if (c.code == code) return &c;
  }
  return nullptr;
}

MasterFirmware::MasterFirmware(FirmwareHost &host, FirmwareTimeouts timeouts)
    : host_(host),
      timeouts_(timeouts),
      delivery_(host),
      sdo_([this](const CanFrame &f) { return send(f); }, timeouts.sdoResponse, kMaxReply - 4),
      errorControl_({
                        .send = [this](const CanFrame &f) { return send(f); },
                        .download =
                            [this](std::uint8_t node, std::uint16_t index, std::uint8_t sub,
                                   std::vector<std::uint8_t> data, SdoClient::Callback done) {
                              // Error control's SDO writes take the same sdoDownload path as the
                              // firmware's own procedures.
                              sdoDownload(node, index, sub, std::move(data), std::move(done));
                            },
                        .emcy = [this](const EmcyRecord &record) { delivery_.pushEmcy(record); },
                        // A node that booted (reset, power cycle) has its default PDOs
                        // again: learn them anew, once the commands before are done.
                        .bootedUp =
                            [this](std::uint8_t node) {
                              // Queued behind every pending host command, and not held to the
                              // 64-command limit of command(). pump() passes frame[1] to
                              // relearnNode, and the reply is dropped because the entry is
                              // internal.
                              commands_.push_back({{kCmdAddNode, node}, true});
                              pump();
                            },
                        .now = [this] { return now_; },
                    },
                    nodes_, timeouts.nodeState),
      learning_([this](std::uint8_t node, std::uint16_t index, std::uint8_t sub,
                       SdoClient::Callback done) { sdoUpload(node, index, sub, std::move(done)); }),
      sync_([this](const CanFrame &f) { return send(f); }) {}

void MasterFirmware::command(std::vector<std::uint8_t> frame, Micros now) {
  // now_ never goes backwards, whichever entry point supplies the time.
  now_ = std::max(now_, now);
  // A host that sends without collecting replies must not make the queue grow without end.
  constexpr std::size_t kMaxQueuedCommands = 64;
  // A full queue is answered at once, without queueing, so this reply can reach the host ahead of
  // the busy command's reply.
  if (commands_.size() >= kMaxQueuedCommands) {
    host_.reply({kCommandQueueFull});
    return;
  }
  commands_.push_back({std::move(frame), false});
  pump();
}

void MasterFirmware::messageTaken(std::uint8_t messageType) {
  delivery_.taken(messageType, now_);
}

void MasterFirmware::pump() {
  // finish() calls pump() from inside a handler. The flag turns that nested call into a no-op so
  // the outer loop takes the next command. A handler that waits leaves commandBusy_ set and the
  // loop ends; its later finish() starts a fresh pump.
  if (pumping_) return;
  pumping_ = true;
  while (!commandBusy_ && !commands_.empty()) {
    QueuedCommand c = std::move(commands_.front());
    commands_.pop_front();
    commandBusy_ = true;
    // Read by finish() to drop the reply of an internal command.
    currentInternal_ = c.internal;
    if (c.internal) {
      relearnNode(c.frame[1]);
    } else {
      execute(c.frame);
    }
  }
  pumping_ = false;
}

void MasterFirmware::finish(Reply reply) {
  // An empty reply (shutdown) sends nothing, but the command still ends and the queue moves on.
  if (!reply.empty() && !currentInternal_) host_.reply(std::move(reply));
  commandBusy_ = false;
  pump();
}

void MasterFirmware::execute(const std::vector<std::uint8_t> &f) {
  if (f.empty()) return finishStatus(kBadLength);
  const CommandEntry *command = findCommand(f[0]);
  if (command == nullptr) return finishStatus(kUnknownCommand);
  // The length is checked before the started state, so a malformed frame gets kBadLength even
  // before start.
  if (command->length != CommandEntry::kVariableLength &&
      f.size() != static_cast<std::size_t>(command->length)) {
    // A shutdown gets no reply, not even to a malformed frame.
    return finish(f[0] == kCmdShutdownMaster ? Reply{} : Reply{kBadLength});
  }
  if (!command->beforeStart && !started_) return finishStatus(kMasterNotStarted);
  (this->*command->handler)(f);
}

void MasterFirmware::cmdVersion(const std::vector<std::uint8_t> &) {
  Reply r;
  commands::encodeVersion(kVersion, r);
  finish(r);
}

void MasterFirmware::cmdInitMaster(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::InitMasterRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const std::uint8_t code = request->baudCode;
  // The code indexes kBitRates, so code 4 selects 250000 bit/s; codes 8 and up are refused.
  if (code >= std::size(kBitRates)) return finishStatus(kBadBitRate);
  if (link() != nullptr) link()->setBitRate(kBitRates[code]);
  resetMaster();  // a restart forgets the nodes, SYNCs and waiting messages
  started_ = true;
  // Base of timeStamp(): received frames are stamped relative to the last init.
  startTime_ = now_;
  finishStatus(kOk);
}

void MasterFirmware::cmdShutdown(const std::vector<std::uint8_t> &) {
  resetMaster();
  // Shutdown clears everything like init but leaves the master stopped and sends no reply.
  finish({});
}

void MasterFirmware::resetMaster() {
  started_ = false;
  sdo_.cancel();
  errorControl_.clear();
  learning_.cancel();
  sync_.clear();
  nodes_.clear();
  remoteCobId_.reset();
  remoteDeadline_ = can::kNever;
  delivery_.clearQueues();
  // With nodes_ emptied, this leaves routes_ empty.
  reindex();
}

namespace {
std::vector<std::uint8_t> nmtStateReply(std::uint8_t node, std::uint8_t state) {
  std::vector<std::uint8_t> r;
  commands::encodeNmtState({.node = node, .state = state}, r);
  return r;
}
}  // namespace

void MasterFirmware::cmdNmtState(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::NmtGetStateRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const std::uint8_t node = request->node;
  if (!validNodeId(node)) return finishStatus(kBadNode);
  // The callback may run before queryState returns (from a heartbeat) or later (after a guard
  // answer or timeout). Either way it ends the command.
  errorControl_.queryState(node, now_, [this, node](std::optional<std::uint8_t> s) {
    if (!s) return finishStatus(kNodeNoAnswer);
    finish(nmtStateReply(node, *s));
  });
}

void MasterFirmware::cmdSync(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::SendSyncRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const std::uint16_t cobId = request->cobId;
  const std::uint32_t period = request->period;
  if ((cobId & ~kCobIdMask) != 0) return finishStatus(kBadParameter);
  // Changing or stopping an existing cyclic SYNC is allowed even when the list is full; only a new
  // COB-ID with a nonzero period is refused.
  bool known = std::any_of(sync_.cyclic().begin(), sync_.cyclic().end(),
                           [cobId](const auto &c) { return c.cobId == cobId; });
  if (period != 0 && !known && sync_.cyclic().size() >= SyncProducer::kMaxCyclic) {
    return finishStatus(kSyncListFull);
  }
  finishStatus(sync_.request(cobId, period, now_) ? kOk : kTransmitFailed);
}

void MasterFirmware::cmdNodeList(const std::vector<std::uint8_t> &) {
  // Bit (n % 8) of byte n / 8 is set for every added node n (bit 0 of byte 0,
  // node 0, is never set).
  Reply list(commands::kNodeListReplySize, 0);
  for (const auto &[id, info] : nodes_)
    list[id / 8] |= static_cast<std::uint8_t>(1u << (id % 8));
  finish(list);
}

void MasterFirmware::cmdSyncList(const std::vector<std::uint8_t> &) {
  Reply r;
  commands::encodeSyncList(sync_.cyclic(), r);
  finish(r);
}

void MasterFirmware::cmdCobIdInfo(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::CobIdInfoRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const std::uint8_t node = request->node;
  auto it = nodes_.find(node);
  // An unknown but valid node id reports kNodeNotAdded; an invalid id reports kBadNode.
  if (it == nodes_.end()) return finishStatus(validNodeId(node) ? kNodeNotAdded : kBadNode);
  const NodeInfo &n = it->second;
  // 512 bytes hold 252 COB-IDs in all; a node with more lists the first ones.
  std::size_t rx = std::min<std::size_t>(n.rx.size(), 252);
  // Receive PDOs take the space first and transmit PDOs get the rest, so 200 rx and 100 tx list
  // 200 and 52.
  std::size_t tx = std::min<std::size_t>(n.tx.size(), 252 - rx);
  Reply r;
  bytes::putLe16(r, n.syncCobId);
  bytes::putLe16(r, n.emcyCobId);
  commands::putCobIdList(r, rx, [&n](std::size_t i) { return n.rx[i].cobId; });
  commands::putCobIdList(r, tx, [&n](std::size_t i) { return n.tx[i].cobId; });
  finish(r);
}

void MasterFirmware::cmdMappingInfo(const std::vector<std::uint8_t> &f) {
  const auto request = commands::decode<commands::PdoMappingInfoRequest>(f);
  if (!request) return finishStatus(kBadLength);
  const std::uint16_t cobId = request->cobId;
  // The first node holding the COB-ID answers.
  for (auto &[id, n] : nodes_) {
    PdoInfo *p = n.findPdo(cobId);
    if (p == nullptr) continue;
    std::uint8_t d = p->dataLength();
    if (commands::mappingInfoSize(p->mapping.size(), d) > 52) return finishStatus(kMappingTooLarge);
    // Byte 0: the node the PDO belongs to.
    Reply r{id, static_cast<std::uint8_t>(p->number() & 0xFF),
            static_cast<std::uint8_t>(p->mapping.size()), d};
    for (std::uint32_t m : p->mapping)
      bytes::putLe32(r, m);
    for (int i = 0; i < d; ++i)
      r.push_back(i < p->lastLength ? p->lastData[i] : 0);
    return finish(r);
  }
  finishStatus(kPdoUnknown);
}

// ---- received frames ----

void MasterFirmware::reindex() {
  routes_.clear();
  for (const auto &[id, n] : nodes_) {
    // Each node gets one EMCY route and one route per transmit PDO. Several nodes may share an
    // identifier, hence a list per identifier.
    routes_[n.emcyCobId].push_back({id, true, 0});
    for (const auto &p : n.tx)
      routes_[p.cobId].push_back({id, false, p.commIndex});
  }
}

std::uint64_t MasterFirmware::timeStamp(Micros at) const {
  Micros since = at - startTime_;
  // Units of 100 µs since the last init: 2500 µs after start gives 25. Frames at or before start
  // give 0.
  return since > 0 ? static_cast<std::uint64_t>(since / 100) : 0;
}

void MasterFirmware::onFrame(const CanFrame &frame, Micros now) {
  now_ = std::max(now_, now);
  if (!started_ || frame.extended) return;
  // SDO answers take precedence, then anything error control claims (0x700 + node); remote frames
  // are dropped after that.
  if (sdo_.onFrame(frame, now)) return;
  if (errorControl_.onFrame(frame, now)) return;
  if (frame.rtr) return;
  if (remoteCobId_ && frame.id == *remoteCobId_) {
    delivery_.pushRemoteReply(makePdoRecord(static_cast<std::uint16_t>(frame.id), frame.dlc,
                                            frame.data.data(), timeStamp(now)),
                              now);
    remoteCobId_.reset();
    remoteDeadline_ = can::kNever;
    // The answering data frame also becomes the last data of every node's transmit PDO with that
    // COB-ID, as seen by the mapping info command.
    for (auto &[id, n] : nodes_) {
      if (PdoInfo *p = n.findPdo(PdoDirection::kTransmit, static_cast<std::uint16_t>(frame.id))) {
        p->lastData = frame.data;
        p->lastLength = frame.dlc;
      }
    }
    finishStatus(kOk);
    return;
  }
  auto it = routes_.find(frame.id);
  if (it == routes_.end()) {
    // Emergencies of nodes not added yet still reach the host, on their
    // pre-defined identifiers; a node the master knows uses the one it learnt.
    const std::uint32_t node = frame.id - kEmcyBase;
    // The unsigned difference makes identifiers below kEmcyBase large, so only kEmcyBase + 1
    // through kEmcyBase + kMaxNodeId pass. An added node's frame on that identifier is dropped
    // here, since its EMCY goes through its route.
    if (frame.id > kEmcyBase && node <= kMaxNodeId &&
        !nodes_.contains(static_cast<std::uint8_t>(node)))
      onEmcy(static_cast<std::uint8_t>(node), static_cast<std::uint16_t>(frame.id), frame);
    return;
  }
  // Only the first route that matches is handled. Routes whose node or PDO is gone are skipped,
  // and the next route is tried.
  for (const Route &route : it->second) {
    auto nit = nodes_.find(route.node);
    if (nit == nodes_.end()) continue;
    if (route.emcy) {
      onEmcy(route.node, static_cast<std::uint16_t>(frame.id), frame);
      return;
    }
    if (PdoInfo *p = nit->second.findByCommIndex(route.commIndex)) {
      onPdo(*p, frame, now);
      return;
    }
  }
}

void MasterFirmware::onPdo(PdoInfo &pdo, const CanFrame &frame, Micros at) {
  // The last data is kept for the mapping info command.
  pdo.lastData = frame.data;
  pdo.lastLength = frame.dlc;
  delivery_.pushPdo(makePdoRecord(static_cast<std::uint16_t>(frame.id), frame.dlc,
                                  frame.data.data(), timeStamp(at)),
                    at);
}

void MasterFirmware::onEmcy(std::uint8_t node, std::uint16_t cobId, const CanFrame &frame) {
  std::uint8_t data[emcy::kFrameSize] = {};
  // At most kFrameSize bytes are copied; a shorter frame leaves the remaining bytes zero.
  for (unsigned i = 0; i < frame.dlc && i < emcy::kFrameSize; ++i)
    data[i] = frame.data[i];
  delivery_.pushEmcy(makeEmcyRecord(node, cobId, data));
}

Micros MasterFirmware::process(Micros now) {
  now_ = std::max(now_, now);
  // Delivery runs even while stopped, so pending messages still reach the host.
  Micros next = delivery_.process(now);
  if (!started_) return next;
  next = std::min(next, sdo_.process(now));
  next = std::min(next, errorControl_.process(now));
  next = std::min(next, sync_.process(now));
  if (remoteCobId_) {
    if (now >= remoteDeadline_) {
      remoteCobId_.reset();
      remoteDeadline_ = can::kNever;
      // The remote request ends the waiting command with kRemoteNoAnswer once its deadline passes.
      finishStatus(kRemoteNoAnswer);
    } else {
      // The deadline is returned so that the caller runs process() again in time to expire it.
      next = std::min(next, remoteDeadline_);
    }
  }
  return next;
}

}  // namespace hvx::firmware
