/*
 * Finds and uses the per-node device descriptions kept in the Commissioning's NodeDescriptions
 * store. forNode reads the identity object by SDO once, matches it in the description library and
 * caches the result with an identityTried flag. known only reads that cache, and assign fills it
 * from a file chosen by hand. The naming and decoding helpers all start from known, so they say
 * nothing until forNode or assign has filled the state. Each new description is announced with the
 * store's changed signal.
 */
#include "commissioning/description_operations.h"

#include <QRegularExpression>
#include <array>

#include "HALVEX.h"
#include "canopen/objects.h"
#include "canopen/sdo.h"
#include "commissioning/commissioning.h"
#include "eds/data_types.h"
#include "eds/response_decoding.h"

namespace hvx {

DescriptionOperations::DescriptionOperations(Commissioning &c) : c_(c), store_(c.descriptions()) {}

namespace {

// The value of an expedited upload response of the addressed entry.
std::optional<std::uint32_t> expeditedValue(std::uint16_t index, std::uint8_t sub,
                                            std::uint16_t length, const std::uint8_t *bytes) {
  using namespace canopen::sdo;
  constexpr std::uint8_t kCommandBits = kSpecifierMask | kExpedited;
  if (length < kFrameSize || (bytes[0] & kCommandBits) != (kScsInitiateUpload | kExpedited))
    return std::nullopt;
  // The reply must echo the requested index, little-endian in bytes 1 and 2, and the sub-index in
  // byte 3. A reply for another entry is rejected rather than read as this one's value.
  if ((bytes[1] | bytes[2] << 8) != index || bytes[3] != sub) return std::nullopt;
  const std::uint8_t *data = bytes + kDataOffset;
  // The four data bytes are joined little-endian, e.g. 2A 00 00 00 gives 42.
  return static_cast<std::uint32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                    static_cast<std::uint32_t>(data[3]) << 24);
}

}  // namespace

std::optional<NodeDescriptions::Identity> DescriptionOperations::readIdentity(int board, int node) {
  auto read = [&](std::uint8_t sub) -> std::optional<std::uint32_t> {
    std::uint16_t length = 0;
    std::array<std::uint8_t, HALVEX_MAX_REPLY> reply{};
    const std::int32_t r =
        HALVEX_SDOReadData(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(node),
                           canopen::kIdentity, sub, &length, reply.data());
    if (r != 0) return std::nullopt;
    // The reported length is capped at the buffer size before expeditedValue checks it against
    // kFrameSize.
    return expeditedValue(canopen::kIdentity, sub,
                          std::min<std::uint16_t>(length, HALVEX_MAX_REPLY), reply.data());
  };
  const std::optional<std::uint32_t> vendor = read(canopen::kIdentityVendorId);
  if (!vendor) return std::nullopt;
  const std::optional<std::uint32_t> product = read(canopen::kIdentityProductCode);
  if (!product) return std::nullopt;
  // Vendor and product are required; a missing revision is passed on to match as nullopt.
  return NodeDescriptions::Identity{*vendor, *product, read(canopen::kIdentityRevision)};
}

DescriptionPtr DescriptionOperations::forNode(int board, int node) {
  if (!c_.table().presentNode(board, node)) return nullptr;
  NodeDescriptions::State &s = store_.stateOf(board, node);
  // A cached description, or an identity read already tried, ends the call without bus traffic, so
  // a node that stays silent is asked only once per stored state.
  if (s.description || s.identityTried) return s.description;
  // No files, no reason to ask the node.
  if (DescriptionLibrary::descriptionFiles().isEmpty()) return nullptr;
  s.identityTried = true;
  s.identity = readIdentity(board, node);
  if (s.identity) {
    s.description =
        store_.library().match(s.identity->vendor, s.identity->product, s.identity->revision);
  }
  if (s.description) emit store_.changed(board, node);
  return s.description;
}

DescriptionPtr DescriptionOperations::known(int board, int node) const {
  const NodeDescriptions::State *s = store_.state(board, node);
  return s ? s->description : nullptr;
}

