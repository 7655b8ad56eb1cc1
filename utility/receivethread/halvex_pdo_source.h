// The receive poll's source of PDO messages: the master library's buffer
// (HALVEX_ReadPDOCount, HALVEX_ReadPDOMessage).
//
// The calls resolve against whichever libHALVEX.so the program links: the
// real library in the program, the fake one in the utility's tests.
//
// Thread contract: user-interface thread only, like every library call of
// the utility.
#ifndef HVX_UTILITY_RECEIVETHREAD_HALVEX_PDO_SOURCE_H
#define HVX_UTILITY_RECEIVETHREAD_HALVEX_PDO_SOURCE_H

#include "model/receive_poll.h"

namespace hvx {

class HalvexPdoSource final : public PdoSource {
 public:
  std::int32_t readPdoCount(std::uint32_t board) override;
  std::int32_t readPdoMessage(std::uint32_t board, std::uint16_t *cobId, std::uint8_t *length,
                              std::uint8_t *data, std::uint32_t *timeHigh,
                              std::uint32_t *timeLow) override;
};

}  // namespace hvx

#endif
