/*
 * Stands in for the board driver during the library's tests, keeping everything in one
 * process-wide State behind one mutex. Tests shape that state through the fake:: control
 * functions: which boards exist, forced return codes, and scripted replies or a responder. The
 * driver entry points then log each call and serve the library from the same state. An accepted
 * TERNOX_SendCmd takes the next script entry, or asks the responder, and queues its replies on the
 * board. TERNOX_ReceiveCmd hands out the head of that queue once its countdown of empty polls has
 * run out, so the order of sends and polls decides which reply the library sees.
 */
#include "fake_driver.h"

#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace fake {
namespace {

// Every delivered reply is cut to this many bytes, and the filler below is written to every byte
// after the reply up to this size.
constexpr uint32_t kReplyBufferSize = 1024;
// Filler written after each delivered reply up to the full buffer size, so
// that a smaller buffer offered by the library shows up under AddressSanitizer.
constexpr uint8_t kFiller = 0xEE;

// pollsLeft starts at the reply's afterPolls, or at 0 for queuePending, and only the head of a
// board's queue counts it down.
struct Pending {
  Reply reply;
  uint64_t pollsLeft;
};

// Only one instance exists, reached through state(), and every field is read or written with the
// mutex held.
struct State {
  std::mutex mutex;
  // TERNOX_TotalHALVEXBoard reports the size of this list, so the default gives two boards.
  std::vector<uint8_t> switchNumbers{3, 1};
  // Forced return codes keyed by the driver function's name; a function without an entry returns
  // 0.
  std::map<std::string, int32_t> results;
  uint8_t canStatus = 0;
  std::vector<uint32_t> boardInf{1, 2, 3, 4, 5, 6};
  // One entry per accepted send, taken from the front; an empty entry means that send gets no
  // reply.
  std::deque<std::vector<Reply>> script;
  Responder responder;
  // Replies waiting for TERNOX_ReceiveCmd, one queue per board number.
  std::map<uint32_t, std::deque<Pending>> pending;
  std::vector<Call> calls;
  std::vector<SentFrame> frames;
  // Counted even while recording is off, unlike the call log, and zeroed by clearLog.
  uint64_t receiveCalls = 0;
  bool recording = true;
  std::map<uint32_t, TERNOX_ISR> handlers;
  // Each board's memory is created on first use by memoryOf.
  std::map<uint32_t, std::vector<uint8_t>> dpram;
};

State &state() {
  static State s;
  return s;
}

// Consecutive calls with the same name and board are folded into one entry. For example, three
// polls of board 0 followed by a send give two entries, with repeats 3 and 1. The caller must hold
// the mutex.
void logCall(State &s, const char *name, uint32_t board) {
  if (!s.recording) return;
  if (!s.calls.empty() && s.calls.back().name == name && s.calls.back().board == board) {
    ++s.calls.back().repeat;
  } else {
    s.calls.push_back(Call{name, board, 1});
  }
}

int32_t resultOf(State &s, const char *name) {
  auto it = s.results.find(name);
  return it == s.results.end() ? 0 : it->second;
}

std::vector<uint8_t> &memoryOf(State &s, uint32_t board) {
  auto &memory = s.dpram[board];
  // Allocates TERNOX_DPRAM_SIZE zero bytes the first time a board's memory is touched, whether by
  // a read or a write.
  if (memory.empty()) memory.assign(TERNOX_DPRAM_SIZE, 0);
  return memory;
}

}  // namespace

// Must restore the same values that State's initializers set, or tests that run after a reset
// would start from other defaults.
void reset() {
  State &s = state();
  std::lock_guard lock(s.mutex);
  s.switchNumbers = {3, 1};
  s.results.clear();
  s.canStatus = 0;
  s.boardInf = {1, 2, 3, 4, 5, 6};
  s.script.clear();
  s.responder = nullptr;
  s.pending.clear();
  s.calls.clear();
  s.frames.clear();
  s.receiveCalls = 0;
  s.recording = true;
  s.handlers.clear();
  s.dpram.clear();
}

void setBoards(const std::vector<uint8_t> &switchNumbers) {
  std::lock_guard lock(state().mutex);
  state().switchNumbers = switchNumbers;
}

void setResult(const std::string &function, int32_t code) {
  std::lock_guard lock(state().mutex);
  state().results[function] = code;
}

void setCanStatus(uint8_t status) {
  std::lock_guard lock(state().mutex);
  state().canStatus = status;
}

void setBoardInf(const std::vector<uint32_t> &sixValues) {
  std::lock_guard lock(state().mutex);
  state().boardInf = sixValues;
}

void scriptReplies(const std::vector<Reply> &replies) {
  std::lock_guard lock(state().mutex);
  state().script.push_back(replies);
}

