// The request of every command of the command channel: its fields in frame
// order after the code byte (see fields.h). Shared by the master library,
// which encodes them, and the firmware, which decodes them.
#pragma once

#include <cstdint>

#include "command_codes.h"
#include "commands/fields.h"

namespace hvx::commands {

// The firmware's version.
struct FirmwareVersionRequest {
  // encode writes kCode as byte 0, and decode returns nothing for a frame whose byte 0 differs, so
  // each request decodes only its own command's frames.
  static constexpr Command kCode = kCmdFirmwareVersion;
  // Self is const Request when encoding or sizing and plain Request when decoding, so one template
  // list serves FieldWriter, FieldSizer and FieldReader; this empty list makes a one-byte frame,
  // and its reply is read by decodeVersion.
  template <class Self, class Visit>
  static constexpr void fields(Self &, Visit &) {}
};

// Starts the master at a bit rate (code 0..7).
struct InitMasterRequest {
  static constexpr Command kCode = kCmdInitMaster;
  std::uint8_t baudCode = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    // Any byte value encodes and decodes here; the frame is 1 + 1 = 2 bytes.
    v(s.baudCode);
  }
};

// Adds a node and learns its PDOs; three bytes reserved, sent as 0.
struct AddNodeRequest {
  static constexpr Command kCode = kCmdAddNode;
  std::uint8_t node = 0;
  std::uint8_t reserved1 = 0;
  std::uint8_t reserved2 = 0;
  std::uint8_t reserved3 = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    // The reserved bytes stay in the list: they fix the frame at 1 + 4 = 5 bytes, and decode
    // rejects any other length because complete() needs every byte read.
    v(s.node);
    v(s.reserved1);
    v(s.reserved2);
    v(s.reserved3);
  }
};

struct RemoveNodeRequest {
  static constexpr Command kCode = kCmdRemoveNode;
  std::uint8_t node = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    v(s.node);
  }
};

// An NMT command (canopen::kNmt...) for a node, 0 for all.
struct NmtChangeStateRequest {
  static constexpr Command kCode = kCmdNmtChangeState;
  std::uint8_t node = 0;
  std::uint8_t command = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    // A frame for node 5 reads {4, 5, command}: the code, the node, then the NMT command.
    v(s.node);
    v(s.command);
  }
};

struct NmtGetStateRequest {
  // Its reply is an NmtStateReply, which decodeNmtState reads.
  static constexpr Command kCode = kCmdNmtGetState;
  std::uint8_t node = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    v(s.node);
  }
};

// `command` is the SDO initiate upload specifier.
struct SdoUploadRequest {
  static constexpr Command kCode = kCmdSdoUpload;
  std::uint8_t node = 0;
  std::uint8_t command = 0;
  std::uint16_t index = 0;
  std::uint8_t subIndex = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    v(s.node);
    v(s.command);
    // Multi-byte fields go little-endian, so index 0x1018 is sent as 0x18 then 0x10; the whole
    // frame is 1 + 1 + 1 + 2 + 1 = 6 bytes.
    v(s.index);
    v(s.subIndex);
  }
};

// `command` is the SDO command byte of the download (or an abort, the
// abort code then in `data`).
struct SdoDownloadRequest {
  static constexpr Command kCode = kCmdSdoDownload;
  std::uint8_t node = 0;
  std::uint8_t command = 0;
  std::uint16_t index = 0;
  std::uint8_t subIndex = 0;
  // After decode, data points into the decoded frame, so the request is usable only while those
  // bytes live.
  Tail data;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    v(s.node);
    v(s.command);
    v(s.index);
    v(s.subIndex);
    // The tail must stay last: reading it takes every byte left, so no field after it could be
    // read; frameLength() gives 6 here, and encode needs 6 plus data.size bytes.
    v(s.data);
  }
};

struct PdoRemoteRequest {
  static constexpr Command kCode = kCmdPdoRemote;
  std::uint16_t cobId = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    v(s.cobId);
  }
};

// `length` data bytes follow in `data`.
struct PdoWriteRequest {
  static constexpr Command kCode = kCmdPdoWrite;
  std::uint16_t cobId = 0;
  std::uint8_t mode = 0;
  std::uint8_t length = 0;
  Tail data;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    v(s.cobId);
    v(s.mode);
    v(s.length);
    // decode takes every byte after length as data, however many there are; length itself is
    // carried as it was given.
    v(s.data);
  }
};

