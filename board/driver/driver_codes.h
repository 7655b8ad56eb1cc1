// Results of the driver functions themselves (not firmware replies). They
// start at 200, clear of the master library's result codes and of the
// firmware's status bytes; TERNOX_Init may also answer 23 or 27 when the
// configuration asks it to.
#pragma once

#include <cstdint>

namespace hvx::driver {

enum DriverResult : std::int32_t {
  kDriverOk = 0,
  kNotSupported = 200,    // the function has no meaning on a software board
  kNoSuchBoard = 201,     // no board with this switch number / enumeration index
  kBoardNotOpen = 202,    // TERNOX_ActiveBoard was not called (or the board was closed)
  kBadArgument = 203,     // null pointer, port other than 1, offset outside the memory
  kNoReplyPending = 204,  // TERNOX_ReceiveCmd: no reply waiting
  kFrameTooLong = 205,    // TERNOX_SendCmd: frame empty or longer than 1024 bytes
  kNotInitialised = 206,  // TERNOX_SendCmd before TERNOX_Init
};

}  // namespace hvx::driver
