/*
 * Forwards each PdoSource call unchanged to the master library's buffer, passing the board and
 * output pointers straight through and returning the library's result.
 */
#include "receivethread/halvex_pdo_source.h"

#include "HALVEX.h"

namespace hvx {

std::int32_t HalvexPdoSource::readPdoCount(std::uint32_t board) {
  return HALVEX_ReadPDOCount(board);
}

std::int32_t HalvexPdoSource::readPdoMessage(std::uint32_t board, std::uint16_t *cobId,
                                             std::uint8_t *length, std::uint8_t *data,
                                             std::uint32_t *timeHigh, std::uint32_t *timeLow) {
  return HALVEX_ReadPDOMessage(board, cobId, length, data, timeHigh, timeLow);
}

}  // namespace hvx
