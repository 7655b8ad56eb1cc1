// The mapping of a PDO as the slave holds it (sub 0 count, then the
// entries), for the PDO procedures that learn a PDO they just installed.
#include <algorithm>
#include <memory>

#include "canopen/objects.h"
#include "canopen/pdo.h"
#include "core/byte_order.h"
#include "firmware/master_firmware.h"

namespace hvx::firmware {

// Reads sub 0 for the entry count, then hands off to readMappingFrom. An abort on the count read
// reports kOk with an empty mapping, while an abort on a later entry reports kSlaveAborted. The
// count is capped at kMaxMappingCount. An empty answer counts as 0 entries, which completes at
// once with an empty list.
void MasterFirmware::readMapping(std::uint8_t node, std::uint16_t mappingIndex, MappingDone done) {
  sdoUpload(node, mappingIndex, ::hvx::canopen::kSubCount, [=, this](const SdoResult &r) {
    if (r.outcome == SdoResult::Outcome::kAborted) return done(kOk, {});
    if (r.outcome != SdoResult::Outcome::kDone) return done(statusOf(r), {});
    std::uint8_t count =
        r.data.empty() ? 0
                       : std::min<std::uint8_t>(r.data[0], ::hvx::canopen::pdo::kMaxMappingCount);
    readMappingFrom(node, mappingIndex, 1, count, std::make_shared<std::vector<std::uint32_t>>(),
                    done);
  });
}

// Reads subs 1..count one SDO at a time, each answer starting the next read. The shared vector
// keeps the entries across the callbacks. For example, with count 2 it reads sub 1 and sub 2, then
// sub 3 > 2 delivers both entries.
void MasterFirmware::readMappingFrom(std::uint8_t node, std::uint16_t mappingIndex,
                                     std::uint8_t sub, std::uint8_t count,
                                     std::shared_ptr<std::vector<std::uint32_t>> mapping,
                                     MappingDone done) {
  if (sub > count) return done(kOk, std::move(*mapping));
  sdoUpload(node, mappingIndex, sub, [=, this](const SdoResult &r) {
    if (r.outcome != SdoResult::Outcome::kDone) {
      return done(
          r.outcome == SdoResult::Outcome::kAborted ? std::uint8_t{kSlaveAborted} : statusOf(r),
          {});
    }
    mapping->push_back(bytes::leValue(r.data));
    readMappingFrom(node, mappingIndex, static_cast<std::uint8_t>(sub + 1), count, mapping, done);
  });
}

}  // namespace hvx::firmware
