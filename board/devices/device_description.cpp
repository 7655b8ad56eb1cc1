/*
 * Writes a slave's EDS text from the object dictionary built from its configuration. The
 * dictionary is built twice, once for the node id and once for a neighbouring id, and each numeric
 * default that differs by exactly that id step is written as a $NODEID expression. Entries are
 * grouped by index in an ordered map. That map feeds the three object lists and then one section
 * per object, and per sub-index for arrays and records. The small helpers turn indices into names,
 * entry sizes into EDS data types, and access rights into EDS access strings.
 */
#include "devices/device_description.h"

#include <cstdio>
#include <map>
#include <vector>

#include "canopen/cob_ids.h"
#include "canopen/data_types.h"
#include "canopen/objects.h"
#include "devices/device_objects.h"
#include "devices/object_dictionary.h"
#include "devices/pdo_objects.h"

namespace hvx::devices {

namespace {

// The PDO number within a block of PDO parameters (0x1400, 0x1600, ...).
constexpr unsigned kPdoNumberMask = canopen::kMaxPdosPerDirection - 1u;

// A width of 0 means no padding, so hex(0, 0x80) gives "0x80" and hex(4, 0x1018) gives "0x1018".
// Sixteen bytes hold "0x", eight digits and the terminator.
std::string hex(unsigned width, std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", static_cast<int>(width), value);
  return text;
}

// Slots count from 0 but the name counts from 1, so slot 0 gives "RPDO 1 ...".
std::string pdoName(const char *direction, unsigned slot, const char *what) {
  return std::string(direction) + " " + std::to_string(slot + 1) + " " + what;
}

std::string objectName(std::uint16_t index) {
  static const std::map<std::uint16_t, const char *> kNames = {
      {canopen::kDeviceType, "Device type"},
      {canopen::kErrorRegister, "Error register"},
      {canopen::kSyncCobId, "COB-ID SYNC"},
      {canopen::kDeviceName, "Manufacturer device name"},
      {canopen::kHardwareVersion, "Manufacturer hardware version"},
      {canopen::kSoftwareVersion, "Manufacturer software version"},
      {canopen::kGuardTime, "Guard time"},
      {canopen::kLifeTimeFactor, "Life time factor"},
      {canopen::kEmcyCobId, "COB-ID EMCY"},
      {canopen::kProducerHeartbeatTime, "Producer heartbeat time"},
      {canopen::kIdentity, "Identity object"},
      {kRaiseEmergency, "Raise emergency"},
      {kUserText, "User text"},
      {canopen::kDigitalInputs8, "Read input 8-bit"},
      {canopen::kDigitalOutputs8, "Write output 8-bit"},
      {canopen::kAnalogueInputs16, "Read analog input 16-bit"},
      {canopen::kAnalogueOutputs16, "Write analog output 16-bit"},
  };
  // Fixed names come first. Only an index missing from the table is tried as a PDO parameter
  // block.
  if (auto it = kNames.find(index); it != kNames.end()) return it->second;
  // Only slots below kPdoSlots get PDO names. A higher slot in a PDO block falls through to the
  // generic "Object 0x...." name.
  const unsigned slot = index & kPdoNumberMask;
  if (slot < kPdoSlots) {
    // The index with its PDO number cleared is the first index of the block. For slot 1 of the
    // receive communication block this gives "RPDO 2 communication parameter".
    switch (index & ~kPdoNumberMask) {
      case canopen::kRpdoCommunication:
        return pdoName("RPDO", slot, "communication parameter");
      case canopen::kRpdoMapping:
        return pdoName("RPDO", slot, "mapping parameter");
      case canopen::kTpdoCommunication:
        return pdoName("TPDO", slot, "communication parameter");
      case canopen::kTpdoMapping:
        return pdoName("TPDO", slot, "mapping parameter");
      default:
        break;
    }
  }
  return "Object " + hex(4, index);
}

std::string subName(std::uint16_t index, std::uint8_t sub) {
  // Sub-index 0 of every array or record is its entry count, whatever the object.
  if (sub == canopen::kSubCount) return "Highest sub-index supported";
  const std::string n = std::to_string(sub);
  switch (index) {
    case canopen::kIdentity: {
      static const char *kIdentityNames[] = {"Vendor-ID", "Product code", "Revision number",
                                             "Serial number"};
      // Sub-index 0 is handled above, so sub is at least 1 here. Sub-indices past the serial
      // number fall through to the generic name.
      if (sub <= canopen::kIdentitySerial) return kIdentityNames[sub - 1];
      break;
    }
    case canopen::kDigitalInputs8:
      return "Input group " + n;
    case canopen::kDigitalOutputs8:
      return "Output group " + n;
    case canopen::kAnalogueInputs16:
      return "Analog input " + n;
    case canopen::kAnalogueOutputs16:
      return "Analog output " + n;
    default:
      break;
  }
  // The same cleared-slot base as in objectName picks out PDO communication and mapping blocks.
  const unsigned base = index & ~kPdoNumberMask;
  if (base == canopen::kRpdoCommunication || base == canopen::kTpdoCommunication) {
    const bool transmit = base == canopen::kTpdoCommunication;
    switch (sub) {
      case canopen::kPdoCobIdSub:
        return transmit ? "COB-ID used by TPDO" : "COB-ID used by RPDO";
      case canopen::kPdoTransmissionTypeSub:
        return "Transmission type";
      case canopen::kPdoInhibitTimeSub:
        return "Inhibit time";
      case canopen::kPdoEventTimerSub:
        return "Event timer";
      default:
        break;
    }
  }
  if (base == canopen::kRpdoMapping || base == canopen::kTpdoMapping) return "Mapped object " + n;
  return "Sub-index " + n;
}

unsigned dataTypeOf(std::uint16_t index, std::uint8_t sub, const OdEntry &e) {
  // The analogue values are signed (CiA 401).
  if ((index == canopen::kAnalogueInputs16 || index == canopen::kAnalogueOutputs16) &&
      sub != canopen::kSubCount)
    return canopen::kInteger16;
  // Size 0 marks a string entry. Sizes 1 and 2 map to the unsigned types of that width, and any
  // larger size maps to UNSIGNED32.
  switch (e.size) {
    case 0:
      return canopen::kVisibleString;
    case 1:
      return canopen::kUnsigned8;
    case 2:
      return canopen::kUnsigned16;
    default:
      return canopen::kUnsigned32;
  }
}

const char *accessOf(Access access) {
  switch (access) {
    case Access::kReadOnly:
      return "ro";
    case Access::kWriteOnly:
      return "wo";
    case Access::kReadWrite:
      break;
  }
  // Read-write leaves the switch and returns here, so every path returns a string.
  return "rw";
}

// Each call builds a fresh dictionary, so the two dictionaries in deviceDescription do not share
// state.
ObjectDictionary dictionaryOf(const SlaveConfig &config) {
  ObjectDictionary od;
  defineApplicationObjects(od, config);
  defineCommunicationObjects(od, config);
  definePdoObjects(od, config);
  return od;
}

// The entry pointer points into the dictionary local to deviceDescription, which outlives every
// Described built there.
struct Described {
  std::uint16_t index;
  std::uint8_t sub;
  const OdEntry *entry;
  std::string defaultValue;
};

}  // namespace

std::string deviceDescription(const SlaveConfig &config, const std::string &fileName) {
  // A value that moves with the node id is the same expression in both.
  const ObjectDictionary od = dictionaryOf(config);
  // The neighbour is the next node id, or the previous one at kMaxNodeId so the id stays in range.
  // In the second case step is -1 taken as uint32, and the unsigned subtraction below still
  // matches it.
  SlaveConfig moved = config;
  moved.nodeId = static_cast<std::uint8_t>(
      config.nodeId == canopen::kMaxNodeId ? canopen::kMaxNodeId - 1 : config.nodeId + 1);
  const ObjectDictionary other = dictionaryOf(moved);
  const std::uint32_t step = static_cast<std::uint32_t>(moved.nodeId - config.nodeId);

  std::map<std::uint16_t, std::vector<Described>> objects;
  od.forEach([&](std::uint16_t index, std::uint8_t sub, const OdEntry &e) {
    Described d{index, sub, &e, {}};
    if (e.size == 0) {
      // String defaults are copied byte for byte and are never checked against the node id.
      d.defaultValue.assign(e.value.begin(), e.value.end());
    } else {
      const std::uint32_t value = littleEndian(e.value);
      const std::uint32_t shifted = other.get(index, sub);
      // For node 5, the EMCY COB-ID is kEmcyBase+5 in one dictionary and kEmcyBase+6 in the other.
      // The difference equals step, so the default is written as "$NODEID+" followed by kEmcyBase
      // in hex.
      const bool followsNode = step != 0 && shifted - value == step;
      d.defaultValue =
          followsNode ? "$NODEID+" + hex(0, value - config.nodeId) : hex(e.size * 2, value);
    }
    objects[index].push_back(std::move(d));
  });

  std::string t;
  auto line = [&t](const std::string &key, const std::string &value) {
    t += key + "=" + value + "\n";
  };
  t += "[FileInfo]\n";
  line("FileName", fileName);
  line("FileVersion", "1");
  line("FileRevision", "0");
  line("EDSVersion", "4.0");
  line("Description", "Simulated CiA 401 I/O device");
  line("CreatedBy", "hvx_simnet");
  t += "\n[DeviceInfo]\n";
  line("VendorName", "HVX");
  // Identity values are read from the dictionary, so the EDS header matches what the device
  // answers over SDO.
  line("VendorNumber", hex(8, od.get(canopen::kIdentity, canopen::kIdentityVendorId)));
  line("ProductName", config.name);
  line("ProductNumber", hex(8, od.get(canopen::kIdentity, canopen::kIdentityProductCode)));
  line("RevisionNumber", hex(8, od.get(canopen::kIdentity, canopen::kIdentityRevision)));
  for (const char *rate : {"BaudRate_125", "BaudRate_250", "BaudRate_500", "BaudRate_1000"})
    line(rate, "1");
  line("SimpleBootUpMaster", "0");
  line("SimpleBootUpSlave", "1");
  line("Granularity", "8");
  line("DynamicChannelsSupported", "0");
  line("GroupMessaging", "0");
  line("NrOfRXPDO", std::to_string(kPdoSlots));
  line("NrOfTXPDO", std::to_string(kPdoSlots));
  line("LSS_Supported", "0");
  t += "\n[Comments]\nLines=1\nLine1=Written from the object dictionary of the simulated device.\n";

  // The three object lists: the mandatory objects, the manufacturer area
  // 0x2000-0x5FFF, and the others.
  std::vector<std::uint16_t> lists[3];
  // The map is ordered by index, so each list comes out in ascending order.
  for (const auto &[index, entries] : objects) {
    const bool mandatory = index == canopen::kDeviceType || index == canopen::kErrorRegister ||
                           index == canopen::kIdentity;
    const bool manufacturer =
        index >= canopen::kManufacturerAreaFirst && index <= canopen::kManufacturerAreaLast;
    // The list position matches listNames: 0 holds the mandatory objects, 2 the manufacturer-area
    // objects, and 1 all others.
    lists[mandatory ? 0 : manufacturer ? 2 : 1].push_back(index);
  }
  const char *listNames[3] = {"MandatoryObjects", "OptionalObjects", "ManufacturerObjects"};
  for (int l = 0; l < 3; ++l) {
    t += std::string("\n[") + listNames[l] + "]\n";
    line("SupportedObjects", std::to_string(lists[l].size()));
    for (std::size_t i = 0; i < lists[l].size(); ++i)
      line(std::to_string(i + 1), hex(4, lists[l][i]));
  }

  auto entryKeys = [&](const Described &d) {
    line("DataType", hex(4, dataTypeOf(d.index, d.sub, *d.entry)));
    line("AccessType", accessOf(d.entry->access));
    line("DefaultValue", d.defaultValue);
    line("PDOMapping", d.entry->mappable == Mappable::kNo ? "0" : "1");
  };
  for (const auto &[index, entries] : objects) {
    // The section name is the index in hex without "0x", for example "1018".
    const std::string section = hex(4, index).substr(2);
    t += "\n[" + section + "]\n";
    line("ParameterName", objectName(index));
    // A lone sub-index 0 is written as a plain variable, with its keys in the object's own
    // section.
    if (entries.size() == 1 && entries.front().sub == 0) {
      line("ObjectType", hex(1, canopen::kObjectVar));
      entryKeys(entries.front());
      continue;
    }
    // An index from the profile area up is an array, and a lower index is a record. SubNumber
    // counts sub-index 0 as well.
    line("ObjectType", hex(1, index >= canopen::kProfileAreaFirst ? canopen::kObjectArray
                                                                  : canopen::kObjectRecord));
    line("SubNumber", std::to_string(entries.size()));
    for (const Described &d : entries) {
      char sub[8];
      // The sub-index is written in unpadded hex, so sub 10 of 0x6000 gets section "[6000subA]".
      std::snprintf(sub, sizeof sub, "%X", d.sub);
      t += "\n[" + section + "sub" + sub + "]\n";
      line("ParameterName", subName(index, d.sub));
      line("ObjectType", hex(1, canopen::kObjectVar));
      entryKeys(d);
    }
  }
  return t;
}

}  // namespace hvx::devices
