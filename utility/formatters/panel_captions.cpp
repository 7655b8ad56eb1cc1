/*
 * Builds panel captions by formatting a board number, node number or PDO COB-ID into fixed text.
 */
#include "formatters/panel_captions.h"

namespace hvx {

QString rxListCaption(int node) {
  return QString::asprintf("Rx List - Node %d", node);
}

QString txListCaption(int node) {
  return QString::asprintf("Tx List - Node %d", node);
}

QString rxSdoCaption(int node) {
  return QString::asprintf("RxSDO - Node %d", node);
}

QString responseListCaption(int node) {
  return QString::asprintf("Response List - Node %d", node);
}

QString syncListCaption(int board) {
  return QString::asprintf("SYNC List - Board %d", board);
}

QString syncCobIdCaption(int node) {
  return QString::asprintf("SYNC CobId - Node %d", node);
}

// Only the board EMCY caption pads to two digits: board 3 gives "EMCY - Board 03".
QString boardEmcyCaption(int board) {
  return QString::asprintf("EMCY - Board %02d", board);
}

QString nodeEmcyCaption(int node) {
  return QString::asprintf("EMCY - Node %d", node);
}

QString rxPdoCaption(std::uint32_t cobId) {
  // The COB-ID is upper-case hex without padding: 0x80 gives "RxPDO - 0x80".
  return QString::asprintf("RxPDO - 0x%X", cobId);
}

QString txPdoCaption(std::uint32_t cobId) {
  return QString::asprintf("TxPDO - 0x%X", cobId);
}

}  // namespace hvx
