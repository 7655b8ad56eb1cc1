// The settings file and the message export as operations: save the network
// to a settings file, export the received messages, and load a settings file
// by replaying it through the other operations (board activation, node add,
// PDO install and removal, mapping, transmission type and event timer, SDO
// request and prepared message lines).
//
// Thread contract: user-interface thread only.
#ifndef HVX_UTILITY_COMMISSIONING_SETTINGS_FILE_OPERATIONS_H
#define HVX_UTILITY_COMMISSIONING_SETTINGS_FILE_OPERATIONS_H

#include <QString>

#include "files/settings_reader.h"
#include "files/settings_target.h"

namespace hvx {

class Commissioning;

// Replays a settings file through the commissioning operations. Each
// operation reports its own failures through the dialog seam; done() tells a
// subclass (the replay program prints it) what was done and whether it
// worked.
class SettingsReplay : public SettingsTarget {
 public:
  explicit SettingsReplay(Commissioning &c) : c_(c) {}

  void activateBoard(int board, int baudIndex) override;
  void addNode(int board, int node) override;
  void addSdoLine(int board, int node, const QString &line) override;
  std::optional<int> installPdo(int board, int node, PdoDirection side,
                                std::uint16_t cobId) override;
  void removePdo(int board, int node, PdoDirection side, int slot) override;
  void changeMapping(int board, int node, PdoDirection side, int slot, int entry, IoObject object,
                     int channel) override;
  void appendMapping(int board, int node, PdoDirection side, int slot, IoObject object,
                     int channel) override;
  void removeMapping(int board, int node, PdoDirection side, int slot, int entry) override;
  void addPdoMessage(int board, int node, int slot, const QString &line) override;
  int callPdoTxType(int board, int node, std::uint16_t cobId, std::uint8_t type) override;
  int callSetEventTimer(int board, int node, std::uint16_t cobId,
                        std::uint16_t milliseconds) override;
  void showError(const QString &phrase, int code) override;

  // Operations that failed so far.
  int failures() const { return failures_; }

 protected:
  // One operation carried out: a short description and whether it worked.
  virtual void done(const QString & /*what*/, bool /*ok*/) {}
  // Counts a failure and reports the operation through done().
  void note(const QString &what, bool ok);

 private:
  Commissioning &c_;
  int failures_ = 0;
};

class SettingsFileOperations {
 public:
  explicit SettingsFileOperations(Commissioning &c) : c_(c) {}

  // Writes the settings file: the chosen name with ".hvx" (see
  // files/file_names.h). "File save error!" when it cannot be written; a
  // warning names the lists that were too long for the file's counts.
  bool save(const QString &chosenName);
  // Writes the received messages: the chosen name with ".txt".
  bool exportMessages(const QString &chosenName);
  // Opens the file as named and replays it through `replay` (a plain
  // SettingsReplay when null). "File open error!", "File load error!" and
  // the conversion error end it as the reader says; the tree selection runs
  // again at the end. The reader's result (CannotOpen when the file could
  // not be opened).
  SettingsLoadResult load(const QString &path, SettingsReplay *replay = nullptr);

 private:
  Commissioning &c_;
};

}  // namespace hvx

#endif
