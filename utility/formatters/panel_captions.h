// Captions of the panels, formatted with the board, node or PDO they show.
#ifndef HVX_UTILITY_FORMATTERS_PANEL_CAPTIONS_H
#define HVX_UTILITY_FORMATTERS_PANEL_CAPTIONS_H

#include <QString>
#include <cstdint>

namespace hvx {

// "Rx List - Node %d", "Tx List - Node %d"
QString rxListCaption(int node);
QString txListCaption(int node);
// "RxSDO - Node %d", "Response List - Node %d"
QString rxSdoCaption(int node);
QString responseListCaption(int node);
// "SYNC List - Board %d", "SYNC CobId - Node %d"
QString syncListCaption(int board);
QString syncCobIdCaption(int node);
// "EMCY - Board %02d", "EMCY - Node %d"
QString boardEmcyCaption(int board);
QString nodeEmcyCaption(int node);
// "RxPDO - 0x%X", "TxPDO - 0x%X"
QString rxPdoCaption(std::uint32_t cobId);
QString txPdoCaption(std::uint32_t cobId);

}  // namespace hvx

#endif