// Still uses up one send, and that send neither gets a reply nor asks the responder.
void scriptNoReply() {
  scriptReplies({});
}

void setResponder(Responder responder) {
  std::lock_guard lock(state().mutex);
  state().responder = std::move(responder);
}

void queuePending(uint32_t board, const std::vector<uint8_t> &bytes) {
  std::lock_guard lock(state().mutex);
  // pollsLeft is 0, so the next receive on the board returns it without any send.
  state().pending[board].push_back(Pending{Reply{bytes}, 0});
}

size_t pendingCount(uint32_t board) {
  std::lock_guard lock(state().mutex);
  // operator[] inserts an empty queue for a board that has none, and the count is then 0.
  return state().pending[board].size();
}

std::vector<SentFrame> frames() {
  std::lock_guard lock(state().mutex);
  return state().frames;
}

std::vector<Call> calls() {
  std::lock_guard lock(state().mutex);
  return state().calls;
}

uint64_t callCount(const std::string &name) {
  std::lock_guard lock(state().mutex);
  uint64_t count = 0;
  for (const Call &c : state().calls) {
    if (c.name == name) count += c.repeat;
  }
  return count;
}

uint64_t receiveCalls() {
  std::lock_guard lock(state().mutex);
  return state().receiveCalls;
}

// Walks the log backwards, adding the repeats of name, and stops at the most recent entry for
// after; if after is absent, the whole log is counted. For example, the log [ReceiveCmd x1,
// SendCmd x1, ReceiveCmd x100001] gives 100001.
uint64_t callsAfterLast(const std::string &name, const std::string &after) {
  std::lock_guard lock(state().mutex);
  const auto &log = state().calls;
  uint64_t count = 0;
  for (auto it = log.rbegin(); it != log.rend() && it->name != after; ++it) {
    if (it->name == name) count += it->repeat;
  }
  return count;
}

// Scripts, pending replies, forced results and handlers stay as they were; only the logs and the
// receive counter are cleared.
void clearLog() {
  std::lock_guard lock(state().mutex);
  state().calls.clear();
  state().frames.clear();
  state().receiveCalls = 0;
}

void setRecording(bool on) {
  std::lock_guard lock(state().mutex);
  state().recording = on;
}

void writeDpram(uint32_t board, uint32_t offset, const std::vector<uint8_t> &bytes) {
  State &s = state();
  std::lock_guard lock(s.mutex);
  auto &memory = memoryOf(s, board);
  // Bytes that would land past the end of the board's memory are dropped.
  for (size_t i = 0; i < bytes.size() && offset + i < memory.size(); ++i) {
    memory[offset + i] = bytes[i];
  }
}

TERNOX_ISR installedHandler(uint32_t board) {
  std::lock_guard lock(state().mutex);
  auto it = state().handlers.find(board);
  return it == state().handlers.end() ? nullptr : it->second;
}

// installedHandler releases the mutex before returning, so the handler runs unlocked and may call
// back into the fake.
bool raise(uint32_t board, uint32_t messageType) {
  TERNOX_ISR handler = installedHandler(board);
  if (handler == nullptr) return false;
  handler(board, messageType);
  return true;
}

}  // namespace fake

using fake::state;

extern "C" const char *fake_driver_identity(void) {
  return "scriptable fake driver";
}

// ---- The twelve functions the library calls ------------------------------

int32_t TERNOX_TotalHALVEXBoard(void) {
  auto &s = state();
  std::lock_guard lock(s.mutex);
  fake::logCall(s, __func__, 0);
  // The results map is not consulted, so setResult has no effect on this function.
  return int32_t(s.switchNumbers.size());
}

// A forced result wins over everything else; an index past the configured boards returns 2 and
// leaves switchNo untouched.
int32_t TERNOX_GetHALVEXBoardSwitchNo(uint32_t index, uint8_t *switchNo) {
  auto &s = state();
  std::lock_guard lock(s.mutex);
  fake::logCall(s, __func__, index);
  if (const int32_t rc = fake::resultOf(s, __func__)) return rc;
  if (index >= s.switchNumbers.size()) return 2;
  *switchNo = s.switchNumbers[index];
  return 0;
}

int32_t TERNOX_GetBoardInf(uint32_t board, uint32_t *v1, uint32_t *v2, uint32_t *v3, uint32_t *v4,
                           uint32_t *v5, uint32_t *v6) {
  auto &s = state();
  std::lock_guard lock(s.mutex);
  fake::logCall(s, __func__, board);
  if (const int32_t rc = fake::resultOf(s, __func__)) return rc;
  // Expects boardInf to hold six values, one for each output pointer.
  uint32_t *out[6] = {v1, v2, v3, v4, v5, v6};
  for (int i = 0; i < 6; ++i)
    *out[i] = s.boardInf[i];
  return 0;
}

