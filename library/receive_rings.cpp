#include "receive_rings.h"

#include <time.h>

#include <atomic>
#include <cstring>

#include "HALVEX.h"
#include "board_state.h"
#include "driver_binding.h"
#include "exchange.h"

namespace hvx::rings {
namespace {

// A record whose bytes may be overwritten by the producer while the consumer
// copies them. Byte atomics keep that well defined; each byte is stored with
// release and loaded with acquire, so a consumer that saw any byte of a newer
// record also sees the index or sequence change the producer made before
// writing it, and drops its copy. (On x86 these are plain moves.)
template <uint32_t N>
struct AtomicRecord {
  std::atomic<uint8_t> bytes[N];
  void store(const uint8_t *src) {
    for (uint32_t i = 0; i < N; ++i)
      bytes[i].store(src[i], std::memory_order_release);
  }
  void load(uint8_t *dst, uint32_t from = 0, uint32_t to = N) const {
    for (uint32_t i = from; i < to; ++i)
      dst[i] = bytes[i].load(std::memory_order_acquire);
  }
};

// An EMCY slot carries the record and its arrival time, 16-bit little-endian.
constexpr uint32_t kEmcySlotSize = kEmcyRecordSize + 16;

struct BoardRings {
  AtomicRecord<kPdoRecordSize> pdo[kPdoSlots];
  std::atomic<uint8_t> pdoWrite{0};
  std::atomic<uint8_t> pdoRead{0};

  AtomicRecord<kEmcySlotSize> emcy[kEmcySlots];
  std::atomic<uint8_t> emcyWrite{0};
  std::atomic<uint8_t> emcyRead{0};

  // Remote reply slot guarded by a sequence count: odd while being written.
  AtomicRecord<kPdoRecordSize> remote;
  std::atomic<uint32_t> remoteSequence{0};
  std::atomic<uint8_t> remoteReady{0};
};

BoardRings g_rings[kBoardRows];

std::atomic<PdoCopyHook> g_pdoCopyHook{nullptr};

// A consumer gives up after this many lost races with an overflowing
// producer and reports the ring empty; the caller polls again later.
constexpr int kClaimAttempts = 64;

ArrivalTime localArrivalTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return ArrivalTime{uint16_t(local.tm_year + 1900), uint16_t(local.tm_mon + 1),
                     uint16_t(local.tm_wday),        uint16_t(local.tm_mday),
                     uint16_t(local.tm_hour),        uint16_t(local.tm_min),
                     uint16_t(local.tm_sec),         uint16_t(now.tv_nsec / 1000000)};
}

void handlePdoBlock(uint32_t board, uint32_t countOffset, uint32_t blockOffset) {
  uint8_t count = 0;
  (void)driver::dpramReadByte(board, countOffset, &count);
  // A count above the block's capacity means the block is not to be trusted;
  // it is dropped whole rather than read past its area.
  if (count == 0 || count > kBlockRecords) return;
  uint8_t block[kBlockRecords * kPdoRecordSize] = {};
  (void)driver::dpramReadMultiByte(board, blockOffset, block, count * kPdoRecordSize);
  appendPdoRecords(boardRow(board), block, count);
}

}  // namespace

void handleBoardInterrupt(uint32_t board, uint32_t messageType) {
  if (!hasBoardRow(board)) return;
  const uint32_t row = boardRow(board);
  switch (messageType & 0xFFu) {
    case TERNOX_MSG_EMCY: {
      uint8_t record[kEmcyRecordSize] = {};
      (void)driver::dpramReadMultiByte(board, TERNOX_DPRAM_EMCY, record, kEmcyRecordSize);
      appendEmcyRecord(row, record, localArrivalTime());
      break;
    }
    case TERNOX_MSG_PDO_BLOCK1:
      handlePdoBlock(board, TERNOX_DPRAM_PDO_BLOCK1_COUNT, TERNOX_DPRAM_PDO_BLOCK1);
      break;
    case TERNOX_MSG_PDO_BLOCK2:
      handlePdoBlock(board, TERNOX_DPRAM_PDO_BLOCK2_COUNT, TERNOX_DPRAM_PDO_BLOCK2);
      break;
    case TERNOX_MSG_REMOTE_REPLY: {
      uint8_t record[kPdoRecordSize] = {};
      (void)driver::dpramReadMultiByte(board, TERNOX_DPRAM_REMOTE_REPLY, record, kPdoRecordSize);
      storeRemoteReply(row, record);
      break;
    }
    default:
      break;
  }
}

