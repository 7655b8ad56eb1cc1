// CANopen (CiA 301) identifiers, objects and states the master firmware uses.
#pragma once

#include <cstdint>

namespace hvx::firmware::canopen {

// Node ids 1..127; 0 addresses every node in an NMT command.
inline constexpr std::uint8_t kMaxNodeId = 127;
inline constexpr bool validNodeId(std::uint8_t node) {
  return node != 0 && node <= kMaxNodeId;
}

// COB-IDs of the predefined connection set (function code + node id).
inline constexpr std::uint32_t kCobIdMask = 0x7FF;  // an 11-bit identifier
inline constexpr std::uint32_t kNmtCobId = 0x000;
inline constexpr std::uint32_t kDefaultSyncCobId = 0x080;
inline constexpr std::uint32_t kEmcyCobIdBase = 0x080;
inline constexpr std::uint32_t kSdoResponseBase = 0x580;
inline constexpr std::uint32_t kSdoRequestBase = 0x600;
inline constexpr std::uint32_t kNmtErrorControlBase = 0x700;  // guarding and boot-up

// Communication objects.
inline constexpr std::uint16_t kDeviceType = 0x1000;
inline constexpr std::uint16_t kSyncCobIdObject = 0x1005;
inline constexpr std::uint16_t kGuardTime = 0x100C;
inline constexpr std::uint16_t kLifeTimeFactor = 0x100D;
inline constexpr std::uint16_t kEmcyCobIdObject = 0x1014;
inline constexpr std::uint8_t kPdoCobIdSub = 1;
inline constexpr std::uint8_t kPdoTxTypeSub = 2;
inline constexpr std::uint32_t kPdoRtrAndFrameBits = 0x60000000;  // no RTR, 29-bit frame

// NMT commands and the states they lead to (as a guarding answer reports them).
inline constexpr std::uint8_t kNmtStart = 0x01;
inline constexpr std::uint8_t kNmtStop = 0x02;
inline constexpr std::uint8_t kNmtEnterPreOperational = 0x80;
inline constexpr std::uint8_t kNmtResetNode = 0x81;
inline constexpr std::uint8_t kNmtResetCommunication = 0x82;
inline constexpr std::uint8_t kStateBootUp = 0x00;
inline constexpr std::uint8_t kStateStopped = 0x04;
inline constexpr std::uint8_t kStateOperational = 0x05;
inline constexpr std::uint8_t kStatePreOperational = 0x7F;
inline constexpr std::uint8_t kStateMask = 0x7F;  // without the toggle bit

// SDO command specifiers the firmware looks at.
inline constexpr std::uint8_t kSdoInitiateUpload = 0x40;
inline constexpr std::uint8_t kSdoAbort = 0x80;

// Life guard error, the EMCY the master raises for a node that stopped answering.
inline constexpr std::uint16_t kEmcyLifeGuardError = 0x8130;

}  // namespace hvx::firmware::canopen