// Maps (or unmaps) one entry of a PDO.
struct DynamicPdoRequest {
  static constexpr Command kCode = kCmdDynamicPdo;
  std::uint8_t node = 0;
  std::uint16_t cobId = 0;
  std::uint8_t direction = 0;
  std::uint8_t entry = 0;
  std::uint32_t mapping = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    v(s.node);
    v(s.cobId);
    v(s.direction);
    v(s.entry);
    // The frame is 1 + 1 + 2 + 1 + 1 + 4 = 10 bytes, with the four mapping bytes last.
    v(s.mapping);
  }
};

struct InstallPdoRequest {
  static constexpr Command kCode = kCmdInstallPdo;
  std::uint8_t node = 0;
  std::uint16_t cobId = 0;
  std::uint16_t commIndex = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    v(s.node);
    v(s.cobId);
    v(s.commIndex);
  }
};

struct RemovePdoRequest {
  static constexpr Command kCode = kCmdRemovePdo;
  std::uint8_t node = 0;
  std::uint16_t cobId = 0;
  std::uint8_t direction = 0;
  std::uint8_t entry = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    v(s.node);
    v(s.cobId);
    v(s.direction);
    v(s.entry);
  }
};

struct NmtGuardingRequest {
  static constexpr Command kCode = kCmdNmtGuarding;
  std::uint8_t node = 0;
  // guardTime sits as two little-endian bytes between the one-byte node and factor, making the
  // frame 1 + 1 + 2 + 1 = 5 bytes.
  std::uint16_t guardTime = 0;
  std::uint8_t lifeTimeFactor = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    v(s.node);
    v(s.guardTime);
    v(s.lifeTimeFactor);
  }
};

// A period of 0 sends one SYNC.
struct SendSyncRequest {
  static constexpr Command kCode = kCmdSendSync;
  std::uint16_t cobId = 0;
  std::uint32_t period = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    // The frame is 1 + 2 + 4 = 7 bytes; decode rejects a frame of 6 or 8.
    v(s.cobId);
    v(s.period);
  }
};

struct PdoTxTypeRequest {
  static constexpr Command kCode = kCmdPdoTxType;
  std::uint8_t node = 0;
  std::uint16_t cobId = 0;
  std::uint8_t transmissionType = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    v(s.node);
    v(s.cobId);
    v(s.transmissionType);
  }
};

struct PdoCommIndexRequest {
  static constexpr Command kCode = kCmdPdoCommIndex;
  std::uint8_t node = 0;
  std::uint16_t cobId = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    v(s.node);
    v(s.cobId);
  }
};

struct ChangePdoCobIdRequest {
  static constexpr Command kCode = kCmdChangePdoCobId;
  std::uint8_t node = 0;
  std::uint16_t oldCobId = 0;
  std::uint16_t newCobId = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    v(s.node);
    v(s.oldCobId);
    v(s.newCobId);
  }
};

// Its reply is read by decodeCobIdInfo.
struct CobIdInfoRequest {
  static constexpr Command kCode = kCmdCobIdInfo;
  std::uint8_t node = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    v(s.node);
  }
};

struct PdoMappingInfoRequest {
  // Its reply is read by decodeMappingInfo.
  static constexpr Command kCode = kCmdPdoMappingInfo;
  std::uint16_t cobId = 0;
  template <class Self, class Visit>
  static constexpr void fields(Self &s, Visit &v) {
    v(s.cobId);
  }
};

// The frames of this and the next two requests are the code byte alone, and decode rejects a
// longer one; a node list comes back as kNodeListReplySize bytes.
struct NodeListRequest {
  static constexpr Command kCode = kCmdNodeList;
  template <class Self, class Visit>
  static constexpr void fields(Self &, Visit &) {}
};

struct SyncListRequest {
  // Its reply, a count, the COB-IDs, then the periods, is read by decodeSyncList.
  static constexpr Command kCode = kCmdSyncList;
  template <class Self, class Visit>
  static constexpr void fields(Self &, Visit &) {}
};

struct ShutdownMasterRequest {
  static constexpr Command kCode = kCmdShutdownMaster;
  template <class Self, class Visit>
  static constexpr void fields(Self &, Visit &) {}
};

}  // namespace hvx::commands
