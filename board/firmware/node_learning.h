// Learning a node (node add, and again after its boot-up): the node must
// answer; the master then reads its SYNC and EMCY COB-IDs, its producer
// heartbeat time and its valid PDOs with their mapping from its object
// dictionary.
//
// One SDO upload per step; each answer moves the procedure to its next step
// (the table in node_learning.cpp), and every way out ends in finish().
//
// Thread contract: loop thread only, like the SDO client it drives.
#pragma once

#include <cstdint>
#include <functional>

#include "firmware/node_table.h"
#include "firmware/sdo_client.h"

namespace hvx::firmware {

class NodeLearning {
 public:
  using Upload = std::function<void(std::uint8_t node, std::uint16_t index, std::uint8_t sub,
                                    SdoClient::Callback done)>;
  // Status 0 and what was learnt, or the failure's status and an empty record.
  using Done = std::function<void(std::uint8_t status, NodeInfo info)>;

  explicit NodeLearning(Upload upload) : upload_(std::move(upload)) {}

  // Starts learning `node`; `done` runs once when it ends. One node at a time.
  void start(std::uint8_t node, Done done);
  bool busy() const { return step_ != Step::kIdle; }
  // Forgets a procedure under way without calling its `done` (master reset).
  void cancel();

 private:
  enum class Step : std::uint8_t {
    kIdle,
    kDeviceType,     // any answer, even an abort, shows that the node is there
    kSyncCobId,      // 0x1005; an abort keeps the default
    kEmcyCobId,      // 0x1014; an abort keeps 0x80 + node
    kHeartbeatTime,  // 0x1017; an abort means the node produces none
    kPdoCobId,       // sub 1 of the PDO's communication object; an abort ends the direction
    kPdoTxType,      // sub 2
    kMappingCount,   // sub 0 of the mapping object; an abort means no mapping
    kMappingEntry,   // sub 1 .. count
  };

  void request();
  void onAnswer(const SdoResult &r);
  // The PDO after the current one: the next number, or the transmit side.
  void nextPdo();
  void finish(std::uint8_t status);

  Upload upload_;
  Done done_;
  Step step_ = Step::kIdle;
  NodeInfo info_;
  PdoDirection direction_ = PdoDirection::kReceive;
  std::uint16_t number_ = 0;  // PDO number within the direction
  PdoInfo pdo_;               // the PDO being read
  std::uint8_t mappingCount_ = 0;
  std::uint8_t mappingSub_ = 0;
};

}  // namespace hvx::firmware
