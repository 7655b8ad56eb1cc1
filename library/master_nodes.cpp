// Master start and stop, CAN status, nodes, NMT and guarding.
// Application thread; one exchange per board at a time.
#include <cstring>

#include "HALVEX.h"
#include "board_state.h"
#include "canopen/nmt.h"
#include "driver_binding.h"
#include "exchange.h"
#include "receive_rings.h"

using namespace hvx;

namespace {

// Adding a node waits for its boot-up, which takes longer on slow buses.
uint32_t addNodePollLimit(uint8_t baudCode) {
  // Example: baud code 3 fails the first two tests and gets 500001 polls; codes above 4 get
  // 300001.
  if (baudCode <= 1) return 2000001;
  if (baudCode == 2) return 1000001;
  if (baudCode <= 4) return 500001;
  return 300001;
}

}  // namespace

int32_t HALVEX_InitMaster(uint32_t board, uint8_t baudCode) {
  if (!boardActive(board)) return HALVEX_ERR_BOARD_NOT_ACTIVE;
  // The rings are reset and the interrupt handler installed before the firmware is told to start,
  // so records from the newly started master are buffered from index 0.
  rings::resetIndices(board);
  if (driver::installUserIsr(board, &rings::handleBoardInterrupt) != 0) {
    return HALVEX_ERR_MASTER_NOT_STARTED;
  }
  // The baud code is stored with no board number and before the exchange, so it stays set even
  // when the start fails; HALVEX_AddNode reads it for its poll limit.
  setMasterBaudCode(baudCode);
  ReplyBuffer reply;
  uint16_t length = 0;
  if (const int32_t rc =
          exchangeCommand(board, Frame(commands::InitMasterRequest{.baudCode = baudCode}),
                          rulesOf(ReplyRule::Status, kPolls100k), reply, &length)) {
    return rc;
  }
  // A non-zero status byte is not returned as such; it becomes one error code, and the master is
  // not marked started.
  if (reply[0] != 0) return HALVEX_ERR_MASTER_START;
  setMasterStarted(board, true);
  return HALVEX_OK;
}

int32_t HALVEX_ShutdownMaster(uint32_t board) {
  if (const int32_t rc = driver::ensureBound()) return rc;
  if (!hasBoardRow(board)) return HALVEX_ERR_BAD_BOARD;
  // Shutdown waits for no reply: the master is marked stopped as soon as the driver takes the
  // frame, and stays marked started if the send is refused.
  flushReplies(board, 1);
  if (!sendCommand(board, Frame(commands::ShutdownMasterRequest{})))
    return HALVEX_ERR_SHUTDOWN_SEND;
  setMasterStarted(board, false);
  return HALVEX_OK;
}

int32_t HALVEX_GetCANStatus(uint32_t board, uint8_t *status) {
  if (const int32_t rc = driver::ensureBound()) return rc;
  if (!hasBoardRow(board)) return HALVEX_ERR_BAD_BOARD;
  uint8_t value = 0;
  const int32_t rc = driver::status(board, &value);
  // *status is written only when the driver succeeds; the driver's own result is returned as it
  // is.
  if (rc == 0) *status = value;
  return rc;
}

int32_t HALVEX_AddNode(uint32_t board, uint8_t node) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  ExchangeRules rules = rulesOf(ReplyRule::Status, addNodePollLimit(masterBaudCode()));
  // Up to 100 stale replies are drained before the send, and 50 sleeps of 1 ms follow the status
  // reply.
  rules.flushCount = 100;
  rules.sleepsAfter = 50;
  return statusCommand(board, Frame(commands::AddNodeRequest{.node = node}), rules);
}

int32_t HALVEX_RemoveNode(uint32_t board, uint8_t node) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  return statusCommand(board, Frame(commands::RemoveNodeRequest{.node = node}),
                       rulesOf(ReplyRule::Status, kPolls100k));
}

int32_t HALVEX_NMTChangeState(uint32_t board, uint8_t node, uint8_t command) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  ExchangeRules rules = rulesOf(ReplyRule::Status, kPolls100k);
  // After a reset the node needs longer before it answers again.
  const bool reset =
      command == canopen::kNmtResetNode || command == canopen::kNmtResetCommunication;
  // Example: a reset-node command is followed by 50 sleeps of 1 ms after its reply, a start or
  // stop command by 5.
  rules.sleepsAfter = reset ? 50 : 5;
  return statusCommand(
      board, Frame(commands::NmtChangeStateRequest{.node = node, .command = command}), rules);
}

int32_t HALVEX_NMTGetState(uint32_t board, uint8_t node, uint8_t *state) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  ReplyBuffer reply;
  uint16_t length = 0;
  // Ten 1-ms sleeps precede the send, and the Any rule takes the first reply of any length.
  if (const int32_t rc = exchangeCommand(board, Frame(commands::NmtGetStateRequest{.node = node}),
                                         rulesOf(ReplyRule::Any, kPolls100k, 10), reply, &length)) {
    return rc;
  }
  // A one-byte reply is the firmware's status, returned as it is with *state untouched; a longer
  // reply must decode as an NMT state.
  if (length == 1) return reply[0];
  const std::optional<commands::NmtStateReply> answer = commands::decodeNmtState(reply, length);
  if (!answer) return HALVEX_ERR_BAD_REPLY;
  *state = answer->state;
  return HALVEX_OK;
}

int32_t HALVEX_NMTGuarding(uint32_t board, uint8_t node, uint16_t guardTime,
                           uint8_t lifeTimeFactor) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  // A factor of 0 would make the life time 0; the firmware gets at least 1.
  const uint8_t factor = lifeTimeFactor == 0 ? 1 : lifeTimeFactor;
  return statusCommand(board,
                       Frame(commands::NmtGuardingRequest{
                           .node = node, .guardTime = guardTime, .lifeTimeFactor = factor}),
                       rulesOf(ReplyRule::Status, kPolls50k));
}

int32_t HALVEX_GetNodeList(uint32_t board, uint8_t *list) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  // Only a reply of exactly the node-list size ends the poll, so a one-byte status reply is not
  // accepted and the call ends in a timeout.
  ExchangeRules rules = rulesOf(ReplyRule::Exact, kPolls50k, 10);
  static_assert(HALVEX_NODE_LIST_SIZE == commands::kNodeListReplySize);
  rules.exactLength = HALVEX_NODE_LIST_SIZE;
  ReplyBuffer reply;
  uint16_t length = 0;
  if (const int32_t rc =
          exchangeCommand(board, Frame(commands::NodeListRequest{}), rules, reply, &length)) {
    return rc;
  }
  // The caller's list must hold HALVEX_NODE_LIST_SIZE bytes; the static_assert keeps that size
  // equal to the codec's reply size.
  std::memcpy(list, reply, HALVEX_NODE_LIST_SIZE);
  return HALVEX_OK;
}
