/*
 * Translates the four I/O object kinds into a name, an object index and a bit width, builds the
 * pick-list and mapping-row texts from them, and edits a PdoSlot's mapping. Each entry is kept
 * across four parallel arrays of the slot; MappingEntry carries one entry's four bytes between
 * them and the callers. Every edit keeps DataLength in step with the entry widths, clamped to 0..8
 * bytes. Page 0 is the digital object and any other page the analogue one; transmit PDOs use
 * inputs and receive PDOs use outputs.
 */
#include "model/pdo_mapping.h"

#include <algorithm>

#include "canopen/objects.h"
#include "canopen/pdo.h"
#include "model/line_format.h"

namespace hvx {

namespace {

struct ObjectInfo {
  const char *name;
  std::uint16_t index;
  std::uint8_t bits;
};

// AnalogOutput, and any value outside the enum, reach the AO return after the switch.
ObjectInfo infoOf(IoObject object) {
  switch (object) {
    case IoObject::DigitalInput:
      return {"DI", canopen::kDigitalInputs8, 8};
    case IoObject::AnalogInput:
      return {"AI", canopen::kAnalogueInputs16, 16};
    case IoObject::DigitalOutput:
      return {"DO", canopen::kDigitalOutputs8, 8};
    case IoObject::AnalogOutput:
      break;
  }
  return {"AO", canopen::kAnalogueOutputs16, 16};
}

// Matches on the object index alone; sub-index and bit width are not compared.
bool isObject(const MappingEntry &e, IoObject object) {
  const ObjectInfo info = infoOf(object);
  return e.indexLo == canopen::indexLow(info.index) && e.indexHi == canopen::indexHigh(info.index);
}

std::uint8_t clampedLength(int bytes) {
  return static_cast<std::uint8_t>(std::clamp(bytes, 0, kPdoDataBytes));
}

}  // namespace

IoObject ioObjectOfPage(PdoDirection direction, int page) {
  if (direction == PdoDirection::Tx)
    return page == 0 ? IoObject::DigitalInput : IoObject::AnalogInput;
  return page == 0 ? IoObject::DigitalOutput : IoObject::AnalogOutput;
}

QString ioObjectName(IoObject object) {
  return QString::fromLatin1(infoOf(object).name);
}

QStringList pickListLines(IoObject object, int count) {
  QStringList lines;
  // Channels count from 1, so a count of 0 or less gives an empty list; channel 1 of DI reads "DI
  // 01".
  for (int channel = 1; channel <= count; ++channel)
    lines << QString::asprintf("%s %02d", infoOf(object).name, channel);
  return lines;
}

std::uint32_t MappingEntry::value() const {
  return canopen::pdo::mappingEntry(static_cast<std::uint16_t>(indexHi << 8 | indexLo), subIndex,
                                    bits);
}

MappingEntry ioMapping(IoObject object, int channel) {
  const ObjectInfo info = infoOf(object);
  // The channel becomes the sub-index, truncated to 8 bits.
  return {info.bits, static_cast<std::uint8_t>(channel), canopen::indexLow(info.index),
          canopen::indexHigh(info.index)};
}

MappingEntry entryOf(const PdoSlot &pdo, int k) {
  return {pdo.EntryBits[k], pdo.EntrySubIndex[k], pdo.EntryIndexLo[k], pdo.EntryIndexHi[k]};
}

// Widths other than 8 and 16 bits count as 0 bytes.
int entryBytes(std::uint8_t bits) {
  return bits == 8 ? 1 : bits == 16 ? 2 : 0;
}

int mappedBytes(const PdoSlot &pdo) {
  int bytes = 0;
  for (int k = 0; k < std::min<int>(pdo.EntryCount, kMappingEntryCount); ++k)
    bytes += entryBytes(pdo.EntryBits[k]);
  return bytes;
}

bool hasRoomFor(const PdoSlot &pdo, const MappingEntry &entry) {
  return mappedBytes(pdo) + entryBytes(entry.bits) <= kPdoDataBytes;
}

// Entries of other objects add no row and do not advance the byte position p.
std::vector<MappingRow> mappingRows(const PdoSlot &pdo, PdoDirection direction) {
  const IoObject group = ioObjectOfPage(direction, 0);
  const IoObject analogue = ioObjectOfPage(direction, 1);
  const char *groupName = infoOf(group).name;
  const char *analogueName = infoOf(analogue).name;
  std::vector<MappingRow> rows;
  int p = 0;
  for (int k = 0; k < std::min<int>(pdo.EntryCount, kMappingEntryCount); ++k) {
    const MappingEntry e = entryOf(pdo, k);
    if (isObject(e, group)) {
      rows.push_back({QString::asprintf("Data %d: %s %02d", p, groupName, e.subIndex), k});
      p += 1;
    } else if (isObject(e, analogue)) {
      // An analogue entry takes two data bytes: entries DI sub 3 then AI sub 1 give "Data 0: DI
      // 03", "Data 1: AI_L 01", "Data 2: AI_H 01".
      rows.push_back({QString::asprintf("Data %d: %s_L %02d", p, analogueName, e.subIndex), k});
      rows.push_back({QString::asprintf("Data %d: %s_H %02d", p + 1, analogueName, e.subIndex), k});
      p += 2;
    }
  }
  return rows;
}

// For an analogue entry this is its low-byte row.
std::optional<int> firstRowOfEntry(const std::vector<MappingRow> &rows, int k) {
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (rows[row].entry == k) return static_cast<int>(row);
  }
  return std::nullopt;
}

