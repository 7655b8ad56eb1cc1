// The received-message export: for every present node of every active board
// its SDO responses, its received PDO messages and its stored EMCY texts, as
// plain text. Every line of a list is written, however long the list.
//
// Thread contract: user-interface thread (it reads the network table).
#ifndef HVX_UTILITY_FILES_MESSAGE_EXPORT_H
#define HVX_UTILITY_FILES_MESSAGE_EXPORT_H

#include <QIODevice>

#include "model/network_table.h"

namespace hvx {

// False when the device refused a write.
bool writeMessageExport(const NetworkTable &table, QIODevice &device);

}  // namespace hvx

#endif
