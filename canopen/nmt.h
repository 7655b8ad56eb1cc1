// Network management (CiA 301 7.2.8): commands and the states error control
// reports.
#pragma once

#include <cstdint>

namespace hvx::canopen {

// Byte 0 of an NMT frame on COB-ID 0; byte 1 is the node id, 0 for all.
inline constexpr std::uint8_t kNmtStart = 0x01;
inline constexpr std::uint8_t kNmtStop = 0x02;
inline constexpr std::uint8_t kNmtEnterPreOperational = 0x80;
inline constexpr std::uint8_t kNmtResetNode = 0x81;
inline constexpr std::uint8_t kNmtResetCommunication = 0x82;
inline constexpr std::uint8_t kNmtAllNodes = 0;

// States as a guarding answer, a heartbeat or a boot-up carries them.
inline constexpr std::uint8_t kStateBootUp = 0x00;
inline constexpr std::uint8_t kStateStopped = 0x04;
inline constexpr std::uint8_t kStateOperational = 0x05;
inline constexpr std::uint8_t kStatePreOperational = 0x7F;
inline constexpr std::uint8_t kStateMask = 0x7F;  // without the toggle bit
inline constexpr std::uint8_t kToggleBit = 0x80;  // guarding answers only
// A boot-up, a heartbeat and a guarding answer carry one byte: the state
// (with the toggle bit in a guarding answer); a guard request is a remote
// frame of that length.
inline constexpr std::uint8_t kErrorControlSize = 1;

// A consumer misses a producer after this many of its producer times, when
// nothing else sets the consumer time.
inline constexpr unsigned kHeartbeatConsumerFactorNum = 3;
inline constexpr unsigned kHeartbeatConsumerFactorDen = 2;

}  // namespace hvx::canopen
