// The settings file writer: every active board with its bit rate, each
// present node with its SDO request lines, its receive PDOs (type, mapping,
// prepared messages) and its transmit PDOs (type, event timer, mapping),
// closed by "[END]". The layout is fixed column by column because the reader
// takes its numbers from fixed columns; docs/settings-file.md describes it.
//
// The SDO and message counts have four digits, so a list is written with at
// most kMaxCountedLines lines; the count written always equals the lines that
// follow, and the report names every list that was cut.
//
// Thread contract: user-interface thread (it reads the network table).
#ifndef HVX_UTILITY_FILES_SETTINGS_WRITER_H
#define HVX_UTILITY_FILES_SETTINGS_WRITER_H

#include <QIODevice>
#include <QStringList>

#include "model/network_table.h"

namespace hvx {

constexpr int kMaxCountedLines = 9999;

struct SettingsWriteReport {
  bool ok = true;        // false when the device refused a write
  QStringList cutLists;  // e.g. "Board 00 Node 005: SDO requests"
};

SettingsWriteReport writeSettings(const NetworkTable &table, QIODevice &device);

}  // namespace hvx

#endif
