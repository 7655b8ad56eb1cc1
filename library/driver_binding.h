// Lazy binding of the board driver libTERNOX.so and typed calls into it.
#ifndef HVX_LIBRARY_DRIVER_BINDING_H
#define HVX_LIBRARY_DRIVER_BINDING_H

#include <cstdint>

#include "TERNOX.h"

namespace hvx::driver {

// Loads libTERNOX.so (found already loaded, beside libHALVEX.so through
// RUNPATH $ORIGIN or by its directory, or on the library path) and looks up
// all 63 names in
// binding order. Returns 0 once bound; HALVEX_ERR_NO_DRIVER when the library
// or a name is missing, in which case the next call starts again at the load.
// After success it never looks a name up again. The module is never closed.
// Called only from the board-level exports, on the application's thread; the
// first call comes from one thread.
int32_t ensureBound();

bool isBound();

// Typed calls of the twelve functions the library uses. Only valid once
// bound (every caller has checked a board flag or bound itself first).
int32_t totalBoards();
int32_t boardSwitchNo(uint32_t index, uint8_t *switchNo);
int32_t boardInf(uint32_t board, uint32_t *v1, uint32_t *v2, uint32_t *v3, uint32_t *v4,
                 uint32_t *v5, uint32_t *v6);
int32_t activeBoard(uint32_t board);
int32_t init(uint32_t board);
int32_t closeBoard(uint32_t board);
int32_t status(uint32_t board, uint8_t *status);
int32_t installUserIsr(uint32_t board, TERNOX_ISR handler);
int32_t sendCmd(uint32_t board, const uint8_t *frame, uint32_t length);
int32_t receiveCmd(uint32_t board, uint8_t *buffer, uint16_t *length);
int32_t dpramReadByte(uint32_t board, uint32_t offset, uint8_t *value);
int32_t dpramReadMultiByte(uint32_t board, uint32_t offset, uint8_t *dest, uint32_t count);

// Number of name look-ups made so far, and a return to the unbound state
// (tests only).
uint64_t lookupCount();
void resetBinding();

}  // namespace hvx::driver

#endif