int32_t TERNOX_ActiveBoard(uint32_t board) {
  auto &s = state();
  std::lock_guard lock(s.mutex);
  fake::logCall(s, __func__, board);
  return fake::resultOf(s, __func__);
}

int32_t TERNOX_Init(uint32_t board, uint32_t port) {
  auto &s = state();
  std::lock_guard lock(s.mutex);
  fake::logCall(s, __func__, board);
  // A port other than 1 returns 99 even before any forced result is checked.
  if (port != 1) return 99;
  return fake::resultOf(s, __func__);
}

int32_t TERNOX_CloseBoard(uint32_t board) {
  auto &s = state();
  std::lock_guard lock(s.mutex);
  fake::logCall(s, __func__, board);
  return fake::resultOf(s, __func__);
}

int32_t TERNOX_Status(uint32_t board, uint32_t port, uint8_t *status) {
  auto &s = state();
  std::lock_guard lock(s.mutex);
  fake::logCall(s, __func__, board);
  if (port != 1) return 99;
  if (const int32_t rc = fake::resultOf(s, __func__)) return rc;
  *status = s.canStatus;
  return 0;
}

// A later install replaces the board's earlier handler.
int32_t TERNOX_InstallUserISR(uint32_t board, TERNOX_ISR handler) {
  auto &s = state();
  std::lock_guard lock(s.mutex);
  fake::logCall(s, __func__, board);
  if (const int32_t rc = fake::resultOf(s, __func__)) return rc;
  s.handlers[board] = handler;
  return 0;
}

// The frame is recorded even when the send is refused, with accepted set to false. A refused send
// returns before the script is read, so it uses up no script entry and queues nothing.
int32_t TERNOX_SendCmd(uint32_t board, uint32_t port, const uint8_t *frame, uint32_t length) {
  auto &s = state();
  std::unique_lock lock(s.mutex);
  fake::logCall(s, __func__, board);
  const int32_t rc = fake::resultOf(s, __func__);
  std::vector<uint8_t> bytes(frame, frame + length);
  if (s.recording) s.frames.push_back(fake::SentFrame{board, port, bytes, length, rc == 0});
  if (rc != 0) return rc;
  std::vector<fake::Reply> replies;
  // A script entry takes precedence over the responder; the responder is asked only once the
  // script is empty.
  if (!s.script.empty()) {
    replies = s.script.front();
    s.script.pop_front();
  } else if (s.responder) {
    fake::Responder responder = s.responder;
    // The responder runs on a copy with the lock released, so it may call fake:: functions without
    // deadlocking on the mutex.
    lock.unlock();
    replies = responder(board, bytes);
    lock.lock();
  }
  for (const fake::Reply &r : replies)
    s.pending[board].push_back(fake::Pending{r, r.afterPolls});
  return 0;
}

// receiveCalls is counted before the port check, so a call with a bad port still counts.
int32_t TERNOX_ReceiveCmd(uint32_t board, uint32_t port, uint8_t *buffer, uint16_t *length) {
  auto &s = state();
  std::lock_guard lock(s.mutex);
  fake::logCall(s, __func__, board);
  ++s.receiveCalls;
  if (port != 1) return 99;
  auto &queue = s.pending[board];
  if (queue.empty()) return fake::kNothingPending;
  fake::Pending &head = queue.front();
  // Only the head reply counts down. For example, the replies {A, 0} and {B, 3} give A on the
  // first receive, then three empty receives, then B on the fifth.
  if (head.pollsLeft > 0) {
    --head.pollsLeft;
    return fake::kNothingPending;
  }
  const auto &bytes = head.reply.bytes;
  const size_t count =
      bytes.size() < fake::kReplyBufferSize ? bytes.size() : fake::kReplyBufferSize;
  if (count > 0) std::memcpy(buffer, bytes.data(), count);
  // Fills the rest of the 1024-byte area, so any receive buffer the library offers that is shorter
  // than that is overrun in a way AddressSanitizer reports.
  std::memset(buffer + count, fake::kFiller, fake::kReplyBufferSize - count);
  *length = head.reply.claimedLength >= 0 ? uint16_t(head.reply.claimedLength) : uint16_t(count);
  queue.pop_front();
  return 0;
}

int32_t TERNOX_DPRAMReadByte(uint32_t board, uint32_t port, uint32_t offset, uint8_t *value) {
  auto &s = state();
  std::lock_guard lock(s.mutex);
  fake::logCall(s, __func__, board);
  auto &memory = fake::memoryOf(s, board);
  // The memory is allocated before the checks, so even a refused read creates the board's 8 KiB.
  if (port != 1 || offset >= memory.size()) return 99;
  *value = memory[offset];
  return 0;
}

