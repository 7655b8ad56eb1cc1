// What the settings reader does to the network, as operations with explicit
// arguments. The utility implements it over the commissioning operations
// (each reports its own failures as it would for a user); the replay program
// implements it the same way and also prints each operation; tests record.
//
// The reader reads the network table itself to decide what to do, and keeps
// the record fields that the file only stores (data length, the received
// transmission type and event timer); everything that talks to a node goes
// through this interface.
//
// Thread contract: user-interface thread, like the table.
#ifndef HVX_UTILITY_FILES_SETTINGS_TARGET_H
#define HVX_UTILITY_FILES_SETTINGS_TARGET_H

#include <QString>

#include <cstdint>
#include <optional>

#include "model/network_table.h"
#include "model/pdo_mapping.h"

namespace hvx {

// A settings file's mapping entries are applied as the device-profile I/O
// objects of model/pdo_mapping.h (IoObject); other objects in a file are
// written but not applied.

class SettingsTarget {
 public:
  virtual ~SettingsTarget() = default;

  // Brings a detected, idle board on line at bit-rate index baudIndex (the
  // digit from the file, 0..9; an index without a bit rate is refused as the
  // board window refuses a missing choice).
  virtual void activateBoard(int board, int baudIndex) = 0;
  // Adds node 1..127 to the board's master (the board is active).
  virtual void addNode(int board, int node) = 0;
  // Adds a request line to the node's SDO list.
  virtual void addSdoLine(int board, int node, const QString &line) = 0;

  // Installs a PDO with this COB-ID on the node; the slot it took, or
  // nullopt when it was refused.
  virtual std::optional<int> installPdo(int board, int node, PdoDirection side,
                                        std::uint16_t cobId) = 0;
  virtual void removePdo(int board, int node, PdoDirection side, int slot) = 0;
  // Mapping entry `entry` (0-based) of the PDO in `slot` becomes the object's
  // channel (its sub-index, from 1).
  virtual void changeMapping(int board, int node, PdoDirection side, int slot, int entry,
                             IoObject object, int channel) = 0;
  virtual void appendMapping(int board, int node, PdoDirection side, int slot, IoObject object,
                             int channel) = 0;
  virtual void removeMapping(int board, int node, PdoDirection side, int slot, int entry) = 0;
  // Adds a prepared message line to a receive PDO's message list.
  virtual void addPdoMessage(int board, int node, int slot, const QString &line) = 0;

  // Library calls for transmit PDOs; the result code (0 = success). The
  // reader keeps the table and reports failures through showError().
  virtual int callPdoTxType(int board, int node, std::uint16_t cobId, std::uint8_t type) = 0;
  virtual int callSetEventTimer(int board, int node, std::uint16_t cobId,
                                std::uint16_t milliseconds) = 0;
  // "<phrase>, error = <code>" in an error box.
  virtual void showError(const QString &phrase, int code) = 0;

  // A record the reader changed by itself (data length, type, timer, count).
  virtual void recordChanged(int /*board*/, int /*node*/) {}
  // Every line the reader takes, with its number (from 1).
  virtual void lineTaken(int /*line*/) {}
  // A board section for a board that was not detected: the reader passes
  // over it, nodes, PDOs and all (no box: the file may have been saved on
  // another machine; the load's summary counts it as failed).
  virtual void boardAbsent(int /*board*/) {}
  // A board section whose number is not a switch number (0..15): passed
  // over like an absent board's.
  virtual void boardOutOfRange(int /*number*/) {}
  // Asked before every line the reader takes: true ends the load there
  // (Outcome::Cancelled); what was applied stays.
  virtual bool cancelRequested() { return false; }
  // Called every few hundred lines with the number of lines read so far, so
  // a window can keep painting and show progress.
  virtual void progress(int /*linesRead*/) {}
};

}  // namespace hvx

#endif
