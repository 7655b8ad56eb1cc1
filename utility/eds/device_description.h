// What a device description (EDS or DCF file) says about a device: its
// identity and the entries of its object dictionary.
#ifndef HVX_UTILITY_EDS_DEVICE_DESCRIPTION_H
#define HVX_UTILITY_EDS_DEVICE_DESCRIPTION_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "canopen/data_types.h"

namespace hvx::eds {

enum class ObjectCode : std::uint8_t {
  Null = canopen::kObjectNull,
  Domain = canopen::kObjectDomain,
  DefType = canopen::kObjectDefType,
  DefStruct = canopen::kObjectDefStruct,
  Var = canopen::kObjectVar,
  Array = canopen::kObjectArray,
  Record = canopen::kObjectRecord,
};

enum class AccessType : std::uint8_t {
  ReadOnly,
  WriteOnly,
  ReadWrite,
  ReadWriteInput,
  ReadWriteOutput,
  Const
};

// "ro", "wo", "rw", "rwr", "rww", "const".
const char *accessName(AccessType access);
bool readable(AccessType access);
bool writable(AccessType access);

// One addressable entry: a VAR or DOMAIN object (sub-index 0) or a
// sub-object of an ARRAY or RECORD.
struct Entry {
  std::string name;
  std::uint16_t dataType = 0;
  AccessType access = AccessType::ReadOnly;
  bool pdoMapping = false;
  // DefaultValue as written, and its number with $NODEID applied when the
  // type is numeric and the node id is known.
  std::string defaultValue;
  std::optional<std::uint64_t> defaultNumber;
  std::optional<std::string> parameterValue;  // DCF: the configured value
};

struct Object {
  std::string name;
  ObjectCode objectType = ObjectCode::Var;
  std::map<std::uint8_t, Entry> entries;  // by sub-index
  unsigned compactSubObj = 0;             // 0: the sub-objects have their own sections
  std::vector<std::uint16_t> objectLinks;
};

struct DeviceDescription {
  // [FileInfo] and [DeviceInfo] as written (keys in their spelling).
  std::map<std::string, std::string> fileInfo;
  std::map<std::string, std::string> deviceInfo;
  std::optional<std::uint32_t> vendorNumber;
  std::optional<std::uint32_t> productNumber;
  std::optional<std::uint32_t> revisionNumber;
  std::string vendorName;
  std::string productName;
  std::optional<std::uint8_t> nodeId;  // the node id $NODEID stood for, if known
  std::map<std::uint16_t, Object> objects;

  const Object *object(std::uint16_t index) const;
  // A VAR or DOMAIN object answers at sub-index 0.
  const Entry *entry(std::uint16_t index, std::uint8_t subIndex) const;
  // Every entry's address in index, sub-index order.
  std::vector<std::pair<std::uint16_t, std::uint8_t>> addresses() const;
};

}  // namespace hvx::eds

#endif
