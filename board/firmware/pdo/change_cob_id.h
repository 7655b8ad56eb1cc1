// Gives a known PDO a new COB-ID:
//
//   write sub 1 = old COB-ID, invalid
//   write sub 1 = new COB-ID, invalid
//   write sub 1 = new COB-ID, valid   -- if the PDO was valid
//
// A refusal puts the old COB-ID back (valid again if the PDO was), so the
// PDO keeps working as the node table still describes it.
#pragma once

#include "firmware/pdo/pdo_procedure.h"

namespace hvx::firmware::procedures {

class ChangeCobId : public KnownPdoProcedure {
 public:
  ChangeCobId(std::uint8_t node, const PdoInfo &pdo, std::uint16_t newCobId)
      : KnownPdoProcedure(node, pdo), newCobId_(newCobId) {}

  std::uint8_t commit(NodeTable &nodes) override;

 private:
  enum class State : std::uint8_t {
    kInvalidateOld,
    kInvalidateNew,
    kValidateNew,
    kRestoreInvalid,
    kRestoreValid,
  };

  void begin() override;
  void step(const SdoResult &result, std::uint8_t status) override;

  State state_ = State::kInvalidateOld;
  std::uint16_t newCobId_;
  std::uint8_t refusal_ = kOk;
};

}  // namespace hvx::firmware::procedures
