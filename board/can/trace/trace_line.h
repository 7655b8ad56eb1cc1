// One line of a bus trace in the candump log format of Linux can-utils:
//   (1702650000.123456) can0 181#0A0B0C0D
// time in seconds with six decimals, the interface name, the identifier in
// hex (3 digits standard, 8 extended), '#', the data bytes in upper-case hex
// without spaces, or 'R' and the length code for a remote frame ("701#R",
// "181#R2").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "can/can_frame.h"

namespace hvx::can {

// Appends the line of `frame`, seen at `wallMicros` (microseconds since the
// Unix epoch, not negative), with its newline.
void appendTraceLine(std::string &out, const CanFrame &frame, std::int64_t wallMicros,
                     std::string_view interfaceName);

}  // namespace hvx::can
