// Per-board receive buffers filled by the interrupt handler: the PDO ring,
// the EMCY ring and the remote-request reply slot.
//
// Each ring has one producer (the handler, on the driver's thread) and one
// consumer per board (the application thread that drains it). They share no
// lock: the indices are atomics with acquire/release ordering and the record
// bytes are relaxed atomics, so that when an overflow makes the producer
// reuse a slot the consumer is copying, the consumer notices (its claim of
// the read index fails) and drops the torn copy instead of returning it.
#ifndef HVX_LIBRARY_RECEIVE_RINGS_H
#define HVX_LIBRARY_RECEIVE_RINGS_H

#include <cstdint>

#include "HALVEX.h"
#include "commands/records.h"

namespace hvx::rings {

// The record sizes of the dual-port memory (commands/records.h).
constexpr uint32_t kPdoRecordSize = uint32_t(records::kPdoRecordSize);
constexpr uint32_t kEmcyRecordSize = uint32_t(records::kEmcyRecordSize);
constexpr uint32_t kBlockRecords = uint32_t(records::kPdoBlockRecords);
static_assert(records::kPdoDataMax == HALVEX_PDO_DATA);
constexpr uint32_t kPdoSlots = 256;
constexpr uint32_t kEmcySlots = 20;

// Local arrival time of an EMCY record, in the order of HALVEX_ReadEMCY.
struct ArrivalTime {
  uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};

// The handler the driver calls with (board, message type). Driver thread only.
// Wait-free; allocates nothing.
void handleBoardInterrupt(uint32_t board, uint32_t messageType);

// Sets the board's four ring indices to 0 (master start). Application thread.
void resetIndices(uint32_t board);

// Producer side, called by the handler (exposed for the benchmark and tests).
// Appends n records of kPdoRecordSize bytes; on overflow the ring keeps the
// newest 255 records.
void appendPdoRecords(uint32_t row, const uint8_t *records, uint32_t n);
void appendEmcyRecord(uint32_t row, const uint8_t *record, const ArrivalTime &time);
void storeRemoteReply(uint32_t row, const uint8_t *record);

// Consumer side, one thread per board at a time. Each returns false when the
// ring is empty; otherwise the oldest record is copied out and removed.
bool takePdoRecord(uint32_t row, uint8_t *record);
bool takeEmcyRecord(uint32_t row, uint8_t *record, ArrivalTime *time);
uint32_t pdoCount(uint32_t row);
uint32_t emcyCount(uint32_t row);

// Remote reply slot: cleared by HALVEX_PDORemote before it sends its request.
void clearRemoteReady(uint32_t row);
// True when a complete reply is in the slot, copied to `record`.
bool readRemoteReply(uint32_t row, uint8_t *record);

// Raw index access for tests.
void pdoIndices(uint32_t row, uint8_t *write, uint8_t *read);

// Test seam: called halfway through the consumer's copy of a PDO record, so a
// test can overwrite the slot at that moment as an overflowing producer would.
// Null (the default) costs the consumer one relaxed load per record.
using PdoCopyHook = void (*)(uint32_t row);
void setPdoCopyHook(PdoCopyHook hook);
void emcyIndices(uint32_t row, uint8_t *write, uint8_t *read);

}  // namespace hvx::rings

#endif
