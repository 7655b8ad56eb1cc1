// Control interface of the scriptable fake master library (libHALVEX.so with
// the real soname) used by the utility's tests.
//
// The fake implements all 42 exports of HALVEX.h. Every call is recorded
// with its scalar arguments and the bytes it was handed. What a call returns
// is decided in this order:
//   1. a one-shot result queued with pushResult() for that function: returned
//      as is, no output written;
//   2. a script for the call's key (SDO reply per board/node/index/subindex,
//      COB-ID info per board/node, mapping per board/COB-ID, queued PDO and
//      EMCY messages, remote replies, I/O values ...), with its own result;
//   3. the function's default result (setResult(); 0 unless set).
// Unscripted queries that need an answer (SDO read, COB-ID info, mapping,
// remote request) fail with HALVEX_ERR_TIMEOUT, as a silent node would.
//
// Thread contract: every function, control or export, may be called from any
// thread; one mutex guards the fake's state.
#ifndef HVX_TESTS_FAKE_HALVEX_H
#define HVX_TESTS_FAKE_HALVEX_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fake_halvex {

struct Call {
  std::string function;            // e.g. "HALVEX_AddNode"
  std::vector<std::int64_t> args;  // scalar arguments in order; pointers left out
  std::vector<std::uint8_t> data;  // bytes handed in (SDO write data, PDO data,
                                   // the DynamicPDO mapping value little-endian)
};

// Forgets every script, queue, recorded call and state.
void reset();

std::vector<Call> calls();
std::vector<Call> callsTo(const std::string &function);
std::size_t callCount(const std::string &function);
void clearCalls();

void setResult(const std::string &function, std::int32_t result);
void pushResult(const std::string &function, std::int32_t result);

// ---- Boards ---------------------------------------------------------------
void setVersion(float version);
// Boards in enumeration order, by switch number (HALVEX_TotalBoard reports
// their number, HALVEX_GetBoardSwitchNo(i) the i-th).
void setBoards(const std::vector<std::uint8_t> &switchNumbers);
// The switch query for enumeration index `index` fails with `result`.
void setBoardSwitchResult(std::uint32_t index, std::int32_t result);
void setBoardInfo(std::uint32_t board, const std::array<std::uint32_t, 6> &values);
void setCanStatus(std::uint32_t board, std::uint8_t status);
void setFirmwareVersion(std::uint32_t board, std::uint16_t version);
// True between a successful HALVEX_ActiveBoard and HALVEX_CloseBoard.
bool boardActive(std::uint32_t board);

// ---- Nodes and NMT --------------------------------------------------------
void setNmtState(std::uint32_t board, std::uint8_t node, std::uint8_t state);
void setNodeList(std::uint32_t board, const std::array<std::uint8_t, 16> &list);

// ---- SDO ------------------------------------------------------------------
struct SdoReply {
  std::int32_t result = 0;
  std::vector<std::uint8_t> reply;  // at most 1024 bytes are handed out
};
void setSdoRead(std::uint32_t board, std::uint8_t node, std::uint16_t index, std::uint8_t subIndex,
                const SdoReply &reply);
// Answer of reads without a script (default: result 121, no bytes).
void setSdoReadDefault(const SdoReply &reply);
// Answer of a write (default: result 0, the download confirmation 0x60).
void setSdoWrite(std::uint32_t board, std::uint8_t node, std::uint16_t index, std::uint8_t subIndex,
                 const SdoReply &reply);
// Ready-made replies: an expedited upload of `value` (0x43, index, subindex,
// value little-endian in bytes 4..7), an abort (0x80 ... abort code), a
// segmented upload of a text (the text's bytes from byte 0).
SdoReply sdoValue(std::uint16_t index, std::uint8_t subIndex, std::uint32_t value);
SdoReply sdoAbort(std::uint16_t index, std::uint8_t subIndex, std::uint32_t abortCode);
SdoReply sdoText(const std::string &text);

// ---- PDO ------------------------------------------------------------------
struct CobIdInfo {
  std::int32_t result = 0;
  std::uint16_t syncCobId = 0x80;
  std::uint16_t emcyCobId = 0;
  std::vector<std::uint16_t> rx;  // reported count = size (at most 252 handed out)
  std::vector<std::uint16_t> tx;
};
void setCobIdInfo(std::uint32_t board, std::uint8_t node, const CobIdInfo &info);

struct Mapping {
  std::int32_t result = 0;
  std::uint8_t firstByte = 0;
  std::uint8_t pdoNumber = 0;
  std::uint8_t entryCount = 0;
  std::uint8_t dataLength = 0;
  std::vector<std::uint8_t> data;      // at most 48 handed out
  std::vector<std::uint32_t> mapping;  // at most 12 handed out
};
void setMapping(std::uint32_t board, std::uint16_t cobId, const Mapping &mapping);

struct PdoMessage {
  std::int32_t result = 0;  // a non-zero result makes the read of this entry fail
  std::uint16_t cobId = 0;
  std::uint8_t length = 0;
  std::array<std::uint8_t, 8> data{};
  std::uint32_t timeHigh = 0;
  std::uint32_t timeLow = 0;
};
// Messages for HALVEX_ReadPDOCount / HALVEX_ReadPDOMessage, oldest first.
void queuePdo(std::uint32_t board, const PdoMessage &message);
std::size_t pendingPdo(std::uint32_t board);
// Runs `action` once, right after the n-th message HALVEX_ReadPDOMessage hands
// out for the board from now on (on the reading thread, outside the fake's lock).
void onPdoRead(std::uint32_t board, std::size_t n, std::function<void()> action);
// Reply of HALVEX_PDORemote for a COB-ID (unscripted: result 121).
void setRemote(std::uint32_t board, std::uint16_t cobId, const PdoMessage &reply);

// ---- EMCY -----------------------------------------------------------------
struct EmcyMessage {
  std::int32_t result = 0;
  std::uint8_t node = 0;
  std::uint16_t cobId = 0;
  std::array<std::uint8_t, 8> data{};
  std::uint16_t year = 2026, month = 1, dayOfWeek = 0, day = 1;
  std::uint16_t hour = 0, minute = 0, second = 0, milliseconds = 0;
};
void queueEmcy(std::uint32_t board, const EmcyMessage &message);
std::size_t pendingEmcy(std::uint32_t board);

// ---- SYNC and I/O ---------------------------------------------------------
void setSyncingIds(std::uint32_t board, const std::vector<std::uint16_t> &cobIds,
                   const std::vector<std::uint32_t> &periods);
void setDi(std::uint32_t board, std::uint8_t node, std::uint8_t channel, std::uint8_t value);
void setAi(std::uint32_t board, std::uint8_t node, std::uint8_t channel, std::uint16_t value);
// The input read of one channel fails with `result` (no value written).
void setDiResult(std::uint32_t board, std::uint8_t node, std::uint8_t channel, std::int32_t result);
void setAiResult(std::uint32_t board, std::uint8_t node, std::uint8_t channel, std::int32_t result);

// Path of the shared object this fake was loaded from.
std::string loadedFrom();

}  // namespace fake_halvex

#endif
