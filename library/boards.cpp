// Board enumeration, opening and closing, and the two version queries.
// All run on the application's thread.
#include "HALVEX.h"
#include "board_state.h"
#include "driver_binding.h"
#include "exchange.h"

using namespace hvx;

float HALVEX_GetVersion(void) {
  return 1.01f;
}

int32_t HALVEX_TotalBoard(void) {
  // Without a driver the library still reports one board, so that callers
  // go on to HALVEX_GetBoardSwitchNo and learn the failure there.
  if (driver::ensureBound() != HALVEX_OK) return 1;
  return driver::totalBoards();
}

int32_t HALVEX_GetBoardSwitchNo(uint32_t index, uint8_t *switchNo) {
  if (const int32_t rc = driver::ensureBound()) return rc;
  uint8_t value = 0;
  const int32_t rc = driver::boardSwitchNo(index, &value);
  if (rc == 0) *switchNo = value;
  return rc;
}

int32_t HALVEX_GetBoardInf(uint32_t board, uint32_t *v1, uint32_t *v2, uint32_t *v3, uint32_t *v4,
                           uint32_t *v5, uint32_t *v6) {
  if (const int32_t rc = driver::ensureBound()) return rc;
  if (!hasBoardRow(board)) return HALVEX_ERR_BAD_BOARD;
  uint32_t values[6] = {};
  const int32_t rc = driver::boardInf(board, &values[0], &values[1], &values[2], &values[3],
                                      &values[4], &values[5]);
  if (rc == 0) {
    *v1 = values[0];
    *v2 = values[1];
    *v3 = values[2];
    *v4 = values[3];
    *v5 = values[4];
    *v6 = values[5];
  }
  return rc;
}

int32_t HALVEX_ActiveBoard(uint32_t board) {
  if (const int32_t rc = driver::ensureBound()) return rc;
  if (!hasBoardRow(board)) return HALVEX_ERR_BAD_BOARD;
  if (const int32_t rc = driver::activeBoard(board)) return rc;
  // A failed initialisation leaves the board unmarked; the driver's open is
  // not undone.
  switch (const int32_t rc = driver::init(board)) {
    case 0:
      setBoardActive(board, true);
      return HALVEX_OK;
    case TERNOX_INIT_FAILED:
      return HALVEX_ERR_BOARD_INIT;
    case TERNOX_INIT_TIMEOUT:
      return HALVEX_ERR_TIMEOUT;
    default:
      return rc;
  }
}

int32_t HALVEX_CloseBoard(uint32_t board) {
  if (const int32_t rc = driver::ensureBound()) return rc;
  if (!hasBoardRow(board)) return HALVEX_ERR_BAD_BOARD;
  const int32_t rc = driver::closeBoard(board);
  // MasterStarted keeps its value: applications stop the master first.
  if (rc == 0) setBoardActive(board, false);
  return rc;
}

int32_t HALVEX_BoardIsActive(uint32_t board) {
  return boardActive(board) ? 1 : 0;
}

int32_t HALVEX_GetFirmwareVersion(uint32_t board, uint16_t *version) {
  if (const int32_t rc = requireMasterStarted(board)) return rc;
  ExchangeRules rules = rulesOf(ReplyRule::Exact, kPolls100k);
  rules.exactLength = commands::kVersionReplySize;
  ReplyBuffer reply;
  uint16_t length = 0;
  if (const int32_t rc = exchangeCommand(board, Frame(commands::FirmwareVersionRequest{}), rules,
                                         reply, &length)) {
    return rc;
  }
  const std::optional<uint16_t> value = commands::decodeVersion(reply, length);
  if (!value) return HALVEX_ERR_BAD_REPLY;
  *version = *value;
  return HALVEX_OK;
}
