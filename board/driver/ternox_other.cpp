// The driver functions the master library binds but does not call. Those
// with a meaning on a software board work; the raw CAN layer and the
// firmware loader of a plug-in board answer TERNOX_ERR_NOT_SUPPORTED.
#include <cstdarg>

#include "TERNOX.h"
#include "driver/driver.h"
#include "driver/driver_codes.h"

using hvx::driver::Driver;
using hvx::driver::SoftwareBoard;
namespace code = hvx::driver;

namespace {

// Works like the command channel's check but without the open test, so memory access and reset
// work on any known board on port 1.
std::int32_t dpramBoard(std::uint32_t board, std::uint32_t port, SoftwareBoard *&out) {
  out = Driver::instance().bySwitchNo(board);
  if (out == nullptr) return code::kNoSuchBoard;
  if (port != 1) return code::kBadArgument;
  return code::kDriverOk;
}

// Splits value into bytes, lowest first, then does one bounded write: a uint16_t 0x1234 becomes
// 0x34, 0x12. Either the whole value is written or none of it, because writeDpramHost refuses a
// range that runs past the end.
template <typename T>
std::int32_t writeLe(std::uint32_t board, std::uint32_t port, std::uint32_t offset, T value) {
  SoftwareBoard *b = nullptr;
  if (std::int32_t r = dpramBoard(board, port, b)) return r;
  std::uint8_t bytes[sizeof(T)];
  for (std::size_t i = 0; i < sizeof(T); ++i)
    bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return b->writeDpramHost(offset, bytes, sizeof(T));
}

// Reads sizeof(T) bytes in one locked copy and joins them lowest first: bytes 0x78, 0x56, 0x34,
// 0x12 give the uint32_t 0x12345678. On any failure *value is left untouched.
template <typename T>
std::int32_t readLe(std::uint32_t board, std::uint32_t port, std::uint32_t offset, T *value) {
  SoftwareBoard *b = nullptr;
  if (std::int32_t r = dpramBoard(board, port, b)) return r;
  if (value == nullptr) return code::kBadArgument;
  std::uint8_t bytes[sizeof(T)];
  if (std::int32_t r = b->readDpram(offset, bytes, sizeof(T))) return r;
  T v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i)
    v = static_cast<T>(v | (T{bytes[i]} << (8 * i)));
  *value = v;
  return code::kDriverOk;
}

}  // namespace

// Defines a C function that takes a board number and any further arguments, ignores all of them
// and answers kNotSupported.
#define HVX_NOT_SUPPORTED(name) \
  int32_t name(uint32_t, ...) { \
    return code::kNotSupported; \
  }

