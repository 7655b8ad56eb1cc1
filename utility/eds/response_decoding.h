// SDO responses in words: a value decoded by the data type a device
// description gives its object, an abort code with its meaning, a confirmed
// download. The response is the library's reply as it came: the 8-byte
// expedited or abort response, or a segmented upload's value bytes.
#ifndef HVX_UTILITY_EDS_RESPONSE_DECODING_H
#define HVX_UTILITY_EDS_RESPONSE_DECODING_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "eds/data_types.h"
#include "eds/device_description.h"

namespace hvx::eds {

// The value in words, e.g. "1000 (0x03E8)", "\"HVX Mixed I/O\"", "TRUE",
// "1.25"; "" when the bytes are too few for the type.
std::string formatValue(const DataTypeInfo &type, const std::uint8_t *bytes, std::size_t size);

// "UNSIGNED16 1000 (0x03E8)", "abort 0x06020000: Object does not exist in
// the object dictionary", "written", or "" when there is nothing to say
// (no description of the entry, an unexpected reply). Aborts and confirmed
// downloads need no description.
std::string describeResponse(const DeviceDescription *description, std::uint16_t index,
                             std::uint8_t subIndex, bool write, const std::uint8_t *bytes,
                             std::size_t size);

}  // namespace hvx::eds

#endif
