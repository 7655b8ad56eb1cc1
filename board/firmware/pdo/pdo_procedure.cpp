/*
 * The request helpers only record the next SDO transfer in request_ for the firmware to run.
 * KnownPdoProcedure wraps begin() and step(): when the slave's bits 29-30 are unknown, it first
 * reads sub-index 1 and then routes every later outcome to step().
 */
#include "firmware/pdo/pdo_procedure.h"

#include "canopen/cob_ids.h"
#include "canopen/objects.h"
#include "core/byte_order.h"

namespace hvx::firmware::procedures {

using namespace ::hvx::canopen;

std::uint32_t cobIdValue(std::uint16_t cobId, std::uint32_t deviceBits, bool valid) {
  // Each input is masked to its own field, so stray bits in deviceBits or cobId cannot reach the
  // identifier or bit 31.
  return (deviceBits & kCobIdDeviceBits) | (cobId & kCobIdMask) | (valid ? 0 : kCobIdInvalid);
}

void PdoProcedure::read(std::uint16_t index, std::uint8_t subIndex) {
  request_ = {true, node_, index, subIndex, {}};
}

void PdoProcedure::write8(std::uint16_t index, std::uint8_t subIndex, std::uint8_t value) {
  request_ = {false, node_, index, subIndex, {value}};
}

void PdoProcedure::write32(std::uint16_t index, std::uint8_t subIndex, std::uint32_t value) {
  request_ = {false, node_, index, subIndex, bytes::le32Bytes(value)};
}

void PdoProcedure::finish(std::uint8_t status) {
  finished_ = true;
  status_ = status;
}

void KnownPdoProcedure::start() {
  // Device bits already held, even zero, skip the read.
  if (pdo_.deviceBits) return begin();
  readingBits_ = true;
  read(pdo_.commIndex, kPdoCobIdSub);
}

void KnownPdoProcedure::onResult(const SdoResult &result, std::uint8_t status) {
  if (!readingBits_) return step(result, status);
  readingBits_ = false;
  // A failed read ends the procedure before anything is written.
  if (status != kOk) return finish(status);
  pdo_.deviceBits = bytes::leValue(result.data) & kCobIdDeviceBits;
  begin();
}

void KnownPdoProcedure::writeCobId(std::uint16_t cobId, bool valid) {
  write32(pdo_.commIndex, kPdoCobIdSub, cobIdValue(cobId, deviceBits(), valid));
}

PdoInfo *KnownPdoProcedure::tableEntry(NodeTable &nodes) const {
  auto it = nodes.find(node());
  if (it == nodes.end()) return nullptr;
  PdoInfo *p = it->second.findByCommIndex(pdo_.commIndex);
  // Device bits learned by the read reach the table this way.
  if (p != nullptr) p->deviceBits = pdo_.deviceBits;
  return p;
}

}  // namespace hvx::firmware::procedures
