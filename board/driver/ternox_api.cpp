// The driver's C entry points: the twelve the master library calls.
#include "TERNOX.h"
#include "driver/driver.h"
#include "driver/driver_codes.h"

using hvx::driver::Driver;
using hvx::driver::SoftwareBoard;
namespace code = hvx::driver;

namespace {

// The board for a call that needs it opened (and, for the command channel, initialised).
std::int32_t openBoard(std::uint32_t board, std::uint32_t port, SoftwareBoard *&out) {
  // The checks run in this order: an unknown board answers kNoSuchBoard before a bad port is
  // looked at, and a bad port answers before kBoardNotOpen. out is set even when a later check
  // fails. Whether the board is initialised is left to the caller.
  out = Driver::instance().bySwitchNo(board);
  if (out == nullptr) return code::kNoSuchBoard;
  if (port != 1) return code::kBadArgument;
  if (!out->isOpen()) return code::kBoardNotOpen;
  return code::kDriverOk;
}

}  // namespace

extern "C" {

int32_t TERNOX_TotalHALVEXBoard(void) {
  // The count is also the range of valid indices for TERNOX_GetHALVEXBoardSwitchNo.
  return static_cast<int32_t>(Driver::instance().count());
}

int32_t TERNOX_GetHALVEXBoardSwitchNo(uint32_t index, uint8_t *switchNo) {
  // An index past the last board answers kNoSuchBoard even when switchNo is null, because the
  // board is looked up first.
  SoftwareBoard *b = Driver::instance().byIndex(index);
  if (b == nullptr) return code::kNoSuchBoard;
  if (switchNo == nullptr) return code::kBadArgument;
  *switchNo = b->switchNo();
  return code::kDriverOk;
}

// v1 switch number, v2 CAN ports (1), v3 firmware version, v4 dual-port
// memory size, v5 port kind (0 virtual bus, 1 SocketCAN), v6 bit timing
// (0 real, 1 instant).
int32_t TERNOX_GetBoardInf(uint32_t board, uint32_t *v1, uint32_t *v2, uint32_t *v3, uint32_t *v4,
                           uint32_t *v5, uint32_t *v6) {
  // Needs no opened board. All six pointers must be non-null, or nothing is written.
  SoftwareBoard *b = Driver::instance().bySwitchNo(board);
  if (b == nullptr) return code::kNoSuchBoard;
  if (!v1 || !v2 || !v3 || !v4 || !v5 || !v6) return code::kBadArgument;
  const auto &config = b->network().config();
  *v1 = b->switchNo();
  *v2 = 1;
  *v3 = hvx::firmware::MasterFirmware::kVersion;
  *v4 = TERNOX_DPRAM_SIZE;
  *v5 = config.port == hvx::config::PortKind::kVirtual ? 0 : 1;
  *v6 = config.timing == hvx::config::BitTiming::kReal ? 0 : 1;
  return code::kDriverOk;
}

int32_t TERNOX_ActiveBoard(uint32_t board) {
  SoftwareBoard *b = Driver::instance().bySwitchNo(board);
  if (b == nullptr) return code::kNoSuchBoard;
  // Opening has no other effect and may be repeated; it sets the flag that openBoard tests.
  b->open();
  return code::kDriverOk;
}

int32_t TERNOX_Init(uint32_t board, uint32_t port) {
  SoftwareBoard *b = nullptr;
  // Needs the board opened and port 1. The configuration may make init answer its own nonzero
  // code.
  if (std::int32_t r = openBoard(board, port, b)) return r;
  return b->init();
}

int32_t TERNOX_CloseBoard(uint32_t board) {
  SoftwareBoard *b = Driver::instance().bySwitchNo(board);
  if (b == nullptr) return code::kNoSuchBoard;
  // Closing clears only the open flag, so a board that was initialised is still initialised when
  // it is opened again.
  b->close();
  return code::kDriverOk;
}

int32_t TERNOX_Status(uint32_t board, uint32_t port, uint8_t *status) {
  SoftwareBoard *b = Driver::instance().bySwitchNo(board);
  if (b == nullptr) return code::kNoSuchBoard;
  // Reading the CAN status needs no opened board; the port state is read on the board's loop.
  if (port != 1 || status == nullptr) return code::kBadArgument;
  *status = b->canStatus();
  return code::kDriverOk;
}

int32_t TERNOX_InstallUserISR(uint32_t board, TERNOX_ISR handler) {
  SoftwareBoard *b = Driver::instance().bySwitchNo(board);
  if (b == nullptr) return code::kNoSuchBoard;
  // A null handler is refused here; a handler is removed only through TERNOX_RemoveUserISR.
  if (handler == nullptr) return code::kBadArgument;
  b->installHandler(handler);
  return code::kDriverOk;
}

int32_t TERNOX_SendCmd(uint32_t board, uint32_t port, const uint8_t *frame, uint32_t length) {
  SoftwareBoard *b = nullptr;
  if (std::int32_t r = openBoard(board, port, b)) return r;
  // Unlike the other command-channel calls, sending also requires a successful TERNOX_Init.
  if (!b->initialised()) return code::kNotInitialised;
  return b->sendCommand(frame, length);
}

int32_t TERNOX_ReceiveCmd(uint32_t board, uint32_t port, uint8_t *buffer, uint16_t *length) {
  SoftwareBoard *b = nullptr;
  if (std::int32_t r = openBoard(board, port, b)) return r;
  // Receiving needs an opened board but not TERNOX_Init. With no command sent, it answers
  // kNoReplyPending at once.
  return b->receiveReply(buffer, length);
}

int32_t TERNOX_DPRAMReadByte(uint32_t board, uint32_t port, uint32_t offset, uint8_t *value) {
  SoftwareBoard *b = Driver::instance().bySwitchNo(board);
  if (b == nullptr) return code::kNoSuchBoard;
  // Memory reads need no opened board. A null value, or an offset at or past the memory's end,
  // answers kBadArgument from readDpram.
  if (port != 1) return code::kBadArgument;
  return b->readDpram(offset, value, 1);
}

int32_t TERNOX_DPRAMReadMultiByte(uint32_t board, uint32_t port, uint32_t offset, uint8_t *dest,
                                  uint32_t count) {
  SoftwareBoard *b = Driver::instance().bySwitchNo(board);
  if (b == nullptr) return code::kNoSuchBoard;
  if (port != 1) return code::kBadArgument;
  return b->readDpram(offset, dest, count);
}

}  // extern "C"
