// Reads a device description (EDS, or a DCF, which adds the configured
// values) strictly: anything malformed is refused with one message naming
// the line, and no input can make the reader crash, hang or grow without
// bound (lines, sections and entries are limited).
#ifndef HVX_UTILITY_EDS_EDS_READER_H
#define HVX_UTILITY_EDS_EDS_READER_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "eds/device_description.h"

namespace hvx::eds {

inline constexpr std::size_t kMaxLineLength = 4096;
inline constexpr std::size_t kMaxFileSize = 4u << 20;
inline constexpr std::size_t kMaxSections = 70000;
inline constexpr std::size_t kMaxKeys = 300000;  // key=value lines in all
inline constexpr std::size_t kMaxEntries = 100000;

struct ReadOptions {
  // The node $NODEID stands for; without it a DCF's [DeviceComissioning]
  // NodeID is taken, else node-dependent defaults stay unresolved.
  std::optional<std::uint8_t> nodeId;
};

struct ReadResult {
  bool ok = false;
  DeviceDescription description;
  std::string error;  // "line 12: ..." when the fault has a line
};

ReadResult readEds(std::string_view text, const ReadOptions &options = {});
// Refuses a file larger than kMaxFileSize before reading it.
ReadResult readEdsFile(const std::string &path, const ReadOptions &options = {});

}  // namespace hvx::eds

#endif
