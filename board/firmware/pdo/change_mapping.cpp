/*
 * Rewrites a known PDO's mapping. After the COB-ID is invalidated, step() walks step_ through
 * writeMappingStep() over after_. On a refusal, restoreOld() walks the same steps over
 * pdo_.mapping, and validateIf() then either revalidates or finishes. refusal_ keeps the first
 * refused status of the new mapping, so it outlives the restore writes and becomes the reply.
 */
#include "firmware/pdo/change_mapping.h"

#include "canopen/objects.h"

namespace hvx::firmware::procedures {

using namespace ::hvx::canopen;

ChangeMapping::ChangeMapping(std::uint8_t node, const PdoInfo &pdo,
                             std::vector<std::uint32_t> after)
    : KnownPdoProcedure(node, pdo), after_(std::move(after)) {}

void ChangeMapping::begin() {
  state_ = State::kInvalidate;
  writeCobId(pdo_.cobId, false);
}

void ChangeMapping::step(const SdoResult &, std::uint8_t status) {
  switch (state_) {
    case State::kInvalidate:
      if (status != kOk) return finish(status);
      state_ = State::kWriteNew;
      step_ = 0;
      writeMappingStep(after_, step_);
      return;
    case State::kWriteNew:
      if (status != kOk) {
        refusal_ = status;
        return restoreOld();
      }
      if (writeMappingStep(after_, ++step_)) return;
      // An empty new mapping, as after removing the last entry, leaves the PDO invalid, which
      // matches commit() marking it invalid.
      return validateIf(!after_.empty());
    case State::kRestoreOld:
      // A refused step of the way back ends it; the refusal is what the host hears.
      if (status == kOk && writeMappingStep(pdo_.mapping, ++step_)) return;
      return validateIf(pdo_.valid);
    case State::kValidate:
      // With no refusal, the validating write's own status is the reply.
      return finish(refusal_ != kOk ? refusal_ : status);
  }
}

// For a mapping of size 2, n=0 writes count 0, n=1 and n=2 write entries 1 and 2, n=3 writes count
// 2, and n=4 returns false. An empty mapping returns false at n=1, so count 0 is not written
// twice.
bool ChangeMapping::writeMappingStep(const std::vector<std::uint32_t> &mapping, std::size_t n) {
  const std::uint16_t index = pdo_.mappingIndex();
  if (n == 0) {
    write8(index, kSubCount, 0);
  } else if (n <= mapping.size()) {
    write32(index, static_cast<std::uint8_t>(n), mapping[n - 1]);
  } else if (n == mapping.size() + 1 && !mapping.empty()) {
    // The count last: this is when the slave checks the whole mapping.
    write8(index, kSubCount, static_cast<std::uint8_t>(mapping.size()));
  } else {
    return false;
  }
  return true;
}

void ChangeMapping::restoreOld() {
  state_ = State::kRestoreOld;
  step_ = 0;
  writeMappingStep(pdo_.mapping, step_);
}

void ChangeMapping::validateIf(bool valid) {
  if (!valid) return finish(refusal_);
  state_ = State::kValidate;
  writeCobId(pdo_.cobId, true);
}

std::uint8_t ChangeMapping::commit(NodeTable &nodes) {
  PdoInfo *p = tableEntry(nodes);
  if (p == nullptr) return kOk;
  p->mapping = after_;
  p->valid = !after_.empty();
  return kOk;
}

}  // namespace hvx::firmware::procedures
