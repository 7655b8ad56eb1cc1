/*
 * HALVEX.h - public interface of libHALVEX.so, the CANopen master library.
 *
 * A flat C interface of 42 functions. Every function but five returns a
 * result code (HALVEX_OK on success); outputs go through caller-owned
 * buffers whose sizes are given below. The library keeps no pointer after a
 * call returns and allocates nothing for the caller.
 *
 * Board numbers are the boards' switch numbers 0..15, except for
 * HALVEX_TotalBoard and HALVEX_GetBoardSwitchNo, which count boards in
 * enumeration order. The per-board tables are indexed with the low 8 bits;
 * a number whose low byte is above 15 is refused (see docs/result-codes.md).
 *
 * Threads: every function runs on the caller's thread and blocks it while it
 * waits for the board. Only one command exchange per board may run at a time,
 * so callers serialise their calls per board. HALVEX_ReadPDOCount,
 * HALVEX_ReadPDOMessage, HALVEX_ReadEMCYCount and HALVEX_ReadEMCY may run
 * alongside an exchange; each board's buffers are read from one thread at a
 * time. The library takes no lock; the interrupt handler it installs runs on
 * the driver's thread and fills the buffers without waiting.
 */
#ifndef HALVEX_H
#define HALVEX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Result codes ------------------------------------------------------
 * These numbers never change. Any value not listed here is passed through
 * unchanged: a nonzero result of a driver function or the status byte of a
 * firmware reply. */
#define HALVEX_OK 0
#define HALVEX_ERR_NO_DRIVER 1            /* driver library missing or incomplete */
#define HALVEX_ERR_BOARD_NOT_ACTIVE 2     /* no successful HALVEX_ActiveBoard */
#define HALVEX_ERR_MASTER_START 102       /* firmware refused the master start */
#define HALVEX_ERR_SDO_EMPTY_WRITE 103    /* SDO download of zero bytes */
#define HALVEX_ERR_NODE_ZERO 109          /* node 0 given to HALVEX_COBIDInfo */
#define HALVEX_ERR_TIMEOUT 121            /* no acceptable reply within the poll limit */
#define HALVEX_ERR_IO 127                 /* I/O channel 0, or the slave aborted the I/O SDO */
#define HALVEX_ERR_NO_PDO_MESSAGE 147     /* no received PDO message buffered */
#define HALVEX_ERR_NO_EMCY_MESSAGE 148    /* no EMCY message buffered */
#define HALVEX_ERR_SEND 150               /* the driver refused the command frame */
#define HALVEX_ERR_BOARD_INIT 160         /* the driver's board initialisation answered 27 */
#define HALVEX_ERR_MASTER_NOT_STARTED 162 /* master not started, or handler refused */
#define HALVEX_ERR_SHUTDOWN_SEND 163      /* the driver refused the master stop command */
#define HALVEX_ERR_COBID_ABORT 165        /* the slave aborted a SYNC or EMCY COB-ID change */
#define HALVEX_ERR_EVENT_TIMER_ABORT 167  /* the slave aborted a step of the event-timer change */
#define HALVEX_ERR_BAD_BOARD 170       /* board number's low byte above 15 (board-level exports) */
#define HALVEX_ERR_NOT_IMPLEMENTED 171 /* reserved: export not available in a build */
#define HALVEX_ERR_BAD_REPLY 172       /* reply or record does not fit its layout */
#define HALVEX_ERR_TOO_LONG 173        /* request longer than the command can carry */

/* One line describing a result code of the table above, or NULL for a code
 * that is passed through (a driver result or a firmware status byte). An
 * inline helper, not an export. */
static inline const char *HALVEX_ResultText(int32_t code) {
  switch (code) {
    case HALVEX_OK:
      return "success";
    case HALVEX_ERR_NO_DRIVER:
      return "driver library libTERNOX.so missing or incomplete";
    case HALVEX_ERR_BOARD_NOT_ACTIVE:
      return "board not active";
    case HALVEX_ERR_MASTER_START:
      return "firmware refused the master start";
    case HALVEX_ERR_SDO_EMPTY_WRITE:
      return "SDO download of zero bytes";
    case HALVEX_ERR_NODE_ZERO:
      return "node 0 given";
    case HALVEX_ERR_TIMEOUT:
      return "no reply within the poll limit";
    case HALVEX_ERR_IO:
      return "I/O channel 0, or the slave aborted the I/O transfer";
    case HALVEX_ERR_NO_PDO_MESSAGE:
      return "no received PDO message buffered";
    case HALVEX_ERR_NO_EMCY_MESSAGE:
      return "no EMCY message buffered";
    case HALVEX_ERR_SEND:
      return "driver refused the command frame";
    case HALVEX_ERR_BOARD_INIT:
      return "board initialisation failed";
    case HALVEX_ERR_MASTER_NOT_STARTED:
      return "master not started, or handler refused";
    case HALVEX_ERR_SHUTDOWN_SEND:
      return "driver refused the master stop command";
    case HALVEX_ERR_COBID_ABORT:
      return "slave aborted the COB-ID change";
    case HALVEX_ERR_EVENT_TIMER_ABORT:
      return "slave aborted the event-timer change";
    case HALVEX_ERR_BAD_BOARD:
      return "board number above 15";
    case HALVEX_ERR_NOT_IMPLEMENTED:
      return "not implemented in this build";
    case HALVEX_ERR_BAD_REPLY:
      return "reply does not fit its layout";
    case HALVEX_ERR_TOO_LONG:
      return "request longer than the command can carry";
    default:
      return 0;
  }
}

