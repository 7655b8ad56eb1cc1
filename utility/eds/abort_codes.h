// The meaning of an SDO abort code as the CANopen communication profile
// defines it.
#ifndef HVX_UTILITY_EDS_ABORT_CODES_H
#define HVX_UTILITY_EDS_ABORT_CODES_H

#include <cstdint>

namespace hvx::eds {

// nullptr for a code the profile does not define.
const char *abortMeaning(std::uint32_t code);

}  // namespace hvx::eds

#endif
