// Transmission type and event timer of one PDO, named by its COB-ID.
#ifndef HVX_UTILITY_COMMISSIONING_PDO_PARAMETER_OPERATIONS_H
#define HVX_UTILITY_COMMISSIONING_PDO_PARAMETER_OPERATIONS_H

#include <cstdint>

#include "model/network_table.h"

namespace hvx {

class Commissioning;

// Outcome of a parameter change: whether the library took it, and whether
// the other parameter of the PDO's record changed with it.
struct ParameterChange {
  bool done = false;
  bool otherChanged = false;
};

class PdoParameterOperations {
 public:
  explicit PdoParameterOperations(Commissioning &c) : c_(c) {}

  // Sets the transmission type of the PDO with cobId. The side's first slot
  // with that COB-ID takes it; on the transmit side a type other than 0 also
  // clears its event timer (otherChanged). pdoChanged when a slot changed.
  ParameterChange setTxType(int board, int nodeId, PdoDirection side, std::uint16_t cobId,
                            std::uint8_t type);

  // Sets the event timer (ms) of the PDO with cobId. On the transmit side a
  // timer other than 0 makes the slot's transmission type 0xFF
  // (otherChanged).
  ParameterChange setEventTimer(int board, int nodeId, PdoDirection side, std::uint16_t cobId,
                                std::uint16_t ms);

 private:
  Commissioning &c_;
};

}  // namespace hvx

#endif
