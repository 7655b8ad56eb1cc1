/*
 * TERNOX.h - the board driver interface, libTERNOX.so.
 *
 * The master library loads the driver with dlopen("libTERNOX.so") and binds
 * all 63 names of TERNOX_DRIVER_FUNCTIONS in that order; it calls the twelve
 * declared below. The second argument named "port" is always 1.
 */
#ifndef TERNOX_H
#define TERNOX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The handler gets the board number and one of the TERNOX_MSG_* values, which names the dual-port
   area that has new data. */
typedef void (*TERNOX_ISR)(uint32_t board, uint32_t messageType);

/* extern "C" keeps each symbol name the same as the function name, which is what binding by the
   names in TERNOX_DRIVER_FUNCTIONS needs. */
int32_t TERNOX_TotalHALVEXBoard(void);
int32_t TERNOX_GetHALVEXBoardSwitchNo(uint32_t index, uint8_t *switchNo);
int32_t TERNOX_GetBoardInf(uint32_t board, uint32_t *v1, uint32_t *v2, uint32_t *v3, uint32_t *v4,
                           uint32_t *v5, uint32_t *v6);
int32_t TERNOX_ActiveBoard(uint32_t board);
/* Among its results, TERNOX_INIT_TIMEOUT and TERNOX_INIT_FAILED are the two the master library
   tells apart. */
int32_t TERNOX_Init(uint32_t board, uint32_t port);
int32_t TERNOX_CloseBoard(uint32_t board);
int32_t TERNOX_Status(uint32_t board, uint32_t port, uint8_t *status);
/* RemoveUserISR is not among the twelve the library calls, so an installed handler stays in place
   for as long as the library runs. */
int32_t TERNOX_InstallUserISR(uint32_t board, TERNOX_ISR handler);
/* The frame goes to the board firmware as a command; the firmware answers with either a one-byte
   status or a longer reply. */
int32_t TERNOX_SendCmd(uint32_t board, uint32_t port, const uint8_t *frame, uint32_t length);
int32_t TERNOX_ReceiveCmd(uint32_t board, uint32_t port, uint8_t *buffer, uint16_t *length);
/* These two are the only dual-port readers among the twelve called functions, so every area
   defined below is read through them. */
int32_t TERNOX_DPRAMReadByte(uint32_t board, uint32_t port, uint32_t offset, uint8_t *value);
int32_t TERNOX_DPRAMReadMultiByte(uint32_t board, uint32_t port, uint32_t offset, uint8_t *dest,
                                  uint32_t count);

/*
 * The other driver functions. On the software board they do what has a
 * meaning there or return TERNOX_ERR_NOT_SUPPORTED (docs/firmware-status-codes.md).
 * Those marked "..." are the raw CAN layer and the firmware loader of a
 * plug-in board; they accept any arguments and are not supported.
 */
int32_t TERNOX_GetDllVersion(void); /* 0x0100: version 1.00 */
int32_t TERNOX_TotalBoard(void);    /* boards of every kind */
int32_t TERNOX_TotalTERNOXBoard(void);
int32_t TERNOX_TotalPELDARBoard(void);
int32_t TERNOX_GetTERNOXBoardSwitchNo(uint32_t index, uint8_t *switchNo);
int32_t TERNOX_GetPELDARBoardSwitchNo(uint32_t index, uint8_t *switchNo);
int32_t TERNOX_GetCardPortNum(uint32_t board, uint8_t *ports);
int32_t TERNOX_BoardIsActive(uint32_t board); /* 1 open, 0 not */
int32_t TERNOX_AdjustDateTime(uint32_t board);
int32_t TERNOX_Reset(uint32_t board, uint32_t port);
int32_t TERNOX_HardwareReset(uint32_t board);
/* The variadic declaration fixes only the board argument, so a binding that passes any further
   arguments still matches. */
