// Mapping of CiA 401 I/O objects into one PDO: append an object, replace a
// mapped entry by another object, remove an entry.
#ifndef HVX_UTILITY_COMMISSIONING_MAPPING_OPERATIONS_H
#define HVX_UTILITY_COMMISSIONING_MAPPING_OPERATIONS_H

#include "model/network_table.h"
#include "model/pdo_mapping.h"

namespace hvx {

class Commissioning;

class MappingOperations {
 public:
  explicit MappingOperations(Commissioning &c) : c_(c) {}

  // Appends channel (from 1) of object to the PDO in slot. Refused with "The
  // PDO entry is full" when the PDO has no room for it. On success the entry
  // follows in the record (pdoChanged) and the PDO is selected again.
  bool add(int board, int nodeId, PdoDirection side, int slot, IoObject object, int channel);

  // Replaces entry k (from 0; k equal to the entry count appends) of the
  // PDO in slot by channel of object; DataLength follows the change of bit
  // length.
  bool change(int board, int nodeId, PdoDirection side, int slot, int k, IoObject object,
              int channel);

  // Removes entry k (from 0) of the PDO in slot; later entries move down.
  bool remove(int board, int nodeId, PdoDirection side, int slot, int k);

 private:
  void changed(int board, int nodeId, PdoDirection side, int slot);

  Commissioning &c_;
};

}  // namespace hvx

#endif