/* ---- Buffer sizes (part of the contract) ------------------------------- */
#define HALVEX_MAX_BOARDS 16
#define HALVEX_MAX_REPLY 1024       /* longest command reply; SDO reply buffers hold this */
#define HALVEX_MAX_SDO_DOWNLOAD 994 /* data bytes of one SDO download */
#define HALVEX_PDO_DATA 8           /* data bytes of a received or sent PDO */
#define HALVEX_MAX_COBIDS 252       /* each COB-ID array of HALVEX_COBIDInfo */
#define HALVEX_MAX_MAPPING 12       /* mapping values of HALVEX_PDOMappingInfo */
#define HALVEX_MAX_MAPPING_DATA 48  /* data bytes of HALVEX_PDOMappingInfo */
#define HALVEX_MAX_SYNC_ENTRIES 8   /* entries of HALVEX_GetSYNCingID */
#define HALVEX_NODE_LIST_SIZE 16    /* bytes of HALVEX_GetNodeList */

/* ---- Exports ----------------------------------------------------------- */
float HALVEX_GetVersion(void);
int32_t HALVEX_TotalBoard(void);
int32_t HALVEX_GetBoardSwitchNo(uint32_t index, uint8_t *switchNo);
int32_t HALVEX_GetBoardInf(uint32_t board, uint32_t *v1, uint32_t *v2, uint32_t *v3, uint32_t *v4,
                           uint32_t *v5, uint32_t *v6);
int32_t HALVEX_ActiveBoard(uint32_t board);
int32_t HALVEX_CloseBoard(uint32_t board);
int32_t HALVEX_BoardIsActive(uint32_t board);
int32_t HALVEX_GetCANStatus(uint32_t board, uint8_t *status);
int32_t HALVEX_InitMaster(uint32_t board, uint8_t baudCode);
int32_t HALVEX_ShutdownMaster(uint32_t board);
int32_t HALVEX_AddNode(uint32_t board, uint8_t node);
int32_t HALVEX_RemoveNode(uint32_t board, uint8_t node);
int32_t HALVEX_NMTChangeState(uint32_t board, uint8_t node, uint8_t command);
int32_t HALVEX_NMTGetState(uint32_t board, uint8_t node, uint8_t *state);
int32_t HALVEX_NMTGuarding(uint32_t board, uint8_t node, uint16_t guardTime,
                           uint8_t lifeTimeFactor);
int32_t HALVEX_SendSYNC(uint32_t board, uint16_t cobId, uint32_t period);
int32_t HALVEX_ChangeSYNCID(uint32_t board, uint8_t node, uint32_t cobId);
int32_t HALVEX_ChangeEMCYID(uint32_t board, uint8_t node, uint32_t cobId);
int32_t HALVEX_ReadEMCYCount(uint32_t board);
int32_t HALVEX_ReadEMCY(uint32_t board, uint8_t *node, uint16_t *cobId, uint8_t *data,
                        uint16_t *year, uint16_t *month, uint16_t *dayOfWeek, uint16_t *day,
                        uint16_t *hour, uint16_t *minute, uint16_t *second, uint16_t *milliseconds);
int32_t HALVEX_SDOAbortTransmit(uint32_t board, uint8_t node, uint16_t index, uint8_t subIndex);
int32_t HALVEX_SDOReadData(uint32_t board, uint8_t node, uint16_t index, uint8_t subIndex,
                           uint16_t *replyLength, uint8_t *reply);
int32_t HALVEX_SDOWriteData(uint32_t board, uint8_t node, uint16_t index, uint8_t subIndex,
                            uint16_t length, const uint8_t *data, uint16_t *replyLength,
                            uint8_t *reply);
int32_t HALVEX_DynamicPDO(uint32_t board, uint8_t node, uint16_t cobId, uint8_t direction,
                          uint8_t entry, const uint32_t *mapping);
int32_t HALVEX_InstallPDO(uint32_t board, uint8_t node, uint16_t cobId, uint16_t commParamIndex);
int32_t HALVEX_RemovePDO(uint32_t board, uint8_t node, uint16_t cobId, uint8_t direction,
                         uint8_t entry);
int32_t HALVEX_PDOTxType(uint32_t board, uint8_t node, uint16_t cobId, uint8_t txType);
int32_t HALVEX_SetEventTimer(uint32_t board, uint8_t node, uint16_t cobId, uint16_t eventTime);
int32_t HALVEX_ChangePDOCobID(uint32_t board, uint8_t node, uint16_t oldCobId, uint16_t newCobId);
int32_t HALVEX_PDORemote(uint32_t board, uint16_t cobId, uint8_t *length, uint8_t *data,
                         uint32_t *timeHigh, uint32_t *timeLow);
