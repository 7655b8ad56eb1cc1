// Fuzz target: the library's decoding of firmware replies. The fake driver
// answers every command frame with replies taken from the input (any length
// up to the 1024 bytes a reply buffer holds, any claimed length, a remote
// reply record now and then), and the input picks which exports run with
// which arguments, all 42 of them. Output buffers are heap blocks of exactly
// the documented sizes, so a write past one is caught. What the library
// reports must fit those sizes.
#include <cstdint>
#include <vector>

#include "HALVEX.h"
#include "fake_driver.h"
#include "fuzz_input.h"
#include "library_session.h"

namespace {

using hvx::fuzz::kBoard;
using Bytes = std::vector<uint8_t>;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The firmware as the input plays it: up to three replies per command frame.
std::vector<fake::Reply> repliesFrom(hvx::fuzz::Input &in) {
  // Past the end of the input the firmware says "done", so that the last
  // exchange ends at once instead of polling to its limit.
  if (in.remaining_bytes() == 0) return {{{0x00}}};
  std::vector<fake::Reply> replies(in.ConsumeIntegralInRange<size_t>(0, 3));
  for (auto &r : replies) {
    r.bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, HALVEX_MAX_REPLY));
    r.afterPolls = in.ConsumeIntegralInRange<uint64_t>(0, 3);
    if (in.ConsumeBool()) r.claimedLength = in.ConsumeIntegralInRange<int32_t>(0, 65535);
  }
  if (in.ConsumeBool()) {
    // A remote reply record in dual-port memory, announced by interrupt.
    fake::writeDpram(kBoard, 0x0F8C, in.ConsumeBytes<uint8_t>(19));
    fake::raise(kBoard, 4);
  }
  return replies;
}

