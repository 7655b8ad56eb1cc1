// PDO mapping of the CiA 401 I/O objects: the mapping values the mapping
// panel builds, its rows, the room a PDO has left, and the record updates
// after the slave accepted a change.
//
// Thread contract: pure functions on records of the user-interface thread.
#ifndef HVX_UTILITY_MODEL_PDO_MAPPING_H
#define HVX_UTILITY_MODEL_PDO_MAPPING_H

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/network_table.h"

namespace hvx {

// Digital input groups (0x6000) and analogue inputs (0x6401) travel in
// transmit PDOs, digital output groups (0x6200) and analogue outputs
// (0x6411) in receive PDOs.
enum class IoObject { DigitalOutput, AnalogOutput, DigitalInput, AnalogInput };

// Object of a mapping panel's page: page 0 the digital, page 1 the
// analogue object of the side's direction.
IoObject ioObjectOfPage(PdoDirection direction, int page);
// "DI", "AI", "DO" or "AO".
QString ioObjectName(IoObject object);
// Pick-list lines "DI %02d" .. for channels 1..count; line i is channel i + 1.
QStringList pickListLines(IoObject object, int count);

// One mapping entry: the 32-bit CANopen mapping value as its four bytes.
struct MappingEntry {
  std::uint8_t bits = 0;
  std::uint8_t subIndex = 0;
  std::uint8_t indexLo = 0;
  std::uint8_t indexHi = 0;

  // Bit length in bits 0-7, sub-index 8-15, object index 16-31.
  std::uint32_t value() const;
  // The bytes in the order the library takes them: bit length, sub-index,
  // index low, index high.
  std::array<std::uint8_t, 4> bytes() const { return {bits, subIndex, indexLo, indexHi}; }
  bool operator==(const MappingEntry &) const = default;
};

// The entry of channel n (from 1) of an I/O object: DI 3 is 0x60000308.
MappingEntry ioMapping(IoObject object, int channel);
// Entry k of a PDO record.
MappingEntry entryOf(const PdoSlot &pdo, int k);

// Data bytes of an entry: 1 for 8 bits, 2 for 16 bits, 0 for other lengths.
int entryBytes(std::uint8_t bits);
// Bytes taken by the PDO's 8- and 16-bit entries.
int mappedBytes(const PdoSlot &pdo);
// Whether one more entry fits: an 8-bit one needs at most 7 bytes used, a
// 16-bit one at most 6.
bool hasRoomFor(const PdoSlot &pdo, const MappingEntry &entry);

// A row of the mapping list and the entry it shows. Entries of objects
// other than the side's two I/O objects show no row.
struct MappingRow {
  QString text;  // "Data %d: DI %02d", "Data %d: AI_L %02d", "Data %d: AI_H %02d", ...
  int entry = 0;
};
std::vector<MappingRow> mappingRows(const PdoSlot &pdo, PdoDirection direction);
// Index of the first row that shows entry k; nullopt when none does.
std::optional<int> firstRowOfEntry(const std::vector<MappingRow> &rows, int k);

// Record updates once the slave accepted the change. Append: the entry goes
// to position EntryCount and DataLength grows by its bytes. Replace: entry k
// takes the new value and DataLength follows the change of bit length,
// rounded up to whole bytes. Remove: the entries behind k move down one place
// and DataLength shrinks by entry k's bytes. DataLength stays within 0..8.
// Out-of-range k (or a full PDO for append) leaves the record as it is.
void appendMappingEntry(PdoSlot &pdo, const MappingEntry &entry);
void replaceMappingEntry(PdoSlot &pdo, int k, const MappingEntry &entry);
void removeMappingEntry(PdoSlot &pdo, int k);

}  // namespace hvx

#endif
