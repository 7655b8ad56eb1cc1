// Fuzz target: the interrupt handler's records. The input fills the fake
// board's dual-port memory (PDO blocks with any count and any record bytes,
// EMCY records), raises interrupts of any type and drains the rings through
// the read exports in between. Every result is recomputed by a plain model of
// the rings (the newest 255 PDO and 19 EMCY records survive an overflow; a
// block count above the block's 100 records is dropped whole; a PDO record
// longer than 8 data bytes is consumed and refused) and must match.
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "HALVEX.h"
#include "TERNOX.h"
#include "fake_driver.h"
#include "fuzz_input.h"
#include "library_session.h"

namespace {

using hvx::fuzz::kBoard;
using Bytes = std::vector<uint8_t>;
using PdoRecord = std::array<uint8_t, 19>;
using EmcyRecord = std::array<uint8_t, 11>;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

uint32_t le32(const uint8_t *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct Model {
  std::deque<PdoRecord> pdo;
  std::deque<EmcyRecord> emcy;

  void block(const Bytes &area, uint8_t count) {
    if (count == 0 || count > 100) return;
    for (uint32_t i = 0; i < count; ++i) {
      PdoRecord r{};
      std::memcpy(r.data(), area.data() + i * 19, 19);
      pdo.push_back(r);
    }
    while (pdo.size() > 255)
      pdo.pop_front();
  }
};

void raisePdoBlock(hvx::fuzz::Input &in, Model &model, bool second) {
  const uint8_t count = in.ConsumeIntegral<uint8_t>();
  Bytes area = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 100 * 19));
  area.resize(100 * 19);  // the rest of the area keeps zeros
  const uint32_t base = second ? TERNOX_DPRAM_PDO_BLOCK2 : TERNOX_DPRAM_PDO_BLOCK1;
  fake::writeDpram(kBoard, base, area);
  fake::writeDpram(kBoard, second ? TERNOX_DPRAM_PDO_BLOCK2_COUNT : TERNOX_DPRAM_PDO_BLOCK1_COUNT,
                   {count});
  fake::raise(kBoard, second ? TERNOX_MSG_PDO_BLOCK2 : TERNOX_MSG_PDO_BLOCK1);
  model.block(area, count);
}

void raiseEmcy(hvx::fuzz::Input &in, Model &model) {
  Bytes record = in.ConsumeBytes<uint8_t>(11);
  record.resize(11);
  fake::writeDpram(kBoard, TERNOX_DPRAM_EMCY, record);
  fake::raise(kBoard, TERNOX_MSG_EMCY);
  EmcyRecord r{};
  std::memcpy(r.data(), record.data(), 11);
  model.emcy.push_back(r);
  while (model.emcy.size() > 19)
    model.emcy.pop_front();
}

void readPdo(Model &model) {
  uint16_t cobId = 0;
  uint8_t length = 0;
  Bytes data(HALVEX_PDO_DATA);
  uint32_t high = 0, low = 0;
  const int32_t rc = HALVEX_ReadPDOMessage(kBoard, &cobId, &length, data.data(), &high, &low);
  if (model.pdo.empty()) {
    check(rc == HALVEX_ERR_NO_PDO_MESSAGE);
    return;
  }
  const PdoRecord r = model.pdo.front();
  model.pdo.pop_front();
  if (r[2] > 8) {
    check(rc == HALVEX_ERR_BAD_REPLY);
    return;
  }
  check(rc == HALVEX_OK);
  check(cobId == (r[0] | r[1] << 8) && length == r[2]);
  check(std::memcmp(data.data(), r.data() + 3, length) == 0);
  check(low == le32(r.data() + 3 + length) && high == le32(r.data() + 7 + length));
}

void readEmcy(Model &model) {
  uint8_t node = 0;
  uint16_t cobId = 0;
  Bytes data(8);
  std::array<uint16_t, 8> t{};
  const int32_t rc = HALVEX_ReadEMCY(kBoard, &node, &cobId, data.data(), &t[0], &t[1], &t[2], &t[3],
                                     &t[4], &t[5], &t[6], &t[7]);
  if (model.emcy.empty()) {
    check(rc == HALVEX_ERR_NO_EMCY_MESSAGE);
    return;
  }
  const EmcyRecord r = model.emcy.front();
  model.emcy.pop_front();
  check(rc == HALVEX_OK && node == r[0] && cobId == (r[1] | r[2] << 8));
  check(std::memcmp(data.data(), r.data() + 3, 8) == 0);
  check(t[1] >= 1 && t[1] <= 12 && t[7] < 1000);  // month, milliseconds
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  hvx::fuzz::startSession();
  hvx::fuzz::Input in(data, size);
  Model model;
  while (in.remaining_bytes() > 0) {
    switch (in.ConsumeIntegralInRange<int>(0, 6)) {
      case 0:
      case 1:
        raisePdoBlock(in, model, in.ConsumeBool());
        break;
      case 2:
        raiseEmcy(in, model);
        break;
      case 3: {
        // Any other message type changes nothing.
        const uint32_t type = in.ConsumeIntegral<uint32_t>();
        if ((type & 0xFF) == 0 || (type & 0xFF) > 4) fake::raise(kBoard, type);
        break;
      }
      case 4:
        for (int n = in.ConsumeIntegralInRange<int>(1, 300); n > 0; --n)
          readPdo(model);
        break;
      case 5:
        readEmcy(model);
        break;
      case 6:
        check(HALVEX_ReadPDOCount(kBoard) == static_cast<int32_t>(model.pdo.size()));
        check(HALVEX_ReadEMCYCount(kBoard) == static_cast<int32_t>(model.emcy.size()));
        break;
    }
  }
  return 0;
}