void callOneExport(hvx::fuzz::Input &in) {
  // The board is usually the started one; sometimes another, or an odd value.
  const uint32_t board =
      in.ConsumeIntegral<uint8_t>() < 230 ? kBoard : in.ConsumeIntegral<uint32_t>();
  const auto node = in.ConsumeIntegral<uint8_t>();
  const auto u8 = [&] { return in.ConsumeIntegral<uint8_t>(); };
  const auto u16 = [&] { return in.ConsumeIntegral<uint16_t>(); };
  const auto u32 = [&] { return in.ConsumeIntegral<uint32_t>(); };
  Bytes reply(HALVEX_MAX_REPLY);
  uint16_t replyLength = 0;
  switch (in.ConsumeIntegralInRange<int>(1, 42)) {
    case 1:
      (void)HALVEX_GetVersion();
      break;
    case 2:
      (void)HALVEX_TotalBoard();
      break;
    case 3: {
      uint8_t sw = 0;
      (void)HALVEX_GetBoardSwitchNo(u32(), &sw);
      break;
    }
    case 4: {
      std::vector<uint32_t> v(6);
      fake::setBoardInf({u32(), u32(), u32(), u32(), u32(), u32()});
      (void)HALVEX_GetBoardInf(board, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
      break;
    }
    case 5:
      (void)HALVEX_ActiveBoard(board);
      break;
    case 6:
      (void)HALVEX_CloseBoard(board);
      break;
    case 7:
      (void)HALVEX_BoardIsActive(board);
      break;
    case 8: {
      uint8_t status = 0;
      fake::setCanStatus(u8());
      (void)HALVEX_GetCANStatus(board, &status);
      break;
    }
    case 9:
      (void)HALVEX_InitMaster(board, u8());
      break;
    case 10:
      (void)HALVEX_ShutdownMaster(board);
      break;
    case 11:
      (void)HALVEX_AddNode(board, node);
      break;
    case 12:
      (void)HALVEX_RemoveNode(board, node);
      break;
    case 13:
      (void)HALVEX_NMTChangeState(board, node, u8());
      break;
    case 14: {
      uint8_t state = 0;
      (void)HALVEX_NMTGetState(board, node, &state);
      break;
    }
    case 15:
      (void)HALVEX_NMTGuarding(board, node, u16(), u8());
      break;
    case 16:
      (void)HALVEX_SendSYNC(board, u16(), u32());
      break;
    case 17:
      (void)HALVEX_ChangeSYNCID(board, node, u32());
      break;
    case 18:
      (void)HALVEX_ChangeEMCYID(board, node, u32());
      break;
    case 19:
      check(HALVEX_ReadEMCYCount(board) < 20);
      break;
    case 20: {
      uint8_t from = 0;
      uint16_t cobId = 0;
      Bytes data(8);
      std::vector<uint16_t> t(8);
      (void)HALVEX_ReadEMCY(board, &from, &cobId, data.data(), &t[0], &t[1], &t[2], &t[3], &t[4],
                            &t[5], &t[6], &t[7]);
      break;
    }
    case 21:
      (void)HALVEX_SDOAbortTransmit(board, node, u16(), u8());
      break;
    case 22:
      if (HALVEX_SDOReadData(board, node, u16(), u8(), &replyLength, reply.data()) == 0) {
        check(replyLength <= HALVEX_MAX_REPLY);
      }
      break;
    case 23: {
      const Bytes data = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 1100));
      const auto index = u16();
      const auto sub = u8();
      if (HALVEX_SDOWriteData(board, node, index, sub, static_cast<uint16_t>(data.size()),
                              data.data(), &replyLength, reply.data()) == 0) {
        check(replyLength <= HALVEX_MAX_REPLY);
      }
      break;
    }
    case 24: {
      std::vector<uint32_t> mapping(HALVEX_MAX_MAPPING);
      for (auto &m : mapping)
        m = u32();
      (void)HALVEX_DynamicPDO(board, node, u16(), u8(), u8(), mapping.data());
      break;
    }
    case 25:
      (void)HALVEX_InstallPDO(board, node, u16(), u16());
      break;
    case 26:
      (void)HALVEX_RemovePDO(board, node, u16(), u8(), u8());
      break;
    case 27:
      (void)HALVEX_PDOTxType(board, node, u16(), u8());
      break;
    case 28:
      (void)HALVEX_SetEventTimer(board, node, u16(), u16());
      break;
    case 29:
      (void)HALVEX_ChangePDOCobID(board, node, u16(), u16());
      break;
    case 30: {
      uint8_t length = 0;
      Bytes data(HALVEX_PDO_DATA);
      uint32_t high = 0, low = 0;
      if (HALVEX_PDORemote(board, u16(), &length, data.data(), &high, &low) == 0) {
        check(length <= HALVEX_PDO_DATA);
      }
      break;
    }
    case 31: {
      const auto cobId = u16();
      const auto mode = u8();
      const Bytes data = in.ConsumeBytes<uint8_t>(HALVEX_PDO_DATA);
      const uint8_t length = in.ConsumeBool() ? static_cast<uint8_t>(data.size()) : u8();
      if (length <= data.size()) (void)HALVEX_PDOWrite(board, cobId, mode, length, data.data());
      break;
    }
    case 32:
      check(HALVEX_ReadPDOCount(board) < 256);
      break;
    case 33: {
      uint16_t cobId = 0;
      uint8_t length = 0;
      Bytes data(HALVEX_PDO_DATA);
      uint32_t high = 0, low = 0;
      if (HALVEX_ReadPDOMessage(board, &cobId, &length, data.data(), &high, &low) == 0) {
        check(length <= HALVEX_PDO_DATA);
      }
      break;
    }
    case 34:
      (void)HALVEX_WriteDO(board, node, u8(), u8());
      break;
    case 35:
      (void)HALVEX_WriteAO(board, node, u8(), u16());
      break;
    case 36: {
      uint8_t value = 0;
      (void)HALVEX_ReadDI(board, node, u8(), &value);
      break;
    }
    case 37: {
      uint16_t value = 0;
      (void)HALVEX_ReadAI(board, node, u8(), &value);
      break;
    }
    case 38: {
      uint16_t sync = 0, emcy = 0;
      uint8_t rx = 0, tx = 0;
      std::vector<uint16_t> rxIds(HALVEX_MAX_COBIDS), txIds(HALVEX_MAX_COBIDS);
      if (HALVEX_COBIDInfo(board, node, &sync, &emcy, &rx, rxIds.data(), &tx, txIds.data()) == 0) {
        check(rx <= HALVEX_MAX_COBIDS && tx <= HALVEX_MAX_COBIDS);
      }
      break;
    }
    case 39: {
      uint8_t first = 0, number = 0, entries = 0, length = 0;
      Bytes data(HALVEX_MAX_MAPPING_DATA);
      std::vector<uint32_t> mapping(HALVEX_MAX_MAPPING);
      if (HALVEX_PDOMappingInfo(board, u16(), &first, &number, &entries, &length, data.data(),
                                mapping.data()) == 0) {
        check(entries <= HALVEX_MAX_MAPPING && length <= HALVEX_MAX_MAPPING_DATA);
      }
      break;
    }
    case 40: {
      uint16_t version = 0;
      (void)HALVEX_GetFirmwareVersion(board, &version);
      break;
    }
    case 41: {
      Bytes list(HALVEX_NODE_LIST_SIZE);
      (void)HALVEX_GetNodeList(board, list.data());
      break;
    }
    case 42: {
      uint8_t count = 0;
      std::vector<uint16_t> ids(HALVEX_MAX_SYNC_ENTRIES);
      std::vector<uint32_t> periods(HALVEX_MAX_SYNC_ENTRIES);
      if (HALVEX_GetSYNCingID(board, &count, ids.data(), periods.data()) == 0) {
        check(count <= HALVEX_MAX_SYNC_ENTRIES);
      }
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  hvx::fuzz::startSession();
  hvx::fuzz::Input in(data, size);
  // The responder reads the same input as the calls: the replies to a call's
  // frames come from the bytes after its arguments.
  fake::setResponder([&in](uint32_t, const Bytes &) { return repliesFrom(in); });
  for (int calls = 0; calls < 8 && in.remaining_bytes() > 0; ++calls)
    callOneExport(in);
  fake::setResponder(nullptr);
  return 0;
}