void appendMappingEntry(PdoSlot &pdo, const MappingEntry &entry) {
  const int k = pdo.EntryCount;
  // A full mapping is left unchanged.
  if (k >= kMappingEntryCount) return;
  pdo.EntryBits[k] = entry.bits;
  pdo.EntrySubIndex[k] = entry.subIndex;
  pdo.EntryIndexLo[k] = entry.indexLo;
  pdo.EntryIndexHi[k] = entry.indexHi;
  pdo.EntryCount = static_cast<std::uint8_t>(k + 1);
  pdo.DataLength = clampedLength(pdo.DataLength + entryBytes(entry.bits));
}

void replaceMappingEntry(PdoSlot &pdo, int k, const MappingEntry &entry) {
  if (k < 0 || k >= std::min<int>(pdo.EntryCount, kMappingEntryCount)) return;
  // Whole bytes of the change in bit length: 8 -> 16 adds one, 16 -> 8 takes one.
  const int oldBits = pdo.EntryBits[k];
  const int newBits = entry.bits;
  // 8 to 16 bits gives (8 + 7) / 8 = +1 byte, 16 to 8 gives -1, equal widths give 0.
  const int change =
      oldBits >= newBits ? -((oldBits - newBits + 7) / 8) : (newBits - oldBits + 7) / 8;
  pdo.DataLength = clampedLength(pdo.DataLength + change);
  pdo.EntryBits[k] = entry.bits;
  pdo.EntrySubIndex[k] = entry.subIndex;
  pdo.EntryIndexLo[k] = entry.indexLo;
  pdo.EntryIndexHi[k] = entry.indexHi;
}

void removeMappingEntry(PdoSlot &pdo, int k) {
  const int count = std::min<int>(pdo.EntryCount, kMappingEntryCount);
  if (k < 0 || k >= count) return;
  const int width = entryBytes(pdo.EntryBits[k]);
  // The later entries shift down one place; the old last element stays behind, past the new count.
  for (auto *entries : {&pdo.EntryBits, &pdo.EntrySubIndex, &pdo.EntryIndexLo, &pdo.EntryIndexHi}) {
    std::copy(entries->begin() + k + 1, entries->begin() + count, entries->begin() + k);
  }
  pdo.EntryCount = static_cast<std::uint8_t>(count - 1);
  // The clamp keeps the length from wrapping below 0.
  pdo.DataLength = clampedLength(pdo.DataLength - width);
}

}  // namespace hvx
