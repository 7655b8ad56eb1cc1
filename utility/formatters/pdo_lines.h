// Lines of the PDO COB-ID list and the PDO parameter lists, and the COB-ID
// such a line starts with (the tree's "0x%X" is in tree_labels.h).
//
// Thread contract: pure functions, callable from any thread.
#ifndef HVX_UTILITY_FORMATTERS_PDO_LINES_H
#define HVX_UTILITY_FORMATTERS_PDO_LINES_H

#include <QString>

#include <cstdint>
#include <optional>

namespace hvx {

// COB-ID list line: "0x%03X" ("0x080").
QString pdoListLine(std::uint16_t cobId);
// Transmission-type line: "0x%03X -- %02X".
QString txTypeLine(std::uint16_t cobId, std::uint8_t txType);
// Event-timer line: "0x%03X -- %u ms".
QString eventTimerLine(std::uint16_t cobId, std::uint16_t eventTimerMs);

// The COB-ID a list line starts with: "0x" and its three (at most four) hex
// digits. nullopt when the line does not start so.
std::optional<std::uint16_t> cobIdOfLine(const QString &line);

}  // namespace hvx

#endif
