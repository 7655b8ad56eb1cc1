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

typedef void (*TERNOX_ISR)(uint32_t board, uint32_t messageType);

int32_t TERNOX_TotalHALVEXBoard(void);
int32_t TERNOX_GetHALVEXBoardSwitchNo(uint32_t index, uint8_t *switchNo);
int32_t TERNOX_GetBoardInf(uint32_t board, uint32_t *v1, uint32_t *v2, uint32_t *v3, uint32_t *v4,
                           uint32_t *v5, uint32_t *v6);
int32_t TERNOX_ActiveBoard(uint32_t board);
int32_t TERNOX_Init(uint32_t board, uint32_t port);
int32_t TERNOX_CloseBoard(uint32_t board);
int32_t TERNOX_Status(uint32_t board, uint32_t port, uint8_t *status);
int32_t TERNOX_InstallUserISR(uint32_t board, TERNOX_ISR handler);
int32_t TERNOX_SendCmd(uint32_t board, uint32_t port, const uint8_t *frame, uint32_t length);
int32_t TERNOX_ReceiveCmd(uint32_t board, uint32_t port, uint8_t *buffer, uint16_t *length);
int32_t TERNOX_DPRAMReadByte(uint32_t board, uint32_t port, uint32_t offset, uint8_t *value);
int32_t TERNOX_DPRAMReadMultiByte(uint32_t board, uint32_t port, uint32_t offset, uint8_t *dest,
                                  uint32_t count);

/* Dual-port memory areas read by the master library's interrupt handler. */
#define TERNOX_DPRAM_SIZE 0x2000
#define TERNOX_DPRAM_PDO_BLOCK1 0x0000
#define TERNOX_DPRAM_PDO_BLOCK1_COUNT 0x0770
#define TERNOX_DPRAM_PDO_BLOCK2 0x07D0
#define TERNOX_DPRAM_PDO_BLOCK2_COUNT 0x0F40
#define TERNOX_DPRAM_REMOTE_REPLY 0x0F8C
#define TERNOX_DPRAM_EMCY 0x1B40
#define TERNOX_PDO_RECORD_SIZE 19
#define TERNOX_PDO_BLOCK_RECORDS 100
#define TERNOX_EMCY_RECORD_SIZE 11

/* Message types handed to the installed handler. */
#define TERNOX_MSG_EMCY 1
#define TERNOX_MSG_PDO_BLOCK1 2
#define TERNOX_MSG_PDO_BLOCK2 3
#define TERNOX_MSG_REMOTE_REPLY 4

/* Results of TERNOX_Init that the master library tells apart. */
#define TERNOX_INIT_TIMEOUT 23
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

#define TERNOX_DRIVER_FUNCTION_COUNT 63

#ifdef __cplusplus
}
#endif

#endif /* TERNOX_H */
