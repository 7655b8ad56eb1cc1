/*
 * Answers questions about a parsed device description: the short name and read/write sense of each
 * access type, and lookups of objects and entries by index and sub-index, which give nullptr when
 * absent.
 */
#include "eds/device_description.h"

namespace hvx::eds {

const char *accessName(AccessType access) {
  switch (access) {
    case AccessType::ReadOnly:
      return "ro";
    case AccessType::WriteOnly:
      return "wo";
    case AccessType::ReadWrite:
      return "rw";
    case AccessType::ReadWriteInput:
      return "rwr";
    case AccessType::ReadWriteOutput:
      return "rww";
    case AccessType::Const:
      // Const falls through to the shared return below, which also answers any value outside the
      // enumerators.
      break;
  }
  return "const";
}

bool readable(AccessType access) {
  return access != AccessType::WriteOnly;
}

bool writable(AccessType access) {
  // ReadOnly and Const are the only types refused, so WriteOnly, rwr and rww all count as
  // writable.
  return access != AccessType::ReadOnly && access != AccessType::Const;
}

const Object *DeviceDescription::object(std::uint16_t index) const {
  auto it = objects.find(index);
  return it == objects.end() ? nullptr : &it->second;
}

const Entry *DeviceDescription::entry(std::uint16_t index, std::uint8_t subIndex) const {
  const Object *o = object(index);
  if (o == nullptr) return nullptr;
  auto it = o->entries.find(subIndex);
  return it == o->entries.end() ? nullptr : &it->second;
}

std::vector<std::pair<std::uint16_t, std::uint8_t>> DeviceDescription::addresses() const {
  std::vector<std::pair<std::uint16_t, std::uint8_t>> all;
  for (const auto &[index, o] : objects) {
    for (const auto &[sub, e] : o.entries)
      all.emplace_back(index, sub);
  }
  return all;
}

}  // namespace hvx::eds
