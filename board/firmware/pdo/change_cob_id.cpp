/*
 * Moves a known PDO to a new COB-ID: begin() invalidates the old identifier, each step() takes the
 * last SDO outcome and, by state_, writes the next value of sub-index 1, and commit() stores
 * newCobId_ in the table only after a successful finish.
 */
#include "firmware/pdo/change_cob_id.h"

namespace hvx::firmware::procedures {

void ChangeCobId::begin() {
  state_ = State::kInvalidateOld;
  writeCobId(pdo_.cobId, false);
}

void ChangeCobId::step(const SdoResult &, std::uint8_t status) {
  switch (state_) {
    case State::kInvalidateOld:
      // Nothing on the slave has changed yet, so the refusal is the reply with no way back to
      // write.
      if (status != kOk) return finish(status);
      state_ = State::kInvalidateNew;
      return writeCobId(newCobId_, false);
    case State::kInvalidateNew:
      if (status != kOk) {
        // The slave still holds the old COB-ID, invalid.
        refusal_ = status;
        if (!pdo_.valid) return finish(refusal_);
        state_ = State::kRestoreValid;
        return writeCobId(pdo_.cobId, true);
      }
      if (!pdo_.valid) return finish(kOk);
      state_ = State::kValidateNew;
      return writeCobId(newCobId_, true);
    case State::kValidateNew:
      if (status == kOk) return finish(kOk);
      refusal_ = status;
      state_ = State::kRestoreInvalid;
      return writeCobId(pdo_.cobId, false);
    // The outcomes of the restore writes are ignored and the reply is the stored refusal: for
    // example, a refused kValidateNew goes to old invalid, then old valid, then finish(refusal_).
    case State::kRestoreInvalid:
      state_ = State::kRestoreValid;
      return writeCobId(pdo_.cobId, true);
    case State::kRestoreValid:
      return finish(refusal_);
  }
}

std::uint8_t ChangeCobId::commit(NodeTable &nodes) {
  if (PdoInfo *p = tableEntry(nodes)) p->cobId = newCobId_;
  return kOk;
}

}  // namespace hvx::firmware::procedures
