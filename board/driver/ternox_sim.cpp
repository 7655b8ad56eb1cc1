// Fault injection into the simulated slaves behind the driver.
#include "TERNOX_sim.h"

#include "TERNOX.h"
#include "devices/simulated_slave.h"
#include "driver/driver.h"
#include "driver/driver_codes.h"

namespace code = hvx::driver;

extern "C" int32_t TERNOX_SimulateFault(uint32_t board, uint8_t node, uint32_t fault,
                                        uint32_t value, uint32_t extra) {
  hvx::driver::SoftwareBoard *b = hvx::driver::Driver::instance().bySwitchNo(board);
  if (b == nullptr) return code::kNoSuchBoard;
  // The result stays kBadArgument for an unknown fault or for a node with no simulated slave.
  std::int32_t result = code::kBadArgument;
  b->network().runOnLoop([&] {
    // Holding replies concerns the whole board, so node is ignored and need not name a slave.
    if (fault == TERNOX_FAULT_HOLD_REPLIES) {
      b->holdReplies(value != 0);
      result = code::kDriverOk;
      return;
    }
    hvx::devices::SimulatedSlave *slave = b->network().slave(node);
    if (slave == nullptr) return;
    switch (fault) {
      case TERNOX_FAULT_SILENT:
        slave->setSilent(value != 0);
        break;
      case TERNOX_FAULT_EMCY:
        slave->sendEmergency(static_cast<std::uint16_t>(value), static_cast<std::uint8_t>(extra));
        break;
      case TERNOX_FAULT_PDO_BURST:
        // Counts above 0xFFFF are capped rather than wrapped: 70000 becomes 65535.
        slave->sendPdoBurst(static_cast<std::uint16_t>(value > 0xFFFF ? 0xFFFF : value));
        break;
      case TERNOX_FAULT_SDO_ABORT:
        // value carries the index and subindex: 0x600001 gives 0x6000 and 0x01. extra is passed
        // through as the third field.
        slave->addSdoAbort({static_cast<std::uint16_t>(value >> 8),
                            static_cast<std::uint8_t>(value & 0xFF), extra});
        break;
      default:
        return;
    }
    result = code::kDriverOk;
  });
  return result;
}
