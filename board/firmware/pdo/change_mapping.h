// Gives a known PDO a new mapping (dynamic PDO command with an entry number,
// PDO removal of one entry):
//
//   write sub 1 = COB-ID, invalid
//   write mapping count 0, entries 1..n, count n
//   write sub 1 = COB-ID, valid   -- only when n > 0
//
// When the slave refuses a step of the new mapping, the old one is written
// back the same way and the PDO is made valid again if it was, so it keeps
// working as the node table still describes it; the refusal is the reply.
#pragma once

#include <cstddef>
#include <vector>

#include "firmware/pdo/pdo_procedure.h"

namespace hvx::firmware::procedures {

class ChangeMapping : public KnownPdoProcedure {
 public:
  ChangeMapping(std::uint8_t node, const PdoInfo &pdo, std::vector<std::uint32_t> after);

  std::uint8_t commit(NodeTable &nodes) override;

 private:
  enum class State : std::uint8_t { kInvalidate, kWriteNew, kRestoreOld, kValidate };

  void begin() override;
  void step(const SdoResult &result, std::uint8_t status) override;

  // Writes step `n` of `mapping` (count 0, the entries, the count); false
  // when all are written.
  bool writeMappingStep(const std::vector<std::uint32_t> &mapping, std::size_t n);
  void restoreOld();
  void validateIf(bool valid);

  State state_ = State::kInvalidate;
  std::vector<std::uint32_t> after_;
  std::size_t step_ = 0;
  std::uint8_t refusal_ = kOk;  // the first refused step of the new mapping
};

}  // namespace hvx::firmware::procedures
