// What a simulated CANopen slave is: read from the board configuration and
// handed to SimulatedSlave.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canopen/abort_codes.h"
#include "canopen/pdo.h"

namespace hvx::devices {

enum class DeviceKind : std::uint8_t {
  kDigital,  // digital inputs and outputs only
  kAnalog,   // analogue inputs and outputs only
  kMixed,    // both
};

// An SDO transfer the slave answers with an abort instead of serving it.
struct SdoAbortFault {
  std::uint16_t index = 0;
  std::uint8_t subIndex = 0;
  std::uint32_t abortCode = canopen::sdo_abort::kGeneral;
};

struct SlaveConfig {
  std::uint8_t nodeId = 1;  // 1..127
  DeviceKind kind = DeviceKind::kMixed;
  std::string name = "HVX I/O";  // object 0x1008, device name

  // CiA 401 I/O: 8-bit digital groups and 16-bit analogue channels.
  std::uint8_t diGroups = 1;    // 0x6000
  std::uint8_t doGroups = 1;    // 0x6200
  std::uint8_t aiChannels = 0;  // 0x6401
  std::uint8_t aoChannels = 0;  // 0x6411

  // Traffic.
  std::uint32_t inputChangeMs = 0;  // inputs change every this many ms (0: never)
  std::uint16_t eventTimerMs = 0;   // default event timer of the transmit PDOs (0: off)
  std::uint8_t tpdoTxType =
      canopen::pdo::kEventProfile;  // default transmission type of the transmit PDOs
  std::uint32_t emcyEveryMs = 0;    // produce an EMCY this often (0: never)
  std::uint16_t heartbeatMs = 0;    // producer heartbeat time after reset, 0x1017 (0: off)

  // A strict device, as many real ones are: it produces heartbeats and does
  // not answer node guarding, serves no remote-requested PDOs, refuses to make
  // a PDO with an empty mapping valid, and keeps bit 30 ("no remote frame")
  // of its transmit PDOs' COB-IDs set.
  bool strict = false;

  // Faults.
  std::uint32_t silentAfterMs = 0;  // stops answering this long after start (0: never)
  std::vector<SdoAbortFault> sdoAborts;
  std::uint16_t pdoBurst = 0;  // transmit PDOs sent back to back on entering operational
};

}  // namespace hvx::devices
