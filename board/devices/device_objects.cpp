#include "devices/device_objects.h"

#include "canopen/abort_codes.h"
#include "canopen/cob_ids.h"
#include "canopen/objects.h"

namespace hvx::devices {

IoLayout ioLayoutOf(const SlaveConfig &config) {
  IoLayout io;
  const bool digital = config.kind != DeviceKind::kAnalog;
  const bool analog = config.kind != DeviceKind::kDigital;
  if (digital) {
    io.digitalInputs = config.diGroups;
    io.digitalOutputs = config.doGroups;
  }
  if (analog) {
    io.analogInputs = config.aiChannels;
    io.analogOutputs = config.aoChannels;
  }
  return io;
}

namespace {

std::uint32_t deviceTypeOf(const IoLayout &io) {
  // CiA 401 profile number with the I/O functionality bits in the additional information.
  std::uint32_t type = canopen::kProfileGenericIo;
  if (io.digitalInputs) type |= canopen::kDeviceTypeDigitalInputs;
  if (io.digitalOutputs) type |= canopen::kDeviceTypeDigitalOutputs;
  if (io.analogInputs) type |= canopen::kDeviceTypeAnalogueInputs;
  if (io.analogOutputs) type |= canopen::kDeviceTypeAnalogueOutputs;
  return type;
}

// Devices of one kind with other channel counts are other products, so a
// device description found by identity describes exactly this layout.
std::uint32_t productCodeOf(DeviceKind kind, const IoLayout &io) {
  std::uint32_t family = 3;
  switch (kind) {
    case DeviceKind::kDigital:
      family = 1;
      break;
    case DeviceKind::kAnalog:
      family = 2;
      break;
    case DeviceKind::kMixed:
      break;
  }
  // Seven bits a count: a configuration allows up to 64 of each.
  return family << 28 | std::uint32_t{io.digitalInputs} << 21 |
         std::uint32_t{io.digitalOutputs} << 14 | std::uint32_t{io.analogInputs} << 7 |
         io.analogOutputs;
}

// An 11-bit COB-ID of the SYNC or EMCY object. Bit 30 asks a SYNC consumer
// to produce SYNC, which these devices cannot (for EMCY it is reserved). An
// identifier in use is refused on a restricted CAN-ID; for EMCY bit 31 says
// "not in use", for SYNC the identifier is always in use.
std::uint32_t checkCobId(std::uint32_t value, bool inUse) {
  if (value & (canopen::kCobIdExtended | canopen::kCobIdSyncProducer |
               (canopen::kCobId29BitMask & ~canopen::kCobIdMask)))
    return canopen::sdo_abort::kValueRange;
  if (inUse && canopen::isRestrictedCanId(value & canopen::kCobIdMask))
    return canopen::sdo_abort::kValueRange;
  return 0;
}

void defineArray(ObjectDictionary &od, std::uint16_t index, std::uint8_t count, Access access,
                 std::uint8_t size, Mappable mappable) {
  if (count == 0) return;
  od.define(index, canopen::kSubCount, Access::kReadOnly, 1, count);
  for (unsigned sub = 1; sub <= count; ++sub) {
    od.define(index, static_cast<std::uint8_t>(sub), access, size, 0, mappable);
  }
}

}  // namespace

void defineCommunicationObjects(ObjectDictionary &od, const SlaveConfig &config) {
  const IoLayout io = ioLayoutOf(config);
  const std::uint8_t id = config.nodeId;

  od.define(canopen::kDeviceType, 0, Access::kReadOnly, 4, deviceTypeOf(io));
  od.define(canopen::kErrorRegister, 0, Access::kReadOnly, 1, 0);
  od.define(canopen::kSyncCobId, 0, Access::kReadWrite, 4, canopen::kDefaultSyncCobId);
  od.setCheck(canopen::kSyncCobId,
              [](std::uint8_t, std::uint32_t v) { return checkCobId(v, true); });
  od.defineString(canopen::kDeviceName, 0, Access::kReadOnly, config.name);
  od.defineString(canopen::kHardwareVersion, 0, Access::kReadOnly, "HW 1.0");
  od.defineString(canopen::kSoftwareVersion, 0, Access::kReadOnly, "SW 1.0");
  od.define(canopen::kGuardTime, 0, Access::kReadWrite, 2, 0);
  od.define(canopen::kLifeTimeFactor, 0, Access::kReadWrite, 1, 0);

  od.define(canopen::kEmcyCobId, 0, Access::kReadWrite, 4, canopen::kEmcyBase + id);
  od.setCheck(canopen::kEmcyCobId, [&od](std::uint8_t, std::uint32_t v) -> std::uint32_t {
    if (std::uint32_t code = checkCobId(v, !(v & canopen::kCobIdInvalid))) return code;
    // The identifier of a valid EMCY only changes through the invalid state.
    const std::uint32_t old = od.get(canopen::kEmcyCobId, 0);
    const bool bothValid = !(old & canopen::kCobIdInvalid) && !(v & canopen::kCobIdInvalid);
    if (bothValid && v != old) return canopen::sdo_abort::kValueRange;
    return 0;
  });

  od.define(canopen::kProducerHeartbeatTime, 0, Access::kReadWrite, 2, 0);

  od.define(canopen::kIdentity, canopen::kSubCount, Access::kReadOnly, 1, canopen::kIdentitySerial);
  od.define(canopen::kIdentity, canopen::kIdentityVendorId, Access::kReadOnly, 4, kVendorId);
  od.define(canopen::kIdentity, canopen::kIdentityProductCode, Access::kReadOnly, 4,
            productCodeOf(config.kind, ioLayoutOf(config)));
  od.define(canopen::kIdentity, canopen::kIdentityRevision, Access::kReadOnly, 4, 0x00010000);
  od.define(canopen::kIdentity, canopen::kIdentitySerial, Access::kReadOnly, 4, 0x48560000u | id);
}

void defineApplicationObjects(ObjectDictionary &od, const SlaveConfig &config) {
  const IoLayout io = ioLayoutOf(config);
  od.define(kRaiseEmergency, 0, Access::kWriteOnly, 2, 0);
  od.defineString(kUserText, 0, Access::kReadWrite, "");
  defineArray(od, canopen::kDigitalInputs8, io.digitalInputs, Access::kReadOnly, 1,
              Mappable::kTransmit);
  defineArray(od, canopen::kDigitalOutputs8, io.digitalOutputs, Access::kReadWrite, 1,
              Mappable::kReceive);
  defineArray(od, canopen::kAnalogueInputs16, io.analogInputs, Access::kReadOnly, 2,
              Mappable::kTransmit);
  defineArray(od, canopen::kAnalogueOutputs16, io.analogOutputs, Access::kReadWrite, 2,
              Mappable::kReceive);
}

}  // namespace hvx::devices
