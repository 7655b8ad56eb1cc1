// Text from outside (configuration files, environment variables, socket
// input) made safe to print on a terminal or show in a dialog.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hvx::config {

// Valid UTF-8 text passes unchanged; control characters (C0, DEL and C1,
// NUL included) and bytes that are not valid UTF-8 become \xNN escapes. The
// result holds at most `maxBytes` bytes of text, followed by "..." when the
// input was cut. Applying it twice changes nothing more than the cut.
std::string printable(std::string_view text, std::size_t maxBytes = 200);

}  // namespace hvx::config
