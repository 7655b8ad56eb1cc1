// A device's object dictionary: entries addressed by index and sub-index,
// with access rights, sizes, PDO mappability and per-object write checks.
//
// Thread contract: owned by one device; used on its bus thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hvx::devices {

enum class Access : std::uint8_t { kReadOnly, kWriteOnly, kReadWrite };

// Which kind of PDO an entry may be mapped into.
enum class Mappable : std::uint8_t { kNo, kTransmit, kReceive };

struct OdEntry {
  Access access = Access::kReadOnly;
  std::uint8_t size = 0;  // bytes of a numeric value; 0: a string of any length
  Mappable mappable = Mappable::kNo;
  std::vector<std::uint8_t> value;
};

// Value of up to four little-endian bytes.
std::uint32_t littleEndian(const std::vector<std::uint8_t> &bytes);

class ObjectDictionary {
 public:
  // Inspects a download that passed the access and length checks; returns an
  // abort code, or 0 to let it be stored.
  using WriteCheck = std::function<std::uint32_t(std::uint8_t subIndex, std::uint32_t value)>;
  // Told after a download was stored.
  using WriteHook = std::function<void(std::uint8_t subIndex)>;

  // Longest string a download may store.
  static constexpr std::size_t kMaxStringLength = 255;

  void define(std::uint16_t index, std::uint8_t subIndex, Access access, std::uint8_t size,
              std::uint32_t initial, Mappable mappable = Mappable::kNo);
  void defineString(std::uint16_t index, std::uint8_t subIndex, Access access,
                    const std::string &text);
  void setCheck(std::uint16_t index, WriteCheck check);
  void setHook(std::uint16_t index, WriteHook hook);
  // Removes the objects first..last with their checks and hooks.
  void erase(std::uint16_t first, std::uint16_t last);

  bool hasObject(std::uint16_t index) const;
  // Every entry in index, sub-index order.
  void forEach(const std::function<void(std::uint16_t index, std::uint8_t subIndex,
                                        const OdEntry &)> &visit) const;
  const OdEntry *entry(std::uint16_t index, std::uint8_t subIndex) const;

  // Client access with the CiA 301 checks; both return an abort code, 0 on success.
  std::uint32_t read(std::uint16_t index, std::uint8_t subIndex,
                     std::vector<std::uint8_t> &value) const;
  std::uint32_t write(std::uint16_t index, std::uint8_t subIndex,
                      const std::vector<std::uint8_t> &value);
  // The checks a download can pass before its data has arrived: existence,
  // access and, when known, the length.
  std::uint32_t checkDownload(std::uint16_t index, std::uint8_t subIndex,
                              std::optional<std::size_t> length) const;

  // Device-side access, without checks or hooks. A missing entry reads 0 and
  // is not created by a store.
  std::uint32_t get(std::uint16_t index, std::uint8_t subIndex) const;
  void set(std::uint16_t index, std::uint8_t subIndex, std::uint32_t value);

 private:
  static std::uint32_t key(std::uint16_t index, std::uint8_t subIndex) {
    return static_cast<std::uint32_t>(index) << 8 | subIndex;
  }
  OdEntry *find(std::uint16_t index, std::uint8_t subIndex);

  struct Callbacks {
    WriteCheck check;
    WriteHook hook;
  };
  std::map<std::uint32_t, OdEntry> entries_;
  std::map<std::uint16_t, Callbacks> callbacks_;
};

}  // namespace hvx::devices
