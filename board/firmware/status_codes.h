// Status bytes of the master firmware's one-byte replies. 0 is success; the
// others are chosen clear of the master library's own result codes so an
// application can tell who answered. docs/firmware-status-codes.md has the
// cause and remedy of each.
#pragma once

#include <cstdint>

namespace hvx::firmware {

enum Status : std::uint8_t {
  kOk = 0,
  kUnknownCommand = 30,    // command code not served by this firmware
  kBadLength = 31,         // frame length does not fit the command
  kBadParameter = 32,      // a field is out of range (NMT command, index, mode byte)
  kBadBitRate = 33,        // bit-rate code above 7
  kMasterNotStarted = 34,  // command needs a started master
  kBadNode = 35,           // node id 0 or above 127
  kNodeNotAdded = 36,      // node is not in the master's node list
  kNodeNoAnswer = 37,      // node did not answer (add, state read, guarding set-up)
  kSdoTimeout = 38,        // SDO server did not respond in time; the transfer was aborted
  kSlaveAborted = 39,      // the slave aborted an SDO step of a firmware procedure
  kPdoUnknown = 40,        // no PDO with this COB-ID on that node (and direction)
  kPdoSlotInUse = 41,      // communication parameter object already holds a valid PDO
  kCobIdInUse = 42,        // COB-ID already used by another PDO
  kNoFreePdo = 43,         // the slave has no free PDO communication parameter object
  kBadEntry = 44,          // mapping entry number beyond the entries (+1 to append)
  kMappingTooLarge = 45,   // mapping does not fit the mapping-information reply
  kSyncListFull = 46,      // eight cyclic SYNC messages are running already
  kRemoteNoAnswer = 47,    // no data frame answered the remote request
  kTransmitFailed = 48,    // the CAN port refused the frame (bus off, no interface)
  kUploadTooLong = 49,     // the uploaded value is longer than a reply can carry
  kCommandQueueFull = 50,  // 64 commands wait already behind one that waits for the bus
  // Guarding set-up: the node sends heartbeats and does not answer guarding.
  kHeartbeatNoGuarding = 51,
};

// Longest command reply the firmware sends (a segmented upload).
inline constexpr std::size_t kMaxReply = 1024;

}  // namespace hvx::firmware
