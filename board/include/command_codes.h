// Command codes of the board firmware's command channel: byte 0 of every
// command frame. Shared by the master library, which sends the frames, and
// the software board's firmware, which carries them out.
#ifndef HVX_COMMAND_CODES_H
#define HVX_COMMAND_CODES_H

#include <cstdint>

namespace hvx {

enum Command : std::uint8_t {
  kCmdFirmwareVersion = 0,
  kCmdInitMaster = 1,
  kCmdAddNode = 2,
  kCmdRemoveNode = 3,
  kCmdNmtChangeState = 4,
  kCmdNmtGetState = 5,
  kCmdSdoUpload = 6,
  kCmdSdoDownload = 7,
  kCmdPdoRemote = 8,
  kCmdPdoWrite = 9,
  kCmdDynamicPdo = 10,
  kCmdInstallPdo = 11,
  kCmdRemovePdo = 12,
  kCmdNmtGuarding = 13,
  kCmdSendSync = 14,
  kCmdPdoTxType = 16,
  kCmdPdoCommIndex = 17,  // communication parameter index of a PDO (for its event timer)
  kCmdChangePdoCobId = 18,
  kCmdCobIdInfo = 19,
  kCmdPdoMappingInfo = 20,
  kCmdNodeList = 21,
  kCmdSyncList = 22,
  kCmdShutdownMaster = 30,
};

}  // namespace hvx

#endif
