// Gives a known PDO a new transmission type (sub-index 2):
//
//   write sub 1 = COB-ID, invalid
//   write sub 2 = type
//   write sub 1 = COB-ID, valid   -- if the PDO was valid, even after a refusal
#pragma once

#include "firmware/pdo/pdo_procedure.h"

namespace hvx::firmware::procedures {

class ChangeTxType : public KnownPdoProcedure {
 public:
  ChangeTxType(std::uint8_t node, const PdoInfo &pdo, std::uint8_t type)
      : KnownPdoProcedure(node, pdo), type_(type) {}

  std::uint8_t commit(NodeTable &nodes) override;

 private:
  enum class State : std::uint8_t { kInvalidate, kWriteType, kValidate };

  void begin() override;
  void step(const SdoResult &result, std::uint8_t status) override;

  State state_ = State::kInvalidate;
  std::uint8_t type_;
  std::uint8_t refusal_ = kOk;
};

}  // namespace hvx::firmware::procedures