int32_t TERNOX_Check186Mode(uint32_t board, ...);
int32_t TERNOX_AddCyclicTxMsg(uint32_t board, ...);
int32_t TERNOX_DeleteCyclicTxMsg(uint32_t board, ...);
int32_t TERNOX_EnableCyclicTxMsg(uint32_t board, ...);
int32_t TERNOX_DisableCyclicTxMsg(uint32_t board, ...);
int32_t TERNOX_OutputByte(uint32_t board, ...);
int32_t TERNOX_InputByte(uint32_t board, ...);
int32_t TERNOX_IsTxTimeout(uint32_t board, ...);
int32_t TERNOX_SetSystemMsg(uint32_t board, ...);
int32_t TERNOX_ClearSoftBuffer(uint32_t board, ...);
int32_t TERNOX_ClearBufferStatus(uint32_t board, ...);
int32_t TERNOX_ClearDataOverrun(uint32_t board, ...);
int32_t TERNOX_Config(uint32_t board, ...);
int32_t TERNOX_ConfigWithoutStruct(uint32_t board, ...);
int32_t TERNOX_RxMsgCount(uint32_t board, ...);
int32_t TERNOX_ReceiveMsg(uint32_t board, ...);
int32_t TERNOX_ReceiveWithoutStruct(uint32_t board, ...);
int32_t TERNOX_SendMsg(uint32_t board, ...);
int32_t TERNOX_SendWithoutStruct(uint32_t board, ...);
int32_t TERNOX_SJA1000Config(uint32_t board, ...);
int32_t TERNOX_EnableSJA1000(uint32_t board, ...);
int32_t TERNOX_DisableSJA1000(uint32_t board, ...);
int32_t TERNOX_DPRAMInttToTERNOX(uint32_t board, ...);
/* Writes and memset on the dual-port memory are driver functions only; the master library reads
   that memory but never writes it. */
int32_t TERNOX_DPRAMWriteByte(uint32_t board, uint32_t port, uint32_t offset, uint8_t value);
int32_t TERNOX_DPRAMWriteWord(uint32_t board, uint32_t port, uint32_t offset, uint16_t value);
int32_t TERNOX_DPRAMWriteDword(uint32_t board, uint32_t port, uint32_t offset, uint32_t value);
int32_t TERNOX_DPRAMWriteMultiByte(uint32_t board, uint32_t port, uint32_t offset,
                                   const uint8_t *src, uint32_t count);
int32_t TERNOX_DPRAMReadWord(uint32_t board, uint32_t port, uint32_t offset, uint16_t *value);
int32_t TERNOX_DPRAMReadDword(uint32_t board, uint32_t port, uint32_t offset, uint32_t *value);
int32_t TERNOX_DPRAMMemset(uint32_t board, uint32_t port, uint32_t offset, uint8_t value,
                           uint32_t count);
int32_t TERNOX_RemoveUserISR(uint32_t board);
int32_t TERNOX_Load_Init(uint32_t board, ...);
int32_t TERNOX_Load_GetFirmwareInfo(uint32_t board, ...);
int32_t TERNOX_Load_DeleteFirmware(uint32_t board, ...);
int32_t TERNOX_Load_RunProgram(uint32_t board, ...);
int32_t TERNOX_Load_Reset(uint32_t board, ...);
int32_t TERNOX_Load_IntoDownloadMode(uint32_t board, ...);
int32_t TERNOX_Load_CalculatedCRC(uint32_t board, ...);
int32_t TERNOX_Load_DownloadInfo(uint32_t board, ...);
int32_t TERNOX_Load_DownloadData(uint32_t board, ...);

/* Results of the driver itself (firmware status bytes are 30..69). */
#define TERNOX_ERR_NOT_SUPPORTED 200
/* These results start at 200, well above the firmware status bytes, so a caller can tell a driver
   failure from a firmware status by its value alone. */
#define TERNOX_ERR_NO_SUCH_BOARD 201
#define TERNOX_ERR_BOARD_NOT_OPEN 202
#define TERNOX_ERR_BAD_ARGUMENT 203
#define TERNOX_ERR_NO_REPLY 204
#define TERNOX_ERR_FRAME_LENGTH 205
#define TERNOX_ERR_NOT_INITIALISED 206

/* Dual-port memory areas read by the master library's interrupt handler. */
#define TERNOX_DPRAM_SIZE 0x2000
/* Block 1 holds 100 records of 19 bytes, 1900 bytes ending at 0x076C; its count field at 0x0770
   lies just past them. */
#define TERNOX_DPRAM_PDO_BLOCK1 0x0000
#define TERNOX_DPRAM_PDO_BLOCK1_COUNT 0x0770
/* Block 2 starts at 0x07D0, so its 1900 bytes end at 0x0F3C, just before its count field at
   0x0F40. */
#define TERNOX_DPRAM_PDO_BLOCK2 0x07D0
#define TERNOX_DPRAM_PDO_BLOCK2_COUNT 0x0F40
#define TERNOX_DPRAM_REMOTE_REPLY 0x0F8C
/* Between 0x1B40 and TERNOX_DPRAM_SIZE there are 1216 bytes, room for 110 whole records of 11
   bytes. */
#define TERNOX_DPRAM_EMCY 0x1B40
#define TERNOX_PDO_RECORD_SIZE 19
#define TERNOX_PDO_BLOCK_RECORDS 100
#define TERNOX_EMCY_RECORD_SIZE 11

