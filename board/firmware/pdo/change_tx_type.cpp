/*
 * Sets a known PDO's transmission type between an invalidate and a revalidate of its COB-ID;
 * refusal_ holds the type write's status, so a valid PDO is made valid again even after a refusal,
 * and that refusal is the reply.
 */
#include "firmware/pdo/change_tx_type.h"

#include "canopen/objects.h"

namespace hvx::firmware::procedures {

using namespace ::hvx::canopen;

void ChangeTxType::begin() {
  state_ = State::kInvalidate;
  writeCobId(pdo_.cobId, false);
}

void ChangeTxType::step(const SdoResult &, std::uint8_t status) {
  switch (state_) {
    case State::kInvalidate:
      if (status != kOk) return finish(status);
      state_ = State::kWriteType;
      return write8(pdo_.commIndex, kPdoTransmissionTypeSub, type_);
    case State::kWriteType:
      refusal_ = status;
      if (!pdo_.valid) return finish(refusal_);
      state_ = State::kValidate;
      return writeCobId(pdo_.cobId, true);
    case State::kValidate:
      return finish(refusal_ != kOk ? refusal_ : status);
  }
}

std::uint8_t ChangeTxType::commit(NodeTable &nodes) {
  if (PdoInfo *p = tableEntry(nodes)) p->txType = type_;
  return kOk;
}

}  // namespace hvx::firmware::procedures
