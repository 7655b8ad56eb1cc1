// Scriptable fake of the master library for the utility's tests. See
// fake_halvex.h for how calls are answered.
#include "fake_halvex.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "HALVEX.h"

namespace fake_halvex {

namespace {

using SdoKey = std::tuple<std::uint32_t, std::uint8_t, std::uint16_t, std::uint8_t>;
using NodeKey = std::pair<std::uint32_t, std::uint8_t>;
using CobKey = std::pair<std::uint32_t, std::uint16_t>;
using IoKey = std::tuple<std::uint32_t, std::uint8_t, std::uint8_t>;

// All scripted answers and every recorded call live in this one struct, keyed per board and, where
// it matters, per node, index or channel. Each control function and each export reads or changes
// it only while holding lock(), and reset() swaps in a fresh default State.
struct State {
  // Every call that passed through enter(), in arrival order, with its arguments and any data
  // bytes. This includes calls answered by a one-shot result.
  std::vector<Call> calls;
  // Default return value per exported function name. A name with no entry answers HALVEX_OK (see
  // defaultResult).
  std::map<std::string, std::int32_t> results;
  // Per-function queues of results that win over the normal behaviour, consumed front first. An
  // export answered this way returns before writing any output pointer.
  std::map<std::string, std::deque<std::int32_t>> oneShot;
  // Returned by HALVEX_GetVersion until setVersion replaces it.
  float version = 1.01f;
  // Switch numbers by board index. The count is what HALVEX_TotalBoard reports.
  std::vector<std::uint8_t> boards;
  // Failure per board index. It is checked before the index range, so it can fail an index that
  // does not exist; an entry of HALVEX_OK has no effect.
  std::map<std::uint32_t, std::int32_t> switchResults;
  std::map<std::uint32_t, std::array<std::uint32_t, 6>> boardInfo;
  std::map<std::uint32_t, std::uint8_t> canStatus;
  std::map<std::uint32_t, std::uint16_t> firmware;
  // Flipped only by successful HALVEX_ActiveBoard and HALVEX_CloseBoard calls.
  std::map<std::uint32_t, bool> active;
  // NMT state per (board, node). A pair with no entry reads as 5 in HALVEX_NMTGetState.
  std::map<NodeKey, std::uint8_t> nmt;
  std::map<std::uint32_t, std::array<std::uint8_t, 16>> nodeLists;
  std::map<SdoKey, SdoReply> sdoReads;
  // Answer for any read with no scripted reply: a timeout with an empty reply, so no bytes or
  // length are written.
  SdoReply sdoReadDefault{HALVEX_ERR_TIMEOUT, {}};
  // Scripted write replies. A write with none gets a generated 0x60 confirmation instead.
  std::map<SdoKey, SdoReply> sdoWrites;
  std::map<NodeKey, CobIdInfo> cobIdInfo;
  // Keyed by board and COB-ID only, so nodes on one board share one entry per COB-ID.
  std::map<CobKey, Mapping> mappings;
  std::map<std::uint32_t, std::deque<PdoMessage>> pdos;
  // Counts down successful HALVEX_ReadPDOMessage pops on one board. When readsLeft reaches zero
  // the action is taken out of the map and run once.
  struct PdoReadHook {
    std::size_t readsLeft;
    std::function<void()> action;
  };
  std::map<std::uint32_t, PdoReadHook> pdoReadHooks;
  // Answered on every remote request without being consumed, unlike the PDO and EMCY queues.
  std::map<CobKey, PdoMessage> remotes;
  std::map<std::uint32_t, std::deque<EmcyMessage>> emcys;
  // COB-IDs and periods as two parallel lists. The shorter list bounds the reported count.
  std::map<std::uint32_t, std::pair<std::vector<std::uint16_t>, std::vector<std::uint32_t>>>
      syncing;
  std::map<IoKey, std::uint8_t> di;
  std::map<IoKey, std::uint16_t> ai;
  // Scripted failures per channel. They take precedence over the values in di and ai.
  std::map<IoKey, std::int32_t> diResults;
  std::map<IoKey, std::int32_t> aiResults;
};

// One non-recursive mutex for all state. The helpers enter, defaultResult and state() never lock,
// so their callers must already hold it.
std::mutex &lock() {
  static std::mutex m;
  return m;
}

// Function-local static, created on first use and shared by every export and control function.
State &state() {
  static State s;
  return s;
}

// Records the call and tells whether a one-shot result overrides it.
std::optional<std::int32_t> enter(const char *function, std::vector<std::int64_t> args,
                                  std::vector<std::uint8_t> data = {}) {
  // Every call is recorded, even when a one-shot answers it. For example,
  // pushResult("HALVEX_AddNode", -3) twice makes the next two AddNode calls return -3; the third
  // falls through to defaultResult.
  State &s = state();
  s.calls.push_back(Call{function, std::move(args), std::move(data)});
  auto it = s.oneShot.find(function);
  if (it != s.oneShot.end() && !it->second.empty()) {
    const std::int32_t result = it->second.front();
    it->second.pop_front();
    return result;
  }
  return std::nullopt;
}

// Uses find rather than operator[], so asking about an unscripted function adds no entry to
// results.
std::int32_t defaultResult(const char *function) {
  const State &s = state();
  auto it = s.results.find(function);
  return it == s.results.end() ? HALVEX_OK : it->second;
}

// A null out-pointer is skipped, so each export accepts null for any output it fills through put.
template <typename T>
void put(T *out, T value) {
  if (out) *out = value;
}

}  // namespace

// ---- Control -------------------------------------------------------------

void reset() {
  // Drops everything: recorded calls, queued messages, one-shots and any pending PDO read hook.
  std::lock_guard<std::mutex> guard(lock());
  state() = State{};
}

// Returns a copy, so the caller can inspect it after the lock is released.
std::vector<Call> calls() {
  std::lock_guard<std::mutex> guard(lock());
  return state().calls;
}

std::vector<Call> callsTo(const std::string &function) {
  std::lock_guard<std::mutex> guard(lock());
  std::vector<Call> result;
  for (const Call &call : state().calls) {
    if (call.function == function) result.push_back(call);
  }
  return result;
}

std::size_t callCount(const std::string &function) {
  std::lock_guard<std::mutex> guard(lock());
  const auto &all = state().calls;
  return static_cast<std::size_t>(std::count_if(
      all.begin(), all.end(), [&](const Call &call) { return call.function == function; }));
}

void clearCalls() {
  std::lock_guard<std::mutex> guard(lock());
  state().calls.clear();
}

// Lasting result for every later call, until reset. One-shot results from pushResult still come
// first.
void setResult(const std::string &function, std::int32_t result) {
  std::lock_guard<std::mutex> guard(lock());
  state().results[function] = result;
}

// Appends to the function's queue, so several pushes answer that many consecutive calls in order.
void pushResult(const std::string &function, std::int32_t result) {
  std::lock_guard<std::mutex> guard(lock());
  state().oneShot[function].push_back(result);
}

void setVersion(float version) {
  std::lock_guard<std::mutex> guard(lock());
  state().version = version;
}

void setBoards(const std::vector<std::uint8_t> &switchNumbers) {
  std::lock_guard<std::mutex> guard(lock());
  state().boards = switchNumbers;
}

void setBoardSwitchResult(std::uint32_t index, std::int32_t result) {
  std::lock_guard<std::mutex> guard(lock());
  state().switchResults[index] = result;
}

void setBoardInfo(std::uint32_t board, const std::array<std::uint32_t, 6> &values) {
  std::lock_guard<std::mutex> guard(lock());
  state().boardInfo[board] = values;
}

void setCanStatus(std::uint32_t board, std::uint8_t status) {
  std::lock_guard<std::mutex> guard(lock());
  state().canStatus[board] = status;
}

void setFirmwareVersion(std::uint32_t board, std::uint16_t version) {
  std::lock_guard<std::mutex> guard(lock());
  state().firmware[board] = version;
}

// Uses find, so an unknown board reads inactive without adding an entry. HALVEX_BoardIsActive, by
// contrast, inserts false.
bool boardActive(std::uint32_t board) {
  std::lock_guard<std::mutex> guard(lock());
  auto it = state().active.find(board);
  return it != state().active.end() && it->second;
}

void setNmtState(std::uint32_t board, std::uint8_t node, std::uint8_t nmtState) {
  std::lock_guard<std::mutex> guard(lock());
  state().nmt[{board, node}] = nmtState;
}

void setNodeList(std::uint32_t board, const std::array<std::uint8_t, 16> &list) {
  std::lock_guard<std::mutex> guard(lock());
  state().nodeLists[board] = list;
}

void setSdoRead(std::uint32_t board, std::uint8_t node, std::uint16_t index, std::uint8_t subIndex,
                const SdoReply &reply) {
  std::lock_guard<std::mutex> guard(lock());
  state().sdoReads[{board, node, index, subIndex}] = reply;
}

void setSdoReadDefault(const SdoReply &reply) {
  std::lock_guard<std::mutex> guard(lock());
  state().sdoReadDefault = reply;
}

void setSdoWrite(std::uint32_t board, std::uint8_t node, std::uint16_t index, std::uint8_t subIndex,
                 const SdoReply &reply) {
  std::lock_guard<std::mutex> guard(lock());
  state().sdoWrites[{board, node, index, subIndex}] = reply;
}

// Builds an expedited upload reply: command byte 0x43, index little-endian in bytes 1..2,
// sub-index in byte 3, value little-endian in bytes 4..7. For example, index 0x1017, sub 0, value
// 1000 gives 43 17 10 00 E8 03 00 00.
SdoReply sdoValue(std::uint16_t index, std::uint8_t subIndex, std::uint32_t value) {
  return SdoReply{
      HALVEX_OK,
      {0x43, static_cast<std::uint8_t>(index & 0xFF), static_cast<std::uint8_t>(index >> 8),
       subIndex, static_cast<std::uint8_t>(value & 0xFF),
       static_cast<std::uint8_t>((value >> 8) & 0xFF),
       static_cast<std::uint8_t>((value >> 16) & 0xFF), static_cast<std::uint8_t>(value >> 24)}};
}

// Same layout as sdoValue with the abort code in bytes 4..7. Only the command byte becomes 0x80,
// and the call result stays HALVEX_OK.
SdoReply sdoAbort(std::uint16_t index, std::uint8_t subIndex, std::uint32_t abortCode) {
  SdoReply reply = sdoValue(index, subIndex, abortCode);
  reply.reply[0] = 0x80;
  return reply;
}

// The text bytes alone, with no command or index header and no terminating zero.
SdoReply sdoText(const std::string &text) {
  return SdoReply{HALVEX_OK, std::vector<std::uint8_t>(text.begin(), text.end())};
}

void setCobIdInfo(std::uint32_t board, std::uint8_t node, const CobIdInfo &info) {
  std::lock_guard<std::mutex> guard(lock());
  state().cobIdInfo[{board, node}] = info;
}

void setMapping(std::uint32_t board, std::uint16_t cobId, const Mapping &mapping) {
  std::lock_guard<std::mutex> guard(lock());
  state().mappings[{board, cobId}] = mapping;
}

void queuePdo(std::uint32_t board, const PdoMessage &message) {
  std::lock_guard<std::mutex> guard(lock());
  state().pdos[board].push_back(message);
}

// Replaces any earlier hook for this board. The count restarts at n and drops only on successful
// pops.
void onPdoRead(std::uint32_t board, std::size_t n, std::function<void()> action) {
  std::lock_guard<std::mutex> guard(lock());
  state().pdoReadHooks[board] = {n, std::move(action)};
}

std::size_t pendingPdo(std::uint32_t board) {
  std::lock_guard<std::mutex> guard(lock());
  auto it = state().pdos.find(board);
  return it == state().pdos.end() ? 0 : it->second.size();
}

void setRemote(std::uint32_t board, std::uint16_t cobId, const PdoMessage &reply) {
  std::lock_guard<std::mutex> guard(lock());
  state().remotes[{board, cobId}] = reply;
}

void queueEmcy(std::uint32_t board, const EmcyMessage &message) {
  std::lock_guard<std::mutex> guard(lock());
  state().emcys[board].push_back(message);
}

std::size_t pendingEmcy(std::uint32_t board) {
  std::lock_guard<std::mutex> guard(lock());
  auto it = state().emcys.find(board);
  return it == state().emcys.end() ? 0 : it->second.size();
}

void setSyncingIds(std::uint32_t board, const std::vector<std::uint16_t> &cobIds,
                   const std::vector<std::uint32_t> &periods) {
  std::lock_guard<std::mutex> guard(lock());
  state().syncing[board] = {cobIds, periods};
}

void setDi(std::uint32_t board, std::uint8_t node, std::uint8_t channel, std::uint8_t value) {
  std::lock_guard<std::mutex> guard(lock());
  state().di[{board, node, channel}] = value;
}

void setAi(std::uint32_t board, std::uint8_t node, std::uint8_t channel, std::uint16_t value) {
  std::lock_guard<std::mutex> guard(lock());
  state().ai[{board, node, channel}] = value;
}

void setDiResult(std::uint32_t board, std::uint8_t node, std::uint8_t channel,
                 std::int32_t result) {
  std::lock_guard<std::mutex> guard(lock());
  state().diResults[{board, node, channel}] = result;
}

void setAiResult(std::uint32_t board, std::uint8_t node, std::uint8_t channel,
                 std::int32_t result) {
  std::lock_guard<std::mutex> guard(lock());
  state().aiResults[{board, node, channel}] = result;
}

// dladdr reports the shared object that holds the address of HALVEX_GetVersion as resolved here.
// It returns an empty string when dladdr fails or gives no file name.
std::string loadedFrom() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&HALVEX_GetVersion), &info) == 0 || !info.dli_fname)
    return {};
  return info.dli_fname;
}

}  // namespace fake_halvex

