// The settings file and the message export as operations: save the network
// to a settings file, export the received messages, and load a settings file
// by replaying it through the other operations (board activation, node add,
// PDO install and removal, mapping, transmission type and event timer, SDO
// request and prepared message lines).
//
// Thread contract: user-interface thread only.
#ifndef HVX_UTILITY_COMMISSIONING_SETTINGS_FILE_OPERATIONS_H
#define HVX_UTILITY_COMMISSIONING_SETTINGS_FILE_OPERATIONS_H

#include <QByteArray>
#include <QString>

#include "files/settings_reader.h"
#include "files/settings_target.h"

namespace hvx {

class Commissioning;

// What became of one operation of a load: it worked, it failed, or its line
// was only kept in a list (an SDO request, a prepared message: nothing is
// sent to a node).
enum class OperationResult { Ok, Kept, Failed };

// Replays a settings file through the commissioning operations. Each
// operation reports its own failures through the dialog seam; starting()
// tells a subclass what is about to be done and done() what was done (the
// replay program prints it, the utility's progress window shows it). Board
// sections that are not applied (absent board, number outside 0..15) count
// as failed operations.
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
  void lineTaken(int line) override { line_ = line; }
  void boardAbsent(int board) override;
  void boardOutOfRange(int number) override;

  // Operations carried out so far (worked, kept or failed), those that
  // failed, and the file's line of the first failure (0: none).
  int operations() const { return operations_; }
  int failures() const { return failures_; }
  int firstFailedLine() const { return firstFailedLine_; }
  // The file's line being applied now (from 1).
  int line() const { return line_; }

 protected:
  // An operation about to be carried out: a short description.
  virtual void starting(const QString & /*what*/) {}
  // One operation carried out: its description and what became of it.
  virtual void done(const QString & /*what*/, OperationResult /*result*/) {}

 private:
  // Counts the operation and reports it through done().
  void note(const QString &what, OperationResult result);
  void note(const QString &what, bool ok) {
    note(what, ok ? OperationResult::Ok : OperationResult::Failed);
  }
  // Announces the operation through starting() and returns its description.
  QString begin(const QString &what);

  Commissioning &c_;
  int operations_ = 0;
  int failures_ = 0;
  int firstFailedLine_ = 0;
  int line_ = 0;
};

// The one line that ends every load, in the utility and in the replay
// program alike: "<file>: <how it ended> at line <n>; <k> operation(s) done,
// <f> failed[, the first at line <m>]". shownName is the file as the user
// named it.
QString loadSummary(const QString &shownName, const SettingsLoadResult &result,
                    const SettingsReplay &replay);
// True when the load read its file to the end (or its line budget) and no
// operation failed.
bool loadSucceeded(const SettingsLoadResult &result, const SettingsReplay &replay);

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
  // The same for a file named in the file system's own bytes (a command
  // line argument), which need not be valid text in any encoding.
  SettingsLoadResult loadNamed(const QByteArray &fileSystemName, SettingsReplay *replay = nullptr);

 private:
  Commissioning &c_;
};

}  // namespace hvx

#endif