QString DescriptionOperations::assign(int board, int node, const QString &path) {
  QString error;
  DescriptionPtr d = store_.library().load(path, &error);
  if (!d) return error;
  NodeDescriptions::State &s = store_.stateOf(board, node);
  s.description = std::move(d);
  s.file = path;
  emit store_.changed(board, node);
  return {};
}

QString DescriptionOperations::entryName(int board, int node, std::uint16_t index,
                                         std::uint8_t subIndex) const {
  const DescriptionPtr d = known(board, node);
  const eds::Object *o = d ? d->object(index) : nullptr;
  const eds::Entry *e = d ? d->entry(index, subIndex) : nullptr;
  if (!e) return {};
  const QString name = QString::fromStdString(e->name);
  // For an array, record or DEFSTRUCT, the object's name goes in front of the sub-entry's name;
  // other object types use the entry name alone.
  const bool single = o->objectType != eds::ObjectCode::Array &&
                      o->objectType != eds::ObjectCode::Record &&
                      o->objectType != eds::ObjectCode::DefStruct;
  return single ? name : QString::fromStdString(o->name) + QStringLiteral(": ") + name;
}

QString DescriptionOperations::entryType(int board, int node, std::uint16_t index,
                                         std::uint8_t subIndex) const {
  const DescriptionPtr d = known(board, node);
  const eds::Entry *e = d ? d->entry(index, subIndex) : nullptr;
  if (!e) return {};
  const eds::DataTypeInfo *type = eds::basicType(e->dataType);
  const QString typeName =
      type ? QString::fromLatin1(type->name)
           : QStringLiteral("type %1").arg(e->dataType, 4, 16, QLatin1Char('0'));
  return typeName + QLatin1Char(' ') + QString::fromLatin1(eds::accessName(e->access));
}

QList<DescriptionOperations::Named> DescriptionOperations::entries(int board, int node) const {
  QList<Named> all;
  const DescriptionPtr d = known(board, node);
  if (!d) return all;
  for (const auto &[index, sub] : d->addresses())
    all.push_back({entryName(board, node, index, sub), index, sub});
  return all;
}

QString DescriptionOperations::describeLine(int board, int node, const QString &line,
                                            const QString &previous) const {
  const DescriptionPtr d = known(board, node);
  // The text before " - " must be four words: the kind, a four-digit hex index, a two-digit hex
  // sub-index and a hex length. Anything else yields an empty string.
  const qsizetype dash = line.indexOf(QStringLiteral(" - "));
  if (dash < 0) return {};
  const QStringList head = line.left(dash).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (head.size() != 4) return {};
  bool okIndex = false, okSub = false, okLen = false;
  const auto index = static_cast<std::uint16_t>(head[1].toUInt(&okIndex, 16));
  const auto sub = static_cast<std::uint8_t>(head[2].toUInt(&okSub, 16));
  const unsigned length = head[3].toUInt(&okLen, 16);
  if (!okIndex || !okSub || !okLen || head[1].size() != 4 || head[2].size() != 2) return {};

  // A request line ("R  1008  00  00 - XX :name"): the entry's name.
  if (head[0] == QLatin1String("R") || head[0] == QLatin1String("W"))
    return d ? entryName(board, node, index, sub) : QString();

  // A response line: its bytes, at most as many as its length says.
  std::vector<std::uint8_t> bytes;
  const QStringList data = line.mid(dash + 3).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (const QString &b : data) {
    bool ok = false;
    const unsigned v = b.toUInt(&ok, 16);
    // Reading stops at the first word that is not a hex byte, or once length bytes are taken.
    if (!ok || v > 0xFF || bytes.size() >= length) break;
    bytes.push_back(static_cast<std::uint8_t>(v));
  }
  // Whether the response answers a write is judged from the request line before it. d may be null
  // here, and describeResponse then gets nullptr.
  const bool write = previous.startsWith(QLatin1Char('W'));
  return QString::fromStdString(
      eds::describeResponse(d.get(), index, sub, write, bytes.data(), bytes.size()));
}

}  // namespace hvx
