// The CANopen master firmware of a software board: a station on the board's
// CAN port that carries out the command frames of the command channel (NMT
// master, SDO client, PDO set-up and exchange, SYNC producer, EMCY consumer,
// node guarding, heartbeat consumer) and answers through the board's reply
// queue, dual-port memory and interrupt line.
//
// The firmware itself queues and routes: the command table hands each command
// to its handler, received frames go to the object they concern. The long
// procedures are objects of their own that the handlers drive: SdoClient,
// NodeLearning, ErrorControl (everything on 0x700 + node), the PDO
// procedures, SyncProducer, MessageDelivery.
//
// Commands run one after the other in the order they arrive; one that waits
// for the bus holds the next until it is done or timed out.
//
// Thread contract: every call on the loop thread of the board's bus.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "can/can_station.h"
#include "command_codes.h"
#include "firmware/error_control.h"
#include "firmware/firmware_host.h"
#include "firmware/message_delivery.h"
#include "firmware/node_learning.h"
#include "firmware/node_table.h"
#include "firmware/pdo/pdo_procedure.h"
#include "firmware/sdo_client.h"
#include "firmware/status_codes.h"
#include "firmware/sync_producer.h"

namespace hvx::firmware {

using can::CanFrame;
using can::Micros;

struct FirmwareTimeouts {
  Micros sdoResponse = 300'000;  // per SDO response
  Micros nodeState = 200'000;    // answer to a node-state query
  Micros remoteReply = 150'000;  // data frame answering a remote request
};

class MasterFirmware : public can::CanStation {
 public:
  static constexpr std::uint16_t kVersion = 0x0102;  // 1.02
  // Bit rates of the codes 0..7 in bit/s.
  static constexpr std::uint32_t kBitRates[8] = {10'000,  20'000,  50'000,  125'000,
                                                 250'000, 500'000, 800'000, 1'000'000};

  explicit MasterFirmware(FirmwareHost &host, FirmwareTimeouts timeouts = {});

  // A command frame from the host, received at `now`.
  void command(std::vector<std::uint8_t> frame, Micros now);
  // The host's handler has taken the area of this message type.
  void messageTaken(std::uint8_t messageType);

  void onFrame(const CanFrame &frame, Micros now) override;
  Micros process(Micros now) override;

  bool started() const { return started_; }
  const NodeTable &nodes() const { return nodes_; }
  const MessageDelivery &delivery() const { return delivery_; }

 private:
  using Reply = std::vector<std::uint8_t>;
  using SdoDone = std::function<void(const SdoResult &)>;

  // Command queue.
  struct CommandEntry;
  static const CommandEntry *findCommand(std::uint8_t code);
  void pump();
  void execute(const std::vector<std::uint8_t> &f);
  void finish(Reply reply);
  void finishStatus(std::uint8_t status) { finish(Reply{status}); }

  // Command handlers (one per code), each given the whole command frame.
  void cmdVersion(const std::vector<std::uint8_t> &f);
  void cmdInitMaster(const std::vector<std::uint8_t> &f);
  void cmdShutdown(const std::vector<std::uint8_t> &f);
  void resetMaster();
  void cmdAddNode(const std::vector<std::uint8_t> &f);
  void relearnNode(std::uint8_t node);
  void cmdRemoveNode(const std::vector<std::uint8_t> &f);
  void cmdNmtChange(const std::vector<std::uint8_t> &f);
  void cmdNmtState(const std::vector<std::uint8_t> &f);
  void cmdSdoUpload(const std::vector<std::uint8_t> &f);
  void cmdSdoDownload(const std::vector<std::uint8_t> &f);
  void noteCobIdWritten(std::uint8_t node, std::uint16_t index, std::uint8_t sub,
                        const std::vector<std::uint8_t> &data);
  void cmdPdoRemote(const std::vector<std::uint8_t> &f);
  void cmdPdoWrite(const std::vector<std::uint8_t> &f);
  void cmdDynamicPdo(const std::vector<std::uint8_t> &f);
  void cmdInstallPdo(const std::vector<std::uint8_t> &f);
  void cmdRemovePdo(const std::vector<std::uint8_t> &f);
  void cmdGuarding(const std::vector<std::uint8_t> &f);
  void cmdSync(const std::vector<std::uint8_t> &f);
  void cmdPdoTxType(const std::vector<std::uint8_t> &f);
  void cmdPdoCommIndex(const std::vector<std::uint8_t> &f);
  void cmdChangePdoCobId(const std::vector<std::uint8_t> &f);
  void cmdCobIdInfo(const std::vector<std::uint8_t> &f);
  void cmdMappingInfo(const std::vector<std::uint8_t> &f);
  void cmdNodeList(const std::vector<std::uint8_t> &f);
  void cmdSyncList(const std::vector<std::uint8_t> &f);

  // SDO steps of firmware procedures.
  void sdoUpload(std::uint8_t node, std::uint16_t index, std::uint8_t sub, SdoDone done);
  void sdoDownload(std::uint8_t node, std::uint16_t index, std::uint8_t sub,
                   std::vector<std::uint8_t> data, SdoDone done);
  static std::uint8_t statusOf(const SdoResult &r);

  // PDO procedures on the slave (firmware/pdo/): one at a time, carried out
  // step by step; the last step writes the command's reply.
  void runPdoProcedure(std::unique_ptr<procedures::PdoProcedure> procedure);
  void pdoStep();
  bool cobIdTaken(std::uint8_t node, std::uint16_t cobId, const PdoInfo *except) const;

  // Received frames.
  void reindex();
  void onPdo(PdoInfo &pdo, const CanFrame &frame, Micros at);
  void onEmcy(std::uint8_t node, std::uint16_t cobId, const CanFrame &frame);
  std::uint64_t timeStamp(Micros at) const;
  bool send(const CanFrame &frame) { return transmit(frame); }

  FirmwareHost &host_;
  FirmwareTimeouts timeouts_;
  MessageDelivery delivery_;
  SdoClient sdo_;
  ErrorControl errorControl_;  // boot-ups, guarding, heartbeats and node states
  NodeLearning learning_;
  SyncProducer sync_;

  bool started_ = false;
  Micros startTime_ = 0;
  Micros now_ = 0;
  NodeTable nodes_;

  // Commands from the host, and the firmware's own (re-learning a node after
  // its boot-up), which get no reply.
  struct QueuedCommand {
    std::vector<std::uint8_t> frame;
    bool internal = false;
  };
  std::deque<QueuedCommand> commands_;
  bool commandBusy_ = false;
  bool currentInternal_ = false;
  bool pumping_ = false;

  // PDO procedure under way.
  std::unique_ptr<procedures::PdoProcedure> pdoProcedure_;

  // Remote request under way.
  std::optional<std::uint16_t> remoteCobId_;
  Micros remoteDeadline_ = can::kNever;

  // Where a received identifier goes.
  struct Route {
    std::uint8_t node;
    bool emcy;  // else a transmit PDO
    std::uint16_t commIndex;
  };
  std::unordered_map<std::uint32_t, std::vector<Route>> routes_;
};

}  // namespace hvx::firmware
