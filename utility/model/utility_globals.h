// The utility's process-wide values beside the network table: the board
// count found at start-up, the current selection every panel action works
// on, and the last accepted texts of the filtered input fields.
//
// Thread contract: user-interface thread only.
#ifndef HVX_UTILITY_MODEL_UTILITY_GLOBALS_H
#define HVX_UTILITY_MODEL_UTILITY_GLOBALS_H

#include <QString>

#include <cstdint>

namespace hvx {

struct UtilityGlobals {
  std::uint8_t BoardCount = 0;    // boards reported by the library at start-up
  std::uint8_t CurrentBoard = 0;  // switch number the user works on
  std::uint8_t CurrentNode = 0;   // node id the user works on
  std::uint8_t CurrentPdo = 0;    // slot 0..31 in RxPdo or TxPdo of the current node
  std::uint16_t CurrentPdoCobId = 0;
  std::uint8_t AnyBoardActive = 0;  // while 0 the tree selection shows nothing
  QString ScratchText;              // shared formatting buffer
  QString RxDataLastText;           // hex filter of the data-byte inputs
  QString SdoIndexLastText;
  QString SdoSubIndexLastText;
  QString SdoLenLastText;
  QString SdoDataLastText;
};

}  // namespace hvx

#endif