void resetIndices(uint32_t board) {
  if (!hasBoardRow(board)) return;
  BoardRings &r = g_rings[boardRow(board)];
  r.pdoWrite.store(0, std::memory_order_release);
  r.pdoRead.store(0, std::memory_order_release);
  r.emcyWrite.store(0, std::memory_order_release);
  r.emcyRead.store(0, std::memory_order_release);
}

void appendPdoRecords(uint32_t row, const uint8_t *records, uint32_t n) {
  BoardRings &r = g_rings[row];
  const uint8_t w = r.pdoWrite.load(std::memory_order_relaxed);
  const uint8_t rd = r.pdoRead.load(std::memory_order_acquire);
  const uint32_t freeSlots = w < rd ? uint32_t(rd - w - 1) : uint32_t(255 - (w - rd));
  if (n > freeSlots) {
    // Drop the oldest records before their slots are reused, so a consumer
    // still copying one of them sees its claim fail.
    r.pdoRead.store(uint8_t(w + n + 1), std::memory_order_release);
  }
  // Two pieces at most: up to slot 255, then the rest from slot 0.
  const uint32_t first = n < kPdoSlots - w ? n : kPdoSlots - w;
  for (uint32_t i = 0; i < first; ++i)
    r.pdo[w + i].store(records + i * kPdoRecordSize);
  for (uint32_t i = first; i < n; ++i)
    r.pdo[i - first].store(records + i * kPdoRecordSize);
  r.pdoWrite.store(uint8_t(w + n), std::memory_order_release);
}

void appendEmcyRecord(uint32_t row, const uint8_t *record, const ArrivalTime &time) {
  BoardRings &r = g_rings[row];
  const uint8_t w = r.emcyWrite.load(std::memory_order_relaxed);
  const uint8_t next = uint8_t((w + 1) % kEmcySlots);
  const uint8_t rd = r.emcyRead.load(std::memory_order_acquire);
  if (next == rd) {
    r.emcyRead.store(uint8_t((rd + 1) % kEmcySlots), std::memory_order_release);
  }
  uint8_t slot[kEmcySlotSize];
  std::memcpy(slot, record, kEmcyRecordSize);
  const uint16_t fields[8] = {time.year, time.month,  time.dayOfWeek, time.day,
                              time.hour, time.minute, time.second,    time.milliseconds};
  for (int i = 0; i < 8; ++i) {
    slot[kEmcyRecordSize + 2 * i] = uint8_t(fields[i]);
    slot[kEmcyRecordSize + 2 * i + 1] = uint8_t(fields[i] >> 8);
  }
  r.emcy[w].store(slot);
  r.emcyWrite.store(next, std::memory_order_release);
}

void storeRemoteReply(uint32_t row, const uint8_t *record) {
  BoardRings &r = g_rings[row];
  const uint32_t sequence = r.remoteSequence.load(std::memory_order_relaxed);
  r.remoteSequence.store(sequence + 1, std::memory_order_relaxed);
  r.remote.store(record);
  r.remoteSequence.store(sequence + 2, std::memory_order_release);
  r.remoteReady.store(1, std::memory_order_release);
}

bool takePdoRecord(uint32_t row, uint8_t *record) {
  BoardRings &r = g_rings[row];
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    uint8_t rd = r.pdoRead.load(std::memory_order_acquire);
    if (rd == r.pdoWrite.load(std::memory_order_acquire)) return false;
    // Copied before the claim: a producer that reuses the slot meanwhile has
    // moved the read index, the claim fails and the torn copy is dropped.
    constexpr uint32_t kHalf = kPdoRecordSize / 2;
    r.pdo[rd].load(record, 0, kHalf);
    if (PdoCopyHook hook = g_pdoCopyHook.load(std::memory_order_relaxed)) hook(row);
    r.pdo[rd].load(record, kHalf, kPdoRecordSize);
    if (r.pdoRead.compare_exchange_strong(rd, uint8_t(rd + 1), std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
      return true;
    }
  }
  return false;
}

bool takeEmcyRecord(uint32_t row, uint8_t *record, ArrivalTime *time) {
  BoardRings &r = g_rings[row];
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    uint8_t rd = r.emcyRead.load(std::memory_order_acquire);
    if (rd == r.emcyWrite.load(std::memory_order_acquire)) return false;
    uint8_t slot[kEmcySlotSize];
    r.emcy[rd].load(slot);
    if (r.emcyRead.compare_exchange_strong(rd, uint8_t((rd + 1) % kEmcySlots),
                                           std::memory_order_acq_rel, std::memory_order_acquire)) {
      std::memcpy(record, slot, kEmcyRecordSize);
      const uint8_t *t = slot + kEmcyRecordSize;
      *time = ArrivalTime{le16(t),     le16(t + 2),  le16(t + 4),  le16(t + 6),
                          le16(t + 8), le16(t + 10), le16(t + 12), le16(t + 14)};
      return true;
    }
  }
  return false;
}

