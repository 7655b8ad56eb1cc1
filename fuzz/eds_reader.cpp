// Fuzz target: the device description reader. Any bytes are read or refused
// with a message, and what is read keeps the reader's promises: sub-indices
// up to 0xFE, a bounded number of entries, every data type known.
#include <cstdint>
#include <string_view>

#include "eds/data_types.h"
#include "eds/eds_reader.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  // The first byte, when odd, gives a node id for $NODEID.
  hvx::eds::ReadOptions options;
  if (size > 0 && (data[0] & 1)) options.nodeId = static_cast<std::uint8_t>(1 + data[0] % 127);
  const hvx::eds::ReadResult r = hvx::eds::readEds(text, options);
  if (!r.ok) {
    check(!r.error.empty());
    return 0;
  }
  std::size_t entries = 0;
  for (const auto &[index, object] : r.description.objects) {
    for (const auto &[sub, entry] : object.entries) {
      ++entries;
      check(sub <= 0xFE);
      check(hvx::eds::basicType(entry.dataType) != nullptr ||
            r.description.object(entry.dataType) != nullptr);
    }
  }
  check(entries <= hvx::eds::kMaxEntries);
  return 0;
}
