// PDOs of one node: creating a PDO under a COB-ID, giving it another COB-ID,
// removing it.
#ifndef HVX_UTILITY_COMMISSIONING_PDO_OPERATIONS_H
#define HVX_UTILITY_COMMISSIONING_PDO_OPERATIONS_H

#include <cstdint>
#include <optional>

#include "model/network_table.h"

namespace hvx {

class Commissioning;

class PdoOperations {
 public:
  explicit PdoOperations(Commissioning &c) : c_(c) {}

  // Offers cobId to the slave's communication parameter objects 0x1400 + i
  // (receive) or 0x1800 + i (transmit), i = 0..15, in turn; when all refuse,
  // asks the library to set the PDO up wherever the slave has room. The PDO
  // takes the side's first free slot, is read back (mapping, transmission
  // type, event timer), gets its lists and becomes the selection
  // (pdoChanged). Returns the slot; nullopt after a reported failure, when
  // every slot of the side is used ("... PDO list is full !!"; a PDO the
  // slave accepted stays there) or for an invalid board or id. COB-ID 0
  // and a COB-ID another PDO holds (cobIdHolder()) are refused with a
  // warning that names the holder, before anything is sent.
  std::optional<int> create(int board, int nodeId, PdoDirection side, std::uint16_t cobId);

  // Gives the PDO in slot the COB-ID newCobId; the slot keeps its mapping
  // and lists (pdoChanged). False after a reported failure or for a slot
  // that is not used. newCobId is refused as in create(); so is a PDO whose
  // COB-ID the node's other side holds too, since the library's change
  // names the PDO by COB-ID alone and could reach the other one.
  bool readdress(int board, int nodeId, PdoDirection side, int slot, std::uint16_t newCobId);

  // Removes the PDO in slot from the slave and frees the slot (pdoChanged).
  // False after a reported failure or for a slot that is not used.
  bool remove(int board, int nodeId, PdoDirection side, int slot);

 private:
  // Shows why cobId may not go to this PDO; false when it may.
  bool refused(int board, int nodeId, PdoDirection side, std::uint16_t cobId, int own) const;
  void place(int board, int nodeId, PdoDirection side, int slot, std::uint16_t cobId);

  Commissioning &c_;
};

// Name of a PDO in the boxes: "Rx PDO 0x201 of node 3".
QString pdoName(const NetworkTable &table, int board, int nodeId, PdoDirection side, int slot);

// The used slot of the side, or null for an invalid board, id or slot or a
// free slot.
PdoSlot *usedPdo(NetworkTable &table, int board, int nodeId, PdoDirection side, int slot);

}  // namespace hvx

#endif