// ---- The 42 exports ------------------------------------------------------

using namespace fake_halvex;

// Takes the lock for the rest of the enclosing export and records the call under that function's
// own name. It returns at once with a queued one-shot result when there is one.
#define FAKE_ENTER(...)                      \
  std::lock_guard<std::mutex> guard(lock()); \
  if (auto shot = enter(__func__, __VA_ARGS__)) return *shot

extern "C" {

float HALVEX_GetVersion(void) {
  std::lock_guard<std::mutex> guard(lock());
  enter(__func__, {});
  return state().version;
}

int32_t HALVEX_TotalBoard(void) {
  FAKE_ENTER({});
  return static_cast<int32_t>(state().boards.size());
}

// Order of checks: one-shot, scripted switch failure, index range, then the stored number. A
// failing setResult still writes switchNo before returning its code.
int32_t HALVEX_GetBoardSwitchNo(uint32_t index, uint8_t *switchNo) {
  FAKE_ENTER({index});
  State &s = state();
  auto failure = s.switchResults.find(index);
  if (failure != s.switchResults.end() && failure->second != HALVEX_OK) return failure->second;
  if (index >= s.boards.size()) return HALVEX_ERR_BAD_BOARD;
  put(switchNo, s.boards[index]);
  return defaultResult(__func__);
}

int32_t HALVEX_GetBoardInf(uint32_t board, uint32_t *v1, uint32_t *v2, uint32_t *v3, uint32_t *v4,
                           uint32_t *v5, uint32_t *v6) {
  FAKE_ENTER({board});
  // operator[] adds zeros for a board never scripted, so the outputs are all 0.
  const std::array<uint32_t, 6> values = state().boardInfo[board];
  put(v1, values[0]);
  put(v2, values[1]);
  put(v3, values[2]);
  put(v4, values[3]);
  put(v5, values[4]);
  put(v6, values[5]);
  return defaultResult(__func__);
}

int32_t HALVEX_ActiveBoard(uint32_t board) {
  FAKE_ENTER({board});
  const int32_t result = defaultResult(__func__);
  // A one-shot failure returns inside FAKE_ENTER, so it also leaves the board's active flag
  // unchanged.
  if (result == HALVEX_OK) state().active[board] = true;
  return result;
}

int32_t HALVEX_CloseBoard(uint32_t board) {
  FAKE_ENTER({board});
  const int32_t result = defaultResult(__func__);
  if (result == HALVEX_OK) state().active[board] = false;
  return result;
}

int32_t HALVEX_BoardIsActive(uint32_t board) {
  FAKE_ENTER({board});
  // Ignores results, and operator[] records false for a board never seen.
  return state().active[board] ? 1 : 0;
}

int32_t HALVEX_GetCANStatus(uint32_t board, uint8_t *status) {
  FAKE_ENTER({board});
  // An unscripted board reports status 0 and gains an entry.
  put(status, state().canStatus[board]);
  return defaultResult(__func__);
}

int32_t HALVEX_InitMaster(uint32_t board, uint8_t baudCode) {
  FAKE_ENTER({board, baudCode});
  return defaultResult(__func__);
}

int32_t HALVEX_ShutdownMaster(uint32_t board) {
  FAKE_ENTER({board});
  return defaultResult(__func__);
}

int32_t HALVEX_AddNode(uint32_t board, uint8_t node) {
  FAKE_ENTER({board, node});
  return defaultResult(__func__);
}

int32_t HALVEX_RemoveNode(uint32_t board, uint8_t node) {
  FAKE_ENTER({board, node});
  return defaultResult(__func__);
}

int32_t HALVEX_NMTChangeState(uint32_t board, uint8_t node, uint8_t command) {
  FAKE_ENTER({board, node, command});
  return defaultResult(__func__);
}

int32_t HALVEX_NMTGetState(uint32_t board, uint8_t node, uint8_t *nmtState) {
  FAKE_ENTER({board, node});
  auto it = state().nmt.find({board, node});
  // 5 is the answer for any node never given a state with setNmtState.
  put(nmtState, it == state().nmt.end() ? uint8_t{5} : it->second);
  return defaultResult(__func__);
}

int32_t HALVEX_NMTGuarding(uint32_t board, uint8_t node, uint16_t guardTime,
                           uint8_t lifeTimeFactor) {
  FAKE_ENTER({board, node, guardTime, lifeTimeFactor});
  return defaultResult(__func__);
}

int32_t HALVEX_SendSYNC(uint32_t board, uint16_t cobId, uint32_t period) {
  FAKE_ENTER({board, cobId, period});
  return defaultResult(__func__);
}

int32_t HALVEX_ChangeSYNCID(uint32_t board, uint8_t node, uint32_t cobId) {
  FAKE_ENTER({board, node, cobId});
  return defaultResult(__func__);
}

int32_t HALVEX_ChangeEMCYID(uint32_t board, uint8_t node, uint32_t cobId) {
  FAKE_ENTER({board, node, cobId});
  return defaultResult(__func__);
}

int32_t HALVEX_ReadEMCYCount(uint32_t board) {
  FAKE_ENTER({board});
  // Reports the queue length without consuming. operator[] creates an empty queue for a new board.
  return static_cast<int32_t>(state().emcys[board].size());
}

int32_t HALVEX_ReadEMCY(uint32_t board, uint8_t *node, uint16_t *cobId, uint8_t *data,
                        uint16_t *year, uint16_t *month, uint16_t *dayOfWeek, uint16_t *day,
                        uint16_t *hour, uint16_t *minute, uint16_t *second,
                        uint16_t *milliseconds) {
  FAKE_ENTER({board});
  // A message is popped even when its scripted result is a failure. In that case the failure is
  // returned and no output is written.
  auto &queue = state().emcys[board];
  if (queue.empty()) return HALVEX_ERR_NO_EMCY_MESSAGE;
  const EmcyMessage m = queue.front();
  queue.pop_front();
  if (m.result != HALVEX_OK) return m.result;
  put(node, m.node);
  put(cobId, m.cobId);
  // Copies as many bytes as the message holds into data.
  if (data) std::memcpy(data, m.data.data(), m.data.size());
  put(year, m.year);
  put(month, m.month);
  put(dayOfWeek, m.dayOfWeek);
  put(day, m.day);
  put(hour, m.hour);
  put(minute, m.minute);
  put(second, m.second);
  put(milliseconds, m.milliseconds);
  return HALVEX_OK;
}

int32_t HALVEX_SDOAbortTransmit(uint32_t board, uint8_t node, uint16_t index, uint8_t subIndex) {
  FAKE_ENTER({board, node, index, subIndex});
  return defaultResult(__func__);
}

namespace {

// Truncates the reply to HALVEX_MAX_REPLY. On a failure result neither the buffer nor the length
// is written; the code is passed through unchanged.
int32_t answerSdo(const SdoReply &reply, uint16_t *replyLength, uint8_t *buffer) {
  const std::size_t n = std::min<std::size_t>(reply.reply.size(), HALVEX_MAX_REPLY);
  if (reply.result == HALVEX_OK) {
    if (buffer && n) std::memcpy(buffer, reply.reply.data(), n);
    put(replyLength, static_cast<uint16_t>(n));
  }
  return reply.result;
}

}  // namespace

int32_t HALVEX_SDOReadData(uint32_t board, uint8_t node, uint16_t index, uint8_t subIndex,
                           uint16_t *replyLength, uint8_t *reply) {
  FAKE_ENTER({board, node, index, subIndex});
  // Exact (board, node, index, sub) match first, otherwise the shared default reply.
  auto it = state().sdoReads.find({board, node, index, subIndex});
  return answerSdo(it == state().sdoReads.end() ? state().sdoReadDefault : it->second, replyLength,
                   reply);
}

int32_t HALVEX_SDOWriteData(uint32_t board, uint8_t node, uint16_t index, uint8_t subIndex,
                            uint16_t length, const uint8_t *data, uint16_t *replyLength,
                            uint8_t *reply) {
  // Computed before the lock so the recorded call carries up to HALVEX_MAX_SDO_DOWNLOAD written
  // bytes. A null data pointer records none.
  const std::size_t n = data ? std::min<std::size_t>(length, HALVEX_MAX_SDO_DOWNLOAD) : 0;
  FAKE_ENTER(std::vector<std::int64_t>{board, node, index, subIndex, length},
             std::vector<std::uint8_t>(data, data + n));
  auto it = state().sdoWrites.find({board, node, index, subIndex});
  // A scripted reply wins over the generated confirmation and over setResult.
  if (it != state().sdoWrites.end()) return answerSdo(it->second, replyLength, reply);
  const int32_t result = defaultResult(__func__);
  // Unscripted writes are confirmed with 0x60 and the echoed index and sub. Index 0x1017, sub 0
  // gives 60 17 10 00 00 00 00 00. When defaultResult is not HALVEX_OK, answerSdo writes nothing.
  const SdoReply confirmation{result,
                              {0x60, static_cast<uint8_t>(index & 0xFF),
                               static_cast<uint8_t>(index >> 8), subIndex, 0, 0, 0, 0}};
  return answerSdo(confirmation, replyLength, reply);
}

int32_t HALVEX_DynamicPDO(uint32_t board, uint8_t node, uint16_t cobId, uint8_t direction,
                          uint8_t entry, const uint32_t *mapping) {
  // One mapping value, as the library reads it, whatever the entry number.
  std::vector<std::uint8_t> bytes;
  // Records the four bytes of *mapping least significant first. A null mapping records no bytes.
  for (int b = 0; mapping && b < 4; ++b)
    bytes.push_back(static_cast<uint8_t>(*mapping >> (8 * b)));
  FAKE_ENTER(std::vector<std::int64_t>{board, node, cobId, direction, entry}, std::move(bytes));
  return defaultResult(__func__);
}

int32_t HALVEX_InstallPDO(uint32_t board, uint8_t node, uint16_t cobId, uint16_t commParamIndex) {
  FAKE_ENTER({board, node, cobId, commParamIndex});
  return defaultResult(__func__);
}

int32_t HALVEX_RemovePDO(uint32_t board, uint8_t node, uint16_t cobId, uint8_t direction,
                         uint8_t entry) {
  FAKE_ENTER({board, node, cobId, direction, entry});
  return defaultResult(__func__);
}

int32_t HALVEX_PDOTxType(uint32_t board, uint8_t node, uint16_t cobId, uint8_t txType) {
  FAKE_ENTER({board, node, cobId, txType});
  return defaultResult(__func__);
}

int32_t HALVEX_SetEventTimer(uint32_t board, uint8_t node, uint16_t cobId, uint16_t eventTime) {
  FAKE_ENTER({board, node, cobId, eventTime});
  return defaultResult(__func__);
}

int32_t HALVEX_ChangePDOCobID(uint32_t board, uint8_t node, uint16_t oldCobId, uint16_t newCobId) {
  FAKE_ENTER({board, node, oldCobId, newCobId});
  return defaultResult(__func__);
}

int32_t HALVEX_PDORemote(uint32_t board, uint16_t cobId, uint8_t *length, uint8_t *data,
                         uint32_t *timeHigh, uint32_t *timeLow) {
  FAKE_ENTER({board, cobId});
  // A COB-ID with no scripted reply times out.
  auto it = state().remotes.find({board, cobId});
  if (it == state().remotes.end()) return HALVEX_ERR_TIMEOUT;
  const PdoMessage &m = it->second;
  if (m.result != HALVEX_OK) return m.result;
  // The reported length is clamped to HALVEX_PDO_DATA. data always receives the full
  // HALVEX_PDO_DATA bytes of the message, whatever its length.
  put(length, std::min<uint8_t>(m.length, HALVEX_PDO_DATA));
  if (data) std::memcpy(data, m.data.data(), HALVEX_PDO_DATA);
  put(timeHigh, m.timeHigh);
  put(timeLow, m.timeLow);
  return HALVEX_OK;
}

int32_t HALVEX_PDOWrite(uint32_t board, uint16_t cobId, uint8_t mode, uint8_t length,
                        const uint8_t *data) {
  // Records at most HALVEX_PDO_DATA bytes of the frame, fewer when length is smaller.
  const std::size_t n = data ? std::min<std::size_t>(length, HALVEX_PDO_DATA) : 0;
  FAKE_ENTER(std::vector<std::int64_t>{board, cobId, mode, length},
             std::vector<std::uint8_t>(data, data + n));
  return defaultResult(__func__);
}

int32_t HALVEX_ReadPDOCount(uint32_t board) {
  FAKE_ENTER({board});
  // Counts without consuming. operator[] creates an empty queue for a new board.
  return static_cast<int32_t>(state().pdos[board].size());
}

int32_t HALVEX_ReadPDOMessage(uint32_t board, uint16_t *cobId, uint8_t *length, uint8_t *data,
                              uint32_t *timeHigh, uint32_t *timeLow) {
  // The mutex is not recursive, so a hook that calls a control function or an export would block
  // if it ran under the lock.
  std::function<void()> hook;  // run after the lock is released: it may call the fake
  const int32_t rc = [&]() -> int32_t {
    // Spelled out: inside the lambda __func__ would name the lambda.
    std::lock_guard<std::mutex> guard(lock());
    // Inside the lambda __func__ names the lambda's call operator, so the export's name is written
    // out here.
    if (auto shot = enter("HALVEX_ReadPDOMessage", {board})) return *shot;
    auto &queue = state().pdos[board];
    if (queue.empty()) return HALVEX_ERR_NO_PDO_MESSAGE;
    const PdoMessage m = queue.front();
    queue.pop_front();
    // A failing message is consumed but does not count toward a read hook.
    if (m.result != HALVEX_OK) return m.result;
    put(cobId, m.cobId);
    put(length, std::min<uint8_t>(m.length, HALVEX_PDO_DATA));
    if (data) std::memcpy(data, m.data.data(), HALVEX_PDO_DATA);
    put(timeHigh, m.timeHigh);
    put(timeLow, m.timeLow);
    // Only a successful pop decrements readsLeft. With onPdoRead(1, 2, f), the first pop leaves 1
    // and the second moves f out and erases the hook; f runs after the lock is released.
    if (auto it = state().pdoReadHooks.find(board);
        it != state().pdoReadHooks.end() && --it->second.readsLeft == 0) {
      hook = std::move(it->second.action);
      state().pdoReadHooks.erase(it);
    }
    return HALVEX_OK;
  }();
  if (hook) hook();
  return rc;
}

int32_t HALVEX_WriteDO(uint32_t board, uint8_t node, uint8_t channel, uint8_t value) {
  FAKE_ENTER({board, node, channel, value});
  return defaultResult(__func__);
}

int32_t HALVEX_WriteAO(uint32_t board, uint8_t node, uint8_t channel, uint16_t value) {
  FAKE_ENTER({board, node, channel, value});
  return defaultResult(__func__);
}

int32_t HALVEX_ReadDI(uint32_t board, uint8_t node, uint8_t channel, uint8_t *value) {
  FAKE_ENTER({board, node, channel});
  // A scripted channel failure returns before the value is written.
  if (auto it = state().diResults.find({board, node, channel}); it != state().diResults.end())
    return it->second;
  // An unscripted channel reads 0 and gains an entry.
  put(value, state().di[{board, node, channel}]);
  return defaultResult(__func__);
}

int32_t HALVEX_ReadAI(uint32_t board, uint8_t node, uint8_t channel, uint16_t *value) {
  FAKE_ENTER({board, node, channel});
  // Same precedence as HALVEX_ReadDI: a scripted failure first, then the stored value, 0 when
  // unset.
  if (auto it = state().aiResults.find({board, node, channel}); it != state().aiResults.end())
    return it->second;
  put(value, state().ai[{board, node, channel}]);
  return defaultResult(__func__);
}

int32_t HALVEX_COBIDInfo(uint32_t board, uint8_t node, uint16_t *syncCobId, uint16_t *emcyCobId,
                         uint8_t *rxCount, uint16_t *rxCobIds, uint8_t *txCount,
                         uint16_t *txCobIds) {
  FAKE_ENTER({board, node});
  auto it = state().cobIdInfo.find({board, node});
  // A node with no scripted info times out, like an unanswered slave.
  if (it == state().cobIdInfo.end()) return HALVEX_ERR_TIMEOUT;
  const CobIdInfo &info = it->second;
  if (info.result != HALVEX_OK) return info.result;
  put(syncCobId, info.syncCobId);
  put(emcyCobId, info.emcyCobId);
  // Counts are clamped to HALVEX_MAX_COBIDS, and only that many identifiers are copied out.
  const std::size_t rx = std::min<std::size_t>(info.rx.size(), HALVEX_MAX_COBIDS);
  const std::size_t tx = std::min<std::size_t>(info.tx.size(), HALVEX_MAX_COBIDS);
  put(rxCount, static_cast<uint8_t>(rx));
  put(txCount, static_cast<uint8_t>(tx));
  if (rxCobIds) std::copy_n(info.rx.begin(), rx, rxCobIds);
  if (txCobIds) std::copy_n(info.tx.begin(), tx, txCobIds);
  return HALVEX_OK;
}

int32_t HALVEX_PDOMappingInfo(uint32_t board, uint16_t cobId, uint8_t *firstByte,
                              uint8_t *pdoNumber, uint8_t *entryCount, uint8_t *dataLength,
                              uint8_t *data, uint32_t *mapping) {
  FAKE_ENTER({board, cobId});
  auto it = state().mappings.find({board, cobId});
  // A COB-ID with no scripted mapping on this board times out.
  if (it == state().mappings.end()) return HALVEX_ERR_TIMEOUT;
  const Mapping &m = it->second;
  if (m.result != HALVEX_OK) return m.result;
  put(firstByte, m.firstByte);
  put(pdoNumber, m.pdoNumber);
  put(entryCount, m.entryCount);
  put(dataLength, m.dataLength);
  if (data) {
    // Both copies are clamped to their HALVEX limits. Output entries past the scripted size are
    // left untouched.
    std::copy_n(m.data.begin(), std::min<std::size_t>(m.data.size(), HALVEX_MAX_MAPPING_DATA),
                data);
  }
  if (mapping) {
    std::copy_n(m.mapping.begin(), std::min<std::size_t>(m.mapping.size(), HALVEX_MAX_MAPPING),
                mapping);
  }
  return HALVEX_OK;
}

int32_t HALVEX_GetFirmwareVersion(uint32_t board, uint16_t *version) {
  FAKE_ENTER({board});
  put(version, state().firmware[board]);
  return defaultResult(__func__);
}

int32_t HALVEX_GetNodeList(uint32_t board, uint8_t *list) {
  FAKE_ENTER({board});
  if (list) {
    // Always copies 16 bytes. A board with no list gives zeros and gains an entry.
    const std::array<uint8_t, 16> nodes = state().nodeLists[board];
    std::memcpy(list, nodes.data(), nodes.size());
  }
  return defaultResult(__func__);
}

int32_t HALVEX_GetSYNCingID(uint32_t board, uint8_t *count, uint16_t *cobIds, uint32_t *periods) {
  FAKE_ENTER({board});
  const auto &entry = state().syncing[board];
  // The count is the smallest of both list sizes and HALVEX_MAX_SYNC_ENTRIES. Three COB-IDs with
  // two periods report 2.
  const std::size_t n = std::min<std::size_t>(
      {entry.first.size(), entry.second.size(), std::size_t{HALVEX_MAX_SYNC_ENTRIES}});
  put(count, static_cast<uint8_t>(n));
  if (cobIds) std::copy_n(entry.first.begin(), n, cobIds);
  if (periods) std::copy_n(entry.second.begin(), n, periods);
  return defaultResult(__func__);
}

}  // extern "C"
