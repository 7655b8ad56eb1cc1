// The replies of the commands that answer with more than a status byte: the
// firmware encodes them, the library decodes them. A decoded list reply is a
// view into the reply's bytes; decoding fails when the reply is shorter than
// the counts in it claim, so no reader goes past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace hvx::commands {

namespace detail {
inline std::uint16_t le16(const std::uint8_t *p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t le32(const std::uint8_t *p) {
  return le16(p) | static_cast<std::uint32_t>(le16(p + 2)) << 16;
}
template <class Out>
void putLe16(Out &out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
template <class Out>
void putLe32(Out &out, std::uint32_t v) {
  putLe16(out, static_cast<std::uint16_t>(v));
  putLe16(out, static_cast<std::uint16_t>(v >> 16));
}
}  // namespace detail

// Firmware version (command 0): the version, 2 bytes.
inline constexpr std::size_t kVersionReplySize = 2;
template <class Out>
void encodeVersion(std::uint16_t version, Out &out) {
  detail::putLe16(out, version);
}
inline std::optional<std::uint16_t> decodeVersion(const std::uint8_t *reply, std::size_t length) {
  if (length != kVersionReplySize) return std::nullopt;
  return detail::le16(reply);
}

// Node state (command 5): the node, its NMT state. Bytes after them are
// not read.
struct NmtStateReply {
  std::uint8_t node = 0;
  std::uint8_t state = 0;
};
inline constexpr std::size_t kNmtStateReplySize = 2;
template <class Out>
void encodeNmtState(const NmtStateReply &r, Out &out) {
  out.push_back(r.node);
  out.push_back(r.state);
}
inline std::optional<NmtStateReply> decodeNmtState(const std::uint8_t *reply, std::size_t length) {
  if (length < kNmtStateReplySize) return std::nullopt;
  return NmtStateReply{reply[0], reply[1]};
}

// Node list (command 21): bit n % 8 of byte n / 8 set for every added node n.
inline constexpr std::size_t kNodeListReplySize = 16;

// SYNC list (command 22): the count S, S COB-IDs, then S periods.
struct SyncListReply {
  std::uint8_t count = 0;
  const std::uint8_t *bytes = nullptr;
  std::uint16_t cobId(std::size_t i) const { return detail::le16(bytes + 1 + 2 * i); }
  std::uint32_t period(std::size_t i) const {
    return detail::le32(bytes + 1 + 2 * std::size_t{count} + 4 * i);
  }
};
// `entries`: a range of elements with cobId and period.
template <class Entries, class Out>
void encodeSyncList(const Entries &entries, Out &out) {
  out.push_back(static_cast<std::uint8_t>(entries.size()));
  for (const auto &e : entries)
    detail::putLe16(out, e.cobId);
  for (const auto &e : entries)
    detail::putLe32(out, e.period);
}
inline std::optional<SyncListReply> decodeSyncList(const std::uint8_t *reply, std::size_t length) {
  if (length < 1) return std::nullopt;
  const SyncListReply r{reply[0], reply};
  if (length < 1 + 6 * std::size_t{r.count}) return std::nullopt;
  return r;
}

// COB-ID information (command 19): SYNC COB-ID, EMCY COB-ID, then the receive
// and the transmit PDOs' COB-IDs, each list as count, a reserved 0 byte and
// the COB-IDs.
struct CobIdInfoReply {
  std::uint16_t syncCobId = 0;
  std::uint16_t emcyCobId = 0;
  std::uint8_t rxCount = 0;
  std::uint8_t txCount = 0;
  const std::uint8_t *rx = nullptr;
  const std::uint8_t *tx = nullptr;
  std::uint16_t rxCobId(std::size_t i) const { return detail::le16(rx + 2 * i); }
  std::uint16_t txCobId(std::size_t i) const { return detail::le16(tx + 2 * i); }
};
inline constexpr std::size_t kCobIdInfoRxCountAt = 4;
inline constexpr std::size_t kCobIdListHeader = 2;  // count, reserved
// One of the two lists: `count` COB-IDs, cobIdAt(i) the i-th.
template <class Out, class CobIdAt>
void putCobIdList(Out &out, std::size_t count, CobIdAt cobIdAt) {
  out.push_back(static_cast<std::uint8_t>(count));
  out.push_back(0);
  for (std::size_t i = 0; i < count; ++i)
    detail::putLe16(out, cobIdAt(i));
}
inline std::optional<CobIdInfoReply> decodeCobIdInfo(const std::uint8_t *reply,
                                                     std::size_t length) {
  constexpr std::size_t rxAt = kCobIdInfoRxCountAt;
  if (length < rxAt + kCobIdListHeader) return std::nullopt;
  CobIdInfoReply r;
  r.syncCobId = detail::le16(reply);
  r.emcyCobId = detail::le16(reply + 2);
  r.rxCount = reply[rxAt];
  r.rx = reply + rxAt + kCobIdListHeader;
  const std::size_t txAt = rxAt + kCobIdListHeader + 2 * std::size_t{r.rxCount};
  if (length < txAt + kCobIdListHeader) return std::nullopt;
  r.txCount = reply[txAt];
  r.tx = reply + txAt + kCobIdListHeader;
  if (length < txAt + kCobIdListHeader + 2 * std::size_t{r.txCount}) return std::nullopt;
  return r;
}

// PDO mapping information (command 20): the node the PDO belongs to, the PDO
// number, the count E of mapping entries, the count D of data bytes, E
// mapping entries (4 bytes each), the D bytes the PDO carried last.
struct MappingInfoReply {
  std::uint8_t node = 0;
  std::uint8_t pdoNumber = 0;
  std::uint8_t entryCount = 0;
  std::uint8_t dataLength = 0;
  const std::uint8_t *entries = nullptr;
  const std::uint8_t *data = nullptr;
  std::uint32_t entry(std::size_t i) const { return detail::le32(entries + 4 * i); }
};
inline constexpr std::size_t kMappingInfoHeader = 4;
inline std::size_t mappingInfoSize(std::size_t entries, std::size_t dataLength) {
  return kMappingInfoHeader + 4 * entries + dataLength;
}
inline std::optional<MappingInfoReply> decodeMappingInfo(const std::uint8_t *reply,
                                                         std::size_t length) {
  if (length < kMappingInfoHeader) return std::nullopt;
  MappingInfoReply r;
  r.node = reply[0];
  r.pdoNumber = reply[1];
  r.entryCount = reply[2];
  r.dataLength = reply[3];
  if (length < mappingInfoSize(r.entryCount, r.dataLength)) return std::nullopt;
  r.entries = reply + kMappingInfoHeader;
  r.data = r.entries + 4 * std::size_t{r.entryCount};
  return r;
}

}  // namespace hvx::commands