int32_t TERNOX_DPRAMReadMultiByte(uint32_t board, uint32_t port, uint32_t offset, uint8_t *dest,
                                  uint32_t count) {
  auto &s = state();
  std::lock_guard lock(s.mutex);
  fake::logCall(s, __func__, board);
  auto &memory = fake::memoryOf(s, board);
  // offset is checked against the size before size minus offset is computed, so the unsigned
  // subtraction cannot wrap.
  if (port != 1 || offset > memory.size() || count > memory.size() - offset) return 99;
  if (count > 0) std::memcpy(dest, memory.data() + offset, count);
  return 0;
}

// ---- The 51 functions the library binds but never calls -------------------

// Parameters are unnamed: the fake only records that the function was called.
#define FAKE_UNCALLED(name, parameters) \
  int32_t name parameters {             \
    auto &s = state();                  \
    std::lock_guard lock(s.mutex);      \
    fake::logCall(s, #name, 0);         \
    return fake::kNotSupported;         \
  }

// Each stub logs a call on board 0 and returns kNotSupported without touching its arguments; the
// ones with an ellipsis accept any trailing arguments.
FAKE_UNCALLED(TERNOX_GetDllVersion, (void))
FAKE_UNCALLED(TERNOX_TotalBoard, (void))
FAKE_UNCALLED(TERNOX_TotalTERNOXBoard, (void))
FAKE_UNCALLED(TERNOX_TotalPELDARBoard, (void))
FAKE_UNCALLED(TERNOX_GetTERNOXBoardSwitchNo, (uint32_t, uint8_t *))
FAKE_UNCALLED(TERNOX_GetPELDARBoardSwitchNo, (uint32_t, uint8_t *))
FAKE_UNCALLED(TERNOX_GetCardPortNum, (uint32_t, uint8_t *))
FAKE_UNCALLED(TERNOX_BoardIsActive, (uint32_t))
FAKE_UNCALLED(TERNOX_AdjustDateTime, (uint32_t))
FAKE_UNCALLED(TERNOX_Reset, (uint32_t, uint32_t))
FAKE_UNCALLED(TERNOX_HardwareReset, (uint32_t))
FAKE_UNCALLED(TERNOX_Check186Mode, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_AddCyclicTxMsg, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_DeleteCyclicTxMsg, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_EnableCyclicTxMsg, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_DisableCyclicTxMsg, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_OutputByte, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_InputByte, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_IsTxTimeout, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_SetSystemMsg, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_ClearSoftBuffer, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_ClearBufferStatus, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_ClearDataOverrun, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_Config, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_ConfigWithoutStruct, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_RxMsgCount, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_ReceiveMsg, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_ReceiveWithoutStruct, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_SendMsg, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_SendWithoutStruct, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_SJA1000Config, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_EnableSJA1000, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_DisableSJA1000, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_DPRAMInttToTERNOX, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_DPRAMWriteByte, (uint32_t, uint32_t, uint32_t, uint8_t))
FAKE_UNCALLED(TERNOX_DPRAMWriteWord, (uint32_t, uint32_t, uint32_t, uint16_t))
FAKE_UNCALLED(TERNOX_DPRAMWriteDword, (uint32_t, uint32_t, uint32_t, uint32_t))
FAKE_UNCALLED(TERNOX_DPRAMWriteMultiByte, (uint32_t, uint32_t, uint32_t, const uint8_t *, uint32_t))
FAKE_UNCALLED(TERNOX_DPRAMReadWord, (uint32_t, uint32_t, uint32_t, uint16_t *))
FAKE_UNCALLED(TERNOX_DPRAMReadDword, (uint32_t, uint32_t, uint32_t, uint32_t *))
FAKE_UNCALLED(TERNOX_DPRAMMemset, (uint32_t, uint32_t, uint32_t, uint8_t, uint32_t))
FAKE_UNCALLED(TERNOX_RemoveUserISR, (uint32_t))
FAKE_UNCALLED(TERNOX_Load_Init, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_Load_GetFirmwareInfo, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_Load_DeleteFirmware, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_Load_RunProgram, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_Load_Reset, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_Load_IntoDownloadMode, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_Load_CalculatedCRC, (uint32_t, ...))
FAKE_UNCALLED(TERNOX_Load_DownloadInfo, (uint32_t, ...))
// The broken variant lacks the last name of the binding order, so binding
// fails only after every other name was found.
#ifndef FAKE_DRIVER_BROKEN
FAKE_UNCALLED(TERNOX_Load_DownloadData, (uint32_t, ...))
#endif