int32_t HALVEX_PDOWrite(uint32_t board, uint16_t cobId, uint8_t mode, uint8_t length,
                        const uint8_t *data);
int32_t HALVEX_ReadPDOCount(uint32_t board);
int32_t HALVEX_ReadPDOMessage(uint32_t board, uint16_t *cobId, uint8_t *length, uint8_t *data,
                              uint32_t *timeHigh, uint32_t *timeLow);
int32_t HALVEX_WriteDO(uint32_t board, uint8_t node, uint8_t channel, uint8_t value);
int32_t HALVEX_WriteAO(uint32_t board, uint8_t node, uint8_t channel, uint16_t value);
int32_t HALVEX_ReadDI(uint32_t board, uint8_t node, uint8_t channel, uint8_t *value);
int32_t HALVEX_ReadAI(uint32_t board, uint8_t node, uint8_t channel, uint16_t *value);
int32_t HALVEX_COBIDInfo(uint32_t board, uint8_t node, uint16_t *syncCobId, uint16_t *emcyCobId,
                         uint8_t *rxCount, uint16_t *rxCobIds, uint8_t *txCount,
                         uint16_t *txCobIds);
int32_t HALVEX_PDOMappingInfo(uint32_t board, uint16_t cobId, uint8_t *firstByte,
                              uint8_t *pdoNumber, uint8_t *entryCount, uint8_t *dataLength,
                              uint8_t *data, uint32_t *mapping);
int32_t HALVEX_GetFirmwareVersion(uint32_t board, uint16_t *version);
int32_t HALVEX_GetNodeList(uint32_t board, uint8_t *list);
int32_t HALVEX_GetSYNCingID(uint32_t board, uint8_t *count, uint16_t *cobIds, uint32_t *periods);

/* ---- Ordinals ----------------------------------------------------------
 * ELF has no ordinals; the numbers are kept here because applications on
 * other platforms bind by them. HALVEX_EXPORTS(X) expands X(ordinal, name)
 * for all 42 exports in ordinal order. */
#define HALVEX_EXPORTS(X)          \
  X(1, HALVEX_GetVersion)          \
  X(2, HALVEX_TotalBoard)          \
  X(3, HALVEX_GetBoardSwitchNo)    \
  X(4, HALVEX_GetBoardInf)         \
  X(5, HALVEX_ActiveBoard)         \
  X(6, HALVEX_CloseBoard)          \
  X(7, HALVEX_BoardIsActive)       \
  X(8, HALVEX_GetCANStatus)        \
  X(9, HALVEX_InitMaster)          \
  X(10, HALVEX_ShutdownMaster)     \
  X(11, HALVEX_AddNode)            \
  X(12, HALVEX_RemoveNode)         \
  X(13, HALVEX_NMTChangeState)     \
  X(14, HALVEX_NMTGetState)        \
  X(15, HALVEX_NMTGuarding)        \
  X(16, HALVEX_SendSYNC)           \
  X(17, HALVEX_ChangeSYNCID)       \
  X(18, HALVEX_ChangeEMCYID)       \
  X(19, HALVEX_ReadEMCYCount)      \
  X(20, HALVEX_ReadEMCY)           \
  X(21, HALVEX_SDOAbortTransmit)   \
  X(22, HALVEX_SDOReadData)        \
  X(23, HALVEX_SDOWriteData)       \
  X(24, HALVEX_DynamicPDO)         \
  X(25, HALVEX_InstallPDO)         \
  X(26, HALVEX_RemovePDO)          \
  X(27, HALVEX_PDOTxType)          \
  X(28, HALVEX_SetEventTimer)      \
  X(29, HALVEX_ChangePDOCobID)     \
  X(30, HALVEX_PDORemote)          \
  X(31, HALVEX_PDOWrite)           \
  X(32, HALVEX_ReadPDOCount)       \
  X(33, HALVEX_ReadPDOMessage)     \
  X(34, HALVEX_WriteDO)            \
  X(35, HALVEX_WriteAO)            \
  X(36, HALVEX_ReadDI)             \
  X(37, HALVEX_ReadAI)             \
  X(38, HALVEX_COBIDInfo)          \
  X(39, HALVEX_PDOMappingInfo)     \
  X(40, HALVEX_GetFirmwareVersion) \
  X(41, HALVEX_GetNodeList)        \
  X(42, HALVEX_GetSYNCingID)

#define HALVEX_ORDINAL_ENUM_ENTRY(ordinal, name) name##_Ordinal = ordinal,
enum HALVEX_Ordinal { HALVEX_EXPORTS(HALVEX_ORDINAL_ENUM_ENTRY) HALVEX_EXPORT_COUNT = 42 };
#undef HALVEX_ORDINAL_ENUM_ENTRY

#ifdef __cplusplus
}
#endif

#endif /* HALVEX_H */