uint32_t pdoCount(uint32_t row) {
  const BoardRings &r = g_rings[row];
  const int diff = int(r.pdoWrite.load(std::memory_order_acquire)) -
                   int(r.pdoRead.load(std::memory_order_acquire));
  return uint32_t(diff < 0 ? diff + int(kPdoSlots) : diff);
}

uint32_t emcyCount(uint32_t row) {
  const BoardRings &r = g_rings[row];
  const int diff = int(r.emcyWrite.load(std::memory_order_acquire)) -
                   int(r.emcyRead.load(std::memory_order_acquire));
  return uint32_t(diff < 0 ? diff + int(kEmcySlots) : diff);
}

void clearRemoteReady(uint32_t row) {
  g_rings[row].remoteReady.store(0, std::memory_order_release);
}

bool readRemoteReply(uint32_t row, uint8_t *record) {
  const BoardRings &r = g_rings[row];
  if (r.remoteReady.load(std::memory_order_acquire) == 0) return false;
  const uint32_t before = r.remoteSequence.load(std::memory_order_acquire);
  if (before & 1u) return false;
  r.remote.load(record);
  return r.remoteSequence.load(std::memory_order_relaxed) == before;
}

void setPdoCopyHook(PdoCopyHook hook) {
  g_pdoCopyHook.store(hook, std::memory_order_relaxed);
}

void pdoIndices(uint32_t row, uint8_t *write, uint8_t *read) {
  *write = g_rings[row].pdoWrite.load();
  *read = g_rings[row].pdoRead.load();
}

void emcyIndices(uint32_t row, uint8_t *write, uint8_t *read) {
  *write = g_rings[row].emcyWrite.load();
  *read = g_rings[row].emcyRead.load();
}

}  // namespace hvx::rings

using namespace hvx;

// Counts read no board flag; a board number without a row has nothing buffered.
int32_t HALVEX_ReadPDOCount(uint32_t board) {
  return hasBoardRow(board) ? int32_t(rings::pdoCount(boardRow(board))) : 0;
}

int32_t HALVEX_ReadEMCYCount(uint32_t board) {
  return hasBoardRow(board) ? int32_t(rings::emcyCount(boardRow(board))) : 0;
}

int32_t HALVEX_ReadPDOMessage(uint32_t board, uint16_t *cobId, uint8_t *length, uint8_t *data,
                              uint32_t *timeHigh, uint32_t *timeLow) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  uint8_t record[rings::kPdoRecordSize];
  if (!rings::takePdoRecord(boardRow(board), record)) return HALVEX_ERR_NO_PDO_MESSAGE;
  // A record claiming more than a CAN frame carries is consumed but not
  // handed out: its time stamp would lie outside the record.
  const std::optional<records::PdoRecord> pdo = records::readPdoRecord(record);
  if (!pdo) return HALVEX_ERR_BAD_REPLY;
  *cobId = pdo->cobId;
  *length = pdo->length;
  std::memcpy(data, pdo->data.data(), pdo->length);
  *timeHigh = uint32_t(pdo->timeStamp >> 32);
  *timeLow = uint32_t(pdo->timeStamp);
  return HALVEX_OK;
}

int32_t HALVEX_ReadEMCY(uint32_t board, uint8_t *node, uint16_t *cobId, uint8_t *data,
                        uint16_t *year, uint16_t *month, uint16_t *dayOfWeek, uint16_t *day,
                        uint16_t *hour, uint16_t *minute, uint16_t *second,
                        uint16_t *milliseconds) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  uint8_t record[rings::kEmcyRecordSize];
  rings::ArrivalTime time{};
  if (!rings::takeEmcyRecord(boardRow(board), record, &time)) return HALVEX_ERR_NO_EMCY_MESSAGE;
  const records::EmcyRecord emcy = records::readEmcyRecord(record);
  *node = emcy.node;
  *cobId = emcy.cobId;
  std::memcpy(data, emcy.data.data(), emcy.data.size());
  *year = time.year;
  *month = time.month;
  *dayOfWeek = time.dayOfWeek;
  *day = time.day;
  *hour = time.hour;
  *minute = time.minute;
  *second = time.second;
  *milliseconds = time.milliseconds;
  return HALVEX_OK;
}