extern "C" {

int32_t TERNOX_GetDllVersion(void) {
  // A fixed value, the same for every board.
  return 0x0100;
}

int32_t TERNOX_TotalBoard(void) {
  // Same count as TERNOX_TotalHALVEXBoard.
  return static_cast<int32_t>(Driver::instance().count());
}

// Every software board is of the kind the master library asks for; there are
// none of the other two kinds.
int32_t TERNOX_TotalTERNOXBoard(void) {
  return 0;
}
int32_t TERNOX_TotalPELDARBoard(void) {
  return 0;
}
// With no boards of this kind, every index is unknown; the same holds for the next function.
int32_t TERNOX_GetTERNOXBoardSwitchNo(uint32_t, uint8_t *) {
  return code::kNoSuchBoard;
}
int32_t TERNOX_GetPELDARBoardSwitchNo(uint32_t, uint8_t *) {
  return code::kNoSuchBoard;
}

int32_t TERNOX_GetCardPortNum(uint32_t board, uint8_t *ports) {
  // Each software board has only port 1, the port that every other entry point requires.
  if (Driver::instance().bySwitchNo(board) == nullptr) return code::kNoSuchBoard;
  if (ports == nullptr) return code::kBadArgument;
  *ports = 1;
  return code::kDriverOk;
}

int32_t TERNOX_BoardIsActive(uint32_t board) {
  SoftwareBoard *b = Driver::instance().bySwitchNo(board);
  // Answers 1 or 0 rather than a result code; an unknown board counts as not active.
  return b != nullptr && b->isOpen() ? 1 : 0;
}

// The software board's clock is the PC's own: there is nothing to adjust.
int32_t TERNOX_AdjustDateTime(uint32_t board) {
  // Only the board lookup can fail here.
  return Driver::instance().bySwitchNo(board) == nullptr ? code::kNoSuchBoard : code::kDriverOk;
}

// Both resets restart the firmware: the master stops and forgets its nodes.
int32_t TERNOX_Reset(uint32_t board, uint32_t port) {
  SoftwareBoard *b = nullptr;
  // Port 1 is required, but the board need not be opened. The reset is posted to the board's loop,
  // and this call returns kDriverOk without waiting for it.
  if (std::int32_t r = dpramBoard(board, port, b)) return r;
  b->resetFirmware();
  return code::kDriverOk;
}

int32_t TERNOX_HardwareReset(uint32_t board) {
  // Fixes the port at 1, so only an unknown board can make it fail.
  return TERNOX_Reset(board, 1);
}

// Raw CAN, cyclic transmission, port I/O and controller setup functions: each answers
// kNotSupported whatever its arguments.
HVX_NOT_SUPPORTED(TERNOX_Check186Mode)
HVX_NOT_SUPPORTED(TERNOX_AddCyclicTxMsg)
HVX_NOT_SUPPORTED(TERNOX_DeleteCyclicTxMsg)
HVX_NOT_SUPPORTED(TERNOX_EnableCyclicTxMsg)
HVX_NOT_SUPPORTED(TERNOX_DisableCyclicTxMsg)
HVX_NOT_SUPPORTED(TERNOX_OutputByte)
HVX_NOT_SUPPORTED(TERNOX_InputByte)
HVX_NOT_SUPPORTED(TERNOX_IsTxTimeout)
HVX_NOT_SUPPORTED(TERNOX_SetSystemMsg)
HVX_NOT_SUPPORTED(TERNOX_ClearSoftBuffer)
HVX_NOT_SUPPORTED(TERNOX_ClearBufferStatus)
HVX_NOT_SUPPORTED(TERNOX_ClearDataOverrun)
HVX_NOT_SUPPORTED(TERNOX_Config)
HVX_NOT_SUPPORTED(TERNOX_ConfigWithoutStruct)
HVX_NOT_SUPPORTED(TERNOX_RxMsgCount)
HVX_NOT_SUPPORTED(TERNOX_ReceiveMsg)
HVX_NOT_SUPPORTED(TERNOX_ReceiveWithoutStruct)
HVX_NOT_SUPPORTED(TERNOX_SendMsg)
HVX_NOT_SUPPORTED(TERNOX_SendWithoutStruct)
HVX_NOT_SUPPORTED(TERNOX_SJA1000Config)
HVX_NOT_SUPPORTED(TERNOX_EnableSJA1000)
HVX_NOT_SUPPORTED(TERNOX_DisableSJA1000)
HVX_NOT_SUPPORTED(TERNOX_DPRAMInttToTERNOX)

int32_t TERNOX_DPRAMWriteByte(uint32_t board, uint32_t port, uint32_t offset, uint8_t value) {
  // The argument's type picks the width: one, two or four bytes here and in the next two
  // functions.
  return writeLe(board, port, offset, value);
}
int32_t TERNOX_DPRAMWriteWord(uint32_t board, uint32_t port, uint32_t offset, uint16_t value) {
  return writeLe(board, port, offset, value);
}
int32_t TERNOX_DPRAMWriteDword(uint32_t board, uint32_t port, uint32_t offset, uint32_t value) {
  return writeLe(board, port, offset, value);
}
int32_t TERNOX_DPRAMWriteMultiByte(uint32_t board, uint32_t port, uint32_t offset,
                                   const uint8_t *src, uint32_t count) {
  SoftwareBoard *b = nullptr;
  if (std::int32_t r = dpramBoard(board, port, b)) return r;
  // A null src, or a range past the memory's end, answers kBadArgument from writeDpramHost.
  return b->writeDpramHost(offset, src, count);
}
int32_t TERNOX_DPRAMReadWord(uint32_t board, uint32_t port, uint32_t offset, uint16_t *value) {
  // Two- and four-byte reads go through readLe, which checks the pointer before any memory is
  // read.
  return readLe(board, port, offset, value);
}
int32_t TERNOX_DPRAMReadDword(uint32_t board, uint32_t port, uint32_t offset, uint32_t *value) {
  return readLe(board, port, offset, value);
}
int32_t TERNOX_DPRAMMemset(uint32_t board, uint32_t port, uint32_t offset, uint8_t value,
                           uint32_t count) {
  SoftwareBoard *b = nullptr;
  if (std::int32_t r = dpramBoard(board, port, b)) return r;
  // fillDpram takes no pointer, so only the range can be refused.
  return b->fillDpram(offset, value, count);
}

int32_t TERNOX_RemoveUserISR(uint32_t board) {
  SoftwareBoard *b = Driver::instance().bySwitchNo(board);
  if (b == nullptr) return code::kNoSuchBoard;
  // Clearing the handler leaves the interrupt thread running. Messages signalled afterwards are
  // released to the firmware without any call into the host.
  b->installHandler(nullptr);
  return code::kDriverOk;
}

// The firmware loader functions of a plug-in board: each answers kNotSupported.
HVX_NOT_SUPPORTED(TERNOX_Load_Init)
HVX_NOT_SUPPORTED(TERNOX_Load_GetFirmwareInfo)
HVX_NOT_SUPPORTED(TERNOX_Load_DeleteFirmware)
HVX_NOT_SUPPORTED(TERNOX_Load_RunProgram)
HVX_NOT_SUPPORTED(TERNOX_Load_Reset)
HVX_NOT_SUPPORTED(TERNOX_Load_IntoDownloadMode)
HVX_NOT_SUPPORTED(TERNOX_Load_CalculatedCRC)
HVX_NOT_SUPPORTED(TERNOX_Load_DownloadInfo)
HVX_NOT_SUPPORTED(TERNOX_Load_DownloadData)

}  // extern "C"