/* Message types handed to the installed handler. */
#define TERNOX_MSG_EMCY 1
/* Each message type matches one area above: 1 the EMCY area, 2 and 3 the two PDO blocks, 4 the
   remote reply. */
#define TERNOX_MSG_PDO_BLOCK1 2
#define TERNOX_MSG_PDO_BLOCK2 3
#define TERNOX_MSG_REMOTE_REPLY 4

/* Results of TERNOX_Init that the master library tells apart. */
#define TERNOX_INIT_TIMEOUT 23
/* Both values lie below the firmware range and the driver range, so they cannot be confused with
   either. */
#define TERNOX_INIT_FAILED 27

/* All 63 driver functions, in the order the master library binds them. */
#define TERNOX_DRIVER_FUNCTIONS(X) \
  X(TERNOX_GetDllVersion)          \
  X(TERNOX_GetBoardInf)            \
  X(TERNOX_TotalBoard)             \
  X(TERNOX_TotalTERNOXBoard)       \
  X(TERNOX_TotalPELDARBoard)       \
  X(TERNOX_TotalHALVEXBoard)       \
  X(TERNOX_GetTERNOXBoardSwitchNo) \
  X(TERNOX_GetPELDARBoardSwitchNo) \
  X(TERNOX_GetHALVEXBoardSwitchNo) \
  X(TERNOX_GetCardPortNum)         \
  X(TERNOX_ActiveBoard)            \
  X(TERNOX_CloseBoard)             \
  X(TERNOX_BoardIsActive)          \
  X(TERNOX_AdjustDateTime)         \
  X(TERNOX_Reset)                  \
  X(TERNOX_Init)                   \
  X(TERNOX_HardwareReset)          \
  X(TERNOX_Check186Mode)           \
  X(TERNOX_Status)                 \
  X(TERNOX_AddCyclicTxMsg)         \
  X(TERNOX_DeleteCyclicTxMsg)      \
  X(TERNOX_EnableCyclicTxMsg)      \
  X(TERNOX_DisableCyclicTxMsg)     \
  X(TERNOX_OutputByte)             \
  X(TERNOX_InputByte)              \
  X(TERNOX_IsTxTimeout)            \
  X(TERNOX_SetSystemMsg)           \
  X(TERNOX_ClearSoftBuffer)        \
  X(TERNOX_ClearBufferStatus)      \
  X(TERNOX_ClearDataOverrun)       \
  X(TERNOX_Config)                 \
  X(TERNOX_ConfigWithoutStruct)    \
  X(TERNOX_RxMsgCount)             \
  X(TERNOX_ReceiveMsg)             \
  X(TERNOX_ReceiveWithoutStruct)   \
  X(TERNOX_SendMsg)                \
  X(TERNOX_SendWithoutStruct)      \
  X(TERNOX_SJA1000Config)          \
  X(TERNOX_EnableSJA1000)          \
  X(TERNOX_DisableSJA1000)         \
  X(TERNOX_DPRAMInttToTERNOX)      \
  X(TERNOX_DPRAMWriteByte)         \
  X(TERNOX_DPRAMWriteWord)         \
  X(TERNOX_DPRAMWriteDword)        \
  X(TERNOX_DPRAMWriteMultiByte)    \
  X(TERNOX_DPRAMReadByte)          \
  X(TERNOX_DPRAMReadWord)          \
  X(TERNOX_DPRAMReadDword)         \
  X(TERNOX_DPRAMReadMultiByte)     \
  X(TERNOX_DPRAMMemset)            \
  X(TERNOX_ReceiveCmd)             \
  X(TERNOX_SendCmd)                \
  X(TERNOX_InstallUserISR)         \
  X(TERNOX_RemoveUserISR)          \
  X(TERNOX_Load_Init)              \
  X(TERNOX_Load_GetFirmwareInfo)   \
  X(TERNOX_Load_DeleteFirmware)    \
  X(TERNOX_Load_RunProgram)        \
  X(TERNOX_Load_Reset)             \
  X(TERNOX_Load_IntoDownloadMode)  \
  X(TERNOX_Load_CalculatedCRC)     \
  X(TERNOX_Load_DownloadInfo)      \
  X(TERNOX_Load_DownloadData)

/* This count must equal the entries of the X list; a function added to the list needs both its
   declaration and a higher count. */
#define TERNOX_DRIVER_FUNCTION_COUNT 63

#ifdef __cplusplus
}
#endif

#endif /* TERNOX_H */
