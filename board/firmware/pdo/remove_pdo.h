// Removes a known PDO (removal command, entry 0): it is made invalid on the
// slave, and the node table forgets it.
//
//   write sub 1 = COB-ID, invalid
#pragma once

#include "firmware/pdo/pdo_procedure.h"

namespace hvx::firmware::procedures {

class RemovePdo : public KnownPdoProcedure {
 public:
  RemovePdo(std::uint8_t node, const PdoInfo &pdo) : KnownPdoProcedure(node, pdo) {}

  std::uint8_t commit(NodeTable &nodes) override;

 private:
  void begin() override { writeCobId(pdo_.cobId, false); }
  void step(const SdoResult &, std::uint8_t status) override { finish(status); }
};

}  // namespace hvx::firmware::procedures
