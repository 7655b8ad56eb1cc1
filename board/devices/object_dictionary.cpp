/*
 * Keeps entries in an ordered map whose key is the index shifted left by eight with the sub-index
 * in the low byte. This keeps all sub-indices of an object adjacent and lets index ranges become
 * key ranges. Write checks and hooks sit in a second map keyed by index alone, and each applies to
 * every sub-index of its object. A client write runs checkDownload, then the check, then the
 * store, then the hook. get and set skip all of these and read or write up to four little-endian
 * bytes.
 */
#include "devices/object_dictionary.h"

#include "canopen/abort_codes.h"

namespace hvx::devices {

std::uint32_t littleEndian(const std::vector<std::uint8_t> &bytes) {
  std::uint32_t value = 0;
  // Bytes after the fourth are ignored, and an empty vector yields 0.
  for (std::size_t i = 0; i < bytes.size() && i < 4; ++i) {
    value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
  }
  return value;
}

void ObjectDictionary::define(std::uint16_t index, std::uint8_t subIndex, Access access,
                              std::uint8_t size, std::uint32_t initial, Mappable mappable) {
  OdEntry e;
  e.access = access;
  e.size = size;
  e.mappable = mappable;
  // The bytes are zero-filled, so a size above four keeps zeros beyond the initial value, and a
  // size of 0 leaves an empty value.
  e.value.resize(size);
  for (std::uint8_t i = 0; i < size && i < 4; ++i)
    e.value[i] = (initial >> (8 * i)) & 0xFF;
  // Defining an existing index and sub-index replaces the whole entry, value included.
  entries_[key(index, subIndex)] = std::move(e);
}

void ObjectDictionary::defineString(std::uint16_t index, std::uint8_t subIndex, Access access,
                                    const std::string &text) {
  OdEntry e;
  e.access = access;
  // size stays 0, which checkDownload treats as a string of up to kMaxStringLength bytes.
  e.value.assign(text.begin(), text.end());
  entries_[key(index, subIndex)] = std::move(e);
}

void ObjectDictionary::setCheck(std::uint16_t index, WriteCheck check) {
  callbacks_[index].check = std::move(check);
}

void ObjectDictionary::setHook(std::uint16_t index, WriteHook hook) {
  callbacks_[index].hook = std::move(hook);
}

void ObjectDictionary::erase(std::uint16_t first, std::uint16_t last) {
  // The keys from (first, 0) through (last, 0xFF) cover every sub-index of every index in the
  // span, with both ends included.
  entries_.erase(entries_.lower_bound(key(first, 0)), entries_.upper_bound(key(last, 0xFF)));
  callbacks_.erase(callbacks_.lower_bound(first), callbacks_.upper_bound(last));
}

bool ObjectDictionary::hasObject(std::uint16_t index) const {
  // lower_bound at sub-index 0 finds the smallest key at or after the index, and the shift
  // confirms that the key still belongs to that index.
  auto it = entries_.lower_bound(key(index, 0));
  return it != entries_.end() && (it->first >> 8) == index;
}

void ObjectDictionary::forEach(
    const std::function<void(std::uint16_t, std::uint8_t, const OdEntry &)> &visit) const {
  for (const auto &[k, e] : entries_)
    visit(static_cast<std::uint16_t>(k >> 8), static_cast<std::uint8_t>(k & 0xFF), e);
}

const OdEntry *ObjectDictionary::entry(std::uint16_t index, std::uint8_t subIndex) const {
  auto it = entries_.find(key(index, subIndex));
  return it == entries_.end() ? nullptr : &it->second;
}

OdEntry *ObjectDictionary::find(std::uint16_t index, std::uint8_t subIndex) {
  auto it = entries_.find(key(index, subIndex));
  return it == entries_.end() ? nullptr : &it->second;
}

std::uint32_t ObjectDictionary::read(std::uint16_t index, std::uint8_t subIndex,
                                     std::vector<std::uint8_t> &value) const {
  const OdEntry *e = entry(index, subIndex);
  if (e == nullptr)
    return hasObject(index) ? canopen::sdo_abort::kNoSubIndex : canopen::sdo_abort::kNoObject;
  if (e->access == Access::kWriteOnly) return canopen::sdo_abort::kWriteOnly;
  value = e->value;
  return 0;
}

std::uint32_t ObjectDictionary::checkDownload(std::uint16_t index, std::uint8_t subIndex,
                                              std::optional<std::size_t> length) const {
  const OdEntry *e = entry(index, subIndex);
  if (e == nullptr)
    return hasObject(index) ? canopen::sdo_abort::kNoSubIndex : canopen::sdo_abort::kNoObject;
  if (e->access == Access::kReadOnly) return canopen::sdo_abort::kReadOnly;
  // With the length still unknown, only existence and access are checked.
  if (!length) return 0;
  // A 2-byte numeric entry accepts exactly 2 bytes (3 is too high, 1 too low), while a string
  // accepts 0..255 bytes.
  const std::size_t room = e->size == 0 ? kMaxStringLength : e->size;
  if (*length > room) return canopen::sdo_abort::kLengthTooHigh;
  if (e->size != 0 && *length < e->size) return canopen::sdo_abort::kLengthTooLow;
  return 0;
}

std::uint32_t ObjectDictionary::write(std::uint16_t index, std::uint8_t subIndex,
                                      const std::vector<std::uint8_t> &value) {
  if (std::uint32_t code = checkDownload(index, subIndex, value.size())) return code;
  auto cb = callbacks_.find(index);
  if (cb != callbacks_.end() && cb->second.check) {
    // The check sees only the first four bytes packed little-endian, which for a string means its
    // first characters.
    const std::uint32_t numeric = littleEndian(value);
    if (std::uint32_t code = cb->second.check(subIndex, numeric)) return code;
  }
  // The downloaded vector replaces the stored bytes as a whole, so a string's length follows the
  // download.
  find(index, subIndex)->value = value;
  // The hook may redefine objects, so it is looked up again.
  cb = callbacks_.find(index);
  if (cb != callbacks_.end() && cb->second.hook) {
    // The hook is copied before it is called, so it stays alive even if it replaces or erases its
    // own callbacks entry.
    WriteHook hook = cb->second.hook;
    hook(subIndex);
  }
  return 0;
}

std::uint32_t ObjectDictionary::get(std::uint16_t index, std::uint8_t subIndex) const {
  const OdEntry *e = entry(index, subIndex);
  // A missing entry reads 0, the same as a stored zero.
  return e == nullptr ? 0 : littleEndian(e->value);
}

void ObjectDictionary::set(std::uint16_t index, std::uint8_t subIndex, std::uint32_t value) {
  OdEntry *e = find(index, subIndex);
  if (e == nullptr) return;
  // Only the bytes already present are overwritten: setting 0x1234 on a 1-byte entry stores 0x34,
  // and a string keeps its length.
  for (std::size_t i = 0; i < e->value.size() && i < 4; ++i)
    e->value[i] = (value >> (8 * i)) & 0xFF;
}

}  // namespace hvx::devices
