/*
 * Carries the settings file both ways and writes the message export. Saving passes the network
 * table to writeSettings inside a QSaveFile, so an earlier file stays in place until commit.
 * Loading opens the file by its raw name and hands it to readSettings, which calls back the
 * SettingsReplay methods. Each of those announces its operation through begin(), runs the matching
 * commissioning operation or library call, and counts the outcome through note(). loadSummary and
 * loadSucceeded then judge the load from the reader's result together with the replay's counts.
 */
#include "commissioning/settings_file_operations.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HALVEX.h"
#include "commissioning/board_operations.h"
#include "commissioning/commissioning.h"
#include "commissioning/mapping_operations.h"
#include "commissioning/node_operations.h"
#include "commissioning/pdo_message_operations.h"
#include "commissioning/pdo_operations.h"
#include "commissioning/sdo_operations.h"
#include "dialogs/dialogs.h"
#include "files/file_names.h"
#include "files/message_export.h"
#include "files/settings_writer.h"

namespace hvx {
namespace {

QString sideName(PdoDirection side) {
  return side == PdoDirection::Rx ? QStringLiteral("receive") : QStringLiteral("transmit");
}

// Fixed-width numbers: board 1 node 5 gives "board 01 node 005".
QString where(int board, int node) {
  return QString::asprintf("board %02d node %03d", board, node);
}

// Reads the COB-ID the slot holds before the operation runs, so a description names the PDO as the
// file left it; board, node and slot are used as indexes as they come.
std::uint16_t cobIdOf(Commissioning &c, int board, int node, PdoDirection side, int slot) {
  return c.table().node(board, node).pdos(side)[slot].CobId;
}

}  // namespace

void SettingsReplay::note(const QString &what, OperationResult result) {
  // Every operation counts here, whether Ok, Kept or Failed; only Failed adds to failures_.
  ++operations_;
  if (result == OperationResult::Failed) {
    ++failures_;
    // line_ is the line the reader last reported through lineTaken(), so the first failure keeps
    // its line and later failures do not move it; 0 can mean none because lines count from 1.
    if (firstFailedLine_ == 0) firstFailedLine_ = line_;
  }
  done(what, result);
}

QString SettingsReplay::begin(const QString &what) {
  starting(what);
  return what;
}

void SettingsReplay::activateBoard(int board, int baudIndex) {
  const QString what =
      begin(QString::asprintf("activate board %02d at bit rate %d", board, baudIndex));
  // A bit-rate index outside 0..kBaudRateCount-1 is counted as failed without asking the board to
  // activate.
  if (baudIndex < 0 || baudIndex >= kBaudRateCount) {
    // The board window refuses a missing bit-rate choice the same way.
    showWarning(QStringLiteral("No baudrate is selected"));
    note(what, false);
    return;
  }
  note(what, BoardOperations(c_).activate(board, baudIndex));
}

void SettingsReplay::boardAbsent(int board) {
  // An absent board's section counts as one failed operation, so it appears in the failure count
  // and the first failed line.
  note(begin(QString::asprintf("board %02d is not present: its section is passed over", board)),
       false);
}

void SettingsReplay::boardOutOfRange(int number) {
  note(begin(QString::asprintf("board %d is not a board number (0 to %d): its section is "
                               "passed over",
                               number, kBoardCount - 1)),
       false);
}

void SettingsReplay::addNode(int board, int node) {
  const QString what = begin(QStringLiteral("add ") + where(board, node));
  const bool ok = NodeOperations(c_).add(board, node);
  // Success needs both a true result from add() and the node marked Present afterwards; otherwise
  // the operation counts as failed.
  note(what, ok && c_.table().node(board, node).Present);
}

void SettingsReplay::addSdoLine(int board, int node, const QString &line) {
  const QString what =
      begin(where(board, node) + QStringLiteral(": SDO request \"") + line + QStringLiteral("\""));
  // A request line is only stored, so success counts as Kept, not Ok; addRequest gives -1 when the
  // node has no SDO lists.
  note(what, SdoOperations(c_).addRequest(board, node, line) >= 0 ? OperationResult::Kept
                                                                  : OperationResult::Failed);
}

std::optional<int> SettingsReplay::installPdo(int board, int node, PdoDirection side,
                                              std::uint16_t cobId) {
  const QString what =
      begin(where(board, node) +
            QString::asprintf(": new %s PDO 0x%03X", qPrintable(sideName(side)), cobId));
  // The slot goes back to the reader so that later lines of the file can refer to this PDO.
  const std::optional<int> slot = PdoOperations(c_).create(board, node, side, cobId);
  note(what, slot.has_value());
  return slot;
}

void SettingsReplay::removePdo(int board, int node, PdoDirection side, int slot) {
  // The COB-ID is read before remove() frees the slot.
  const std::uint16_t cobId = cobIdOf(c_, board, node, side, slot);
  const QString what =
      begin(where(board, node) +
            QString::asprintf(": remove %s PDO 0x%03X", qPrintable(sideName(side)), cobId));
  note(what, PdoOperations(c_).remove(board, node, side, slot));
}

void SettingsReplay::changeMapping(int board, int node, PdoDirection side, int slot, int entry,
                                   IoObject object, int channel) {
  const std::uint16_t cobId = cobIdOf(c_, board, node, side, slot);
  // entry counts from 0 but is shown from 1: entry 0 appears as "entry 1".
  const QString what = begin(
      where(board, node) + QString::asprintf(": PDO 0x%03X entry %d becomes %s %02d", cobId,
                                             entry + 1, qPrintable(ioObjectName(object)), channel));
  note(what, MappingOperations(c_).change(board, node, side, slot, entry, object, channel));
}

void SettingsReplay::appendMapping(int board, int node, PdoDirection side, int slot,
                                   IoObject object, int channel) {
  const std::uint16_t cobId = cobIdOf(c_, board, node, side, slot);
  const QString what =
      begin(where(board, node) + QString::asprintf(": PDO 0x%03X maps %s %02d", cobId,
                                                   qPrintable(ioObjectName(object)), channel));
  note(what, MappingOperations(c_).add(board, node, side, slot, object, channel));
}

void SettingsReplay::removeMapping(int board, int node, PdoDirection side, int slot, int entry) {
  const std::uint16_t cobId = cobIdOf(c_, board, node, side, slot);
  const QString what = begin(where(board, node) +
                             QString::asprintf(": PDO 0x%03X entry %d removed", cobId, entry + 1));
  note(what, MappingOperations(c_).remove(board, node, side, slot, entry));
}

void SettingsReplay::addPdoMessage(int board, int node, int slot, const QString &line) {
  // Prepared message lines belong to receive-side PDOs, so the COB-ID comes from the Rx slots.
  const std::uint16_t cobId = cobIdOf(c_, board, node, PdoDirection::Rx, slot);
  const QString what =
      begin(where(board, node) + QString::asprintf(": PDO 0x%03X message \"", cobId) + line +
            QStringLiteral("\""));
  note(what, PdoMessageOperations(c_).appendMessageLine(board, node, slot, line).has_value()
                 ? OperationResult::Kept
                 : OperationResult::Failed);
}

int SettingsReplay::callPdoTxType(int board, int node, std::uint16_t cobId, std::uint8_t type) {
  const QString what = begin(where(board, node) +
                             QString::asprintf(": PDO 0x%03X transmission type %02X", cobId, type));
  // Calls the library directly instead of PdoParameterOperations, so this method shows no failure
  // dialog and changes no table record; the raw code goes back to the reader, which decides what
  // follows.
  const int r = HALVEX_PDOTxType(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(node),
                                 cobId, type);
  note(what, r == 0);
  return r;
}

int SettingsReplay::callSetEventTimer(int board, int node, std::uint16_t cobId,
                                      std::uint16_t milliseconds) {
  const QString what =
      begin(where(board, node) +
            QString::asprintf(": PDO 0x%03X event timer %u ms", cobId, unsigned{milliseconds}));
  const int r = HALVEX_SetEventTimer(static_cast<std::uint32_t>(board),
                                     static_cast<std::uint8_t>(node), cobId, milliseconds);
  note(what, r == 0);
  return r;
}

void SettingsReplay::showError(const QString &phrase, int code) {
  // The qualified name reaches the free function; an unqualified call would land in this override
  // again.
  hvx::showError(phrase, code);
}

namespace {

QString howItEnded(const SettingsLoadResult &result) {
  using Outcome = SettingsLoadResult::Outcome;
  switch (result.outcome) {
    case Outcome::Complete:
      return QStringLiteral("complete");
    case Outcome::BudgetUsed:
      return QStringLiteral("stopped after %1 lines").arg(kMainLoopLines);
    case Outcome::FormatError:
      return QStringLiteral("File load error!");
    case Outcome::NotANumber:
      return notANumberText(result.badText);
    case Outcome::BadCount:
      return badCountText(result.badText);
    case Outcome::Cancelled:
      return QStringLiteral("cancelled");
    case Outcome::CannotOpen:
      return QStringLiteral("File open error!");
  }
  // Reached only for a value outside the listed outcomes.
  return QStringLiteral("?");
}

bool readToTheEnd(const SettingsLoadResult &result) {
  // Stopping at the line budget counts as reading to the end.
  return result.outcome == SettingsLoadResult::Outcome::Complete ||
         result.outcome == SettingsLoadResult::Outcome::BudgetUsed;
}

}  // namespace

QString loadSummary(const QString &shownName, const SettingsLoadResult &result,
                    const SettingsReplay &replay) {
  // The first failing line: an operation's, or else the line that ended
  // the load when that was an error.
  int firstFailure = replay.firstFailedLine();
  if (firstFailure == 0 && !readToTheEnd(result) &&
      result.outcome != SettingsLoadResult::Outcome::Cancelled)
    firstFailure = result.line;
  QString text = QStringLiteral("%1: %2 at line %3; %4 operation(s) done, %5 failed")
                     .arg(shownName, howItEnded(result))
                     .arg(result.line)
                     .arg(replay.operations())
                     .arg(replay.failures());
  // With no failure at all the clause is left off.
  if (firstFailure > 0) text += QStringLiteral(", the first at line %1").arg(firstFailure);
  return text;
}

bool loadSucceeded(const SettingsLoadResult &result, const SettingsReplay &replay) {
  // A Complete load with one failed operation is not a success.
  return readToTheEnd(result) && replay.failures() == 0;
}

bool SettingsFileOperations::save(const QString &chosenName) {
  QSaveFile file(settingsFileName(chosenName));
  if (!file.open(QIODevice::WriteOnly)) {
    showErrorText(QStringLiteral("File save error!"));
    return false;
  }
  const SettingsWriteReport report = writeSettings(c_.table(), file);
  // When report.ok is false commit() is never called, and QSaveFile discards its temporary file on
  // destruction, leaving any earlier file untouched.
  if (!report.ok || !file.commit()) {
    showErrorText(QStringLiteral("File save error!"));
    return false;
  }
  // The file is already saved at this point; cut lists only add a warning and still return true.
  if (!report.cutLists.isEmpty()) {
    showWarning(QStringLiteral("These lists have more than %1 lines; only their first %1 lines "
                               "were saved:\n")
                    .arg(kMaxCountedLines) +
                report.cutLists.join(QLatin1Char('\n')));
  }
  return true;
}

bool SettingsFileOperations::exportMessages(const QString &chosenName) {
  QSaveFile file(exportFileName(chosenName));
  // Open, write and commit failures all end in the same message and nothing replaces an earlier
  // file.
  if (!file.open(QIODevice::WriteOnly) || !writeMessageExport(c_.table(), file) || !file.commit()) {
    showErrorText(QStringLiteral("File save error!"));
    return false;
  }
  return true;
}

SettingsLoadResult SettingsFileOperations::load(const QString &path, SettingsReplay *replay) {
  // QFile::encodeName turns the path into the file system's bytes, so both loads meet in
  // loadNamed.
  return loadNamed(QFile::encodeName(path), replay);
}

namespace {

// Opens the file by the file system's own bytes for its name: a name that
// is not valid text would not survive a trip through QString. A folder is
// not a settings file.
bool openNamed(QFile &file, const QByteArray &fileSystemName) {
  // O_CLOEXEC keeps the descriptor out of any child process started later.
  const int fd = ::open(fileSystemName.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // fstat on the open descriptor checks the very file that was opened, not one that might take its
  // name in between.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return false;
  }
  // With AutoCloseHandle the QFile owns fd after a successful open; only when open fails does this
  // function close it.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  return true;
}

}  // namespace

SettingsLoadResult SettingsFileOperations::loadNamed(const QByteArray &fileSystemName,
                                                     SettingsReplay *replay) {
  const Busy busy;
  QFile file;
  // A name with a NUL byte would be cut short when passed to open() as a C string, so such names
  // and empty ones are refused.
  if (fileSystemName.isEmpty() || fileSystemName.contains('\0') ||
      !openNamed(file, fileSystemName)) {
    showErrorText(QStringLiteral("File open error!"));
    SettingsLoadResult result;
    result.outcome = SettingsLoadResult::Outcome::CannotOpen;
    return result;
  }
  // The note lives until load returns; it shows only the last part of the name, decoded for
  // display.
  const ProgressNote note(c_, QStringLiteral("Loading settings from %1 …")
                                  .arg(QFileInfo(QFile::decodeName(fileSystemName)).fileName()));
  // Without a caller's replay the counts of plain are lost when loadNamed returns.
  SettingsReplay plain(c_);
  const SettingsLoadResult result = readSettings(file, c_.table(), replay ? *replay : plain);
  // Complete, BudgetUsed and Cancelled show no dialog here; CannotOpen has already returned above.
  switch (result.outcome) {
    case SettingsLoadResult::Outcome::FormatError:
      showErrorText(QStringLiteral("File load error!"));
      break;
    case SettingsLoadResult::Outcome::NotANumber:
      dialogs().applicationError(notANumberText(result.badText));
      break;
    case SettingsLoadResult::Outcome::BadCount:
      dialogs().applicationError(badCountText(result.badText));
      break;
    default:
      break;
  }
  // Runs for every load that got past opening, errors and cancels included, since part of the file
  // may already have been applied.
  c_.selection().reshow();
  return result;
}

}  // namespace hvx
