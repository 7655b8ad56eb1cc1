#include "commissioning/settings_file_operations.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

QString where(int board, int node) {
  return QString::asprintf("board %02d node %03d", board, node);
}

std::uint16_t cobIdOf(Commissioning &c, int board, int node, PdoDirection side, int slot) {
  return c.table().node(board, node).pdos(side)[slot].CobId;
}

}  // namespace

void SettingsReplay::note(const QString &what, bool ok) {
  if (!ok) ++failures_;
  done(what, ok);
}

void SettingsReplay::activateBoard(int board, int baudIndex) {
  const QString what = QString::asprintf("activate board %02d at bit rate %d", board, baudIndex);
  if (baudIndex < 0 || baudIndex >= kBaudRateCount) {
    // The board window refuses a missing bit-rate choice the same way.
    showWarning(QStringLiteral("No baudrate is selected"));
    note(what, false);
    return;
  }
  note(what, BoardOperations(c_).activate(board, baudIndex));
}

void SettingsReplay::addNode(int board, int node) {
  const bool ok = NodeOperations(c_).add(board, node);
  note(QStringLiteral("add ") + where(board, node), ok && c_.table().node(board, node).Present);
}

void SettingsReplay::addSdoLine(int board, int node, const QString &line) {
  note(where(board, node) + QStringLiteral(": SDO request \"") + line + QStringLiteral("\""),
       SdoOperations(c_).addRequest(board, node, line) >= 0);
}

std::optional<int> SettingsReplay::installPdo(int board, int node, PdoDirection side,
                                              std::uint16_t cobId) {
  const std::optional<int> slot = PdoOperations(c_).create(board, node, side, cobId);
  note(where(board, node) +
           QString::asprintf(": new %s PDO 0x%03X", qPrintable(sideName(side)), cobId),
       slot.has_value());
  return slot;
}

void SettingsReplay::removePdo(int board, int node, PdoDirection side, int slot) {
  const std::uint16_t cobId = cobIdOf(c_, board, node, side, slot);
  note(where(board, node) +
           QString::asprintf(": remove %s PDO 0x%03X", qPrintable(sideName(side)), cobId),
       PdoOperations(c_).remove(board, node, side, slot));
}

void SettingsReplay::changeMapping(int board, int node, PdoDirection side, int slot, int entry,
                                   IoObject object, int channel) {
  const std::uint16_t cobId = cobIdOf(c_, board, node, side, slot);
  note(where(board, node) + QString::asprintf(": PDO 0x%03X entry %d becomes %s %02d", cobId,
                                              entry + 1, qPrintable(ioObjectName(object)), channel),
       MappingOperations(c_).change(board, node, side, slot, entry, object, channel));
}

void SettingsReplay::appendMapping(int board, int node, PdoDirection side, int slot,
                                   IoObject object, int channel) {
  const std::uint16_t cobId = cobIdOf(c_, board, node, side, slot);
  note(where(board, node) + QString::asprintf(": PDO 0x%03X maps %s %02d", cobId,
                                              qPrintable(ioObjectName(object)), channel),
       MappingOperations(c_).add(board, node, side, slot, object, channel));
}

void SettingsReplay::removeMapping(int board, int node, PdoDirection side, int slot, int entry) {
  const std::uint16_t cobId = cobIdOf(c_, board, node, side, slot);
  note(where(board, node) + QString::asprintf(": PDO 0x%03X entry %d removed", cobId, entry + 1),
       MappingOperations(c_).remove(board, node, side, slot, entry));
}

void SettingsReplay::addPdoMessage(int board, int node, int slot, const QString &line) {
  const std::uint16_t cobId = cobIdOf(c_, board, node, PdoDirection::Rx, slot);
  note(where(board, node) + QString::asprintf(": PDO 0x%03X message \"", cobId) + line +
           QStringLiteral("\""),
       PdoMessageOperations(c_).appendMessageLine(board, node, slot, line).has_value());
}

int SettingsReplay::callPdoTxType(int board, int node, std::uint16_t cobId, std::uint8_t type) {
  const int r = HALVEX_PDOTxType(static_cast<std::uint32_t>(board), static_cast<std::uint8_t>(node),
                                 cobId, type);
  note(where(board, node) + QString::asprintf(": PDO 0x%03X transmission type %02X", cobId, type),
       r == 0);
  return r;
}

int SettingsReplay::callSetEventTimer(int board, int node, std::uint16_t cobId,
                                      std::uint16_t milliseconds) {
  const int r = HALVEX_SetEventTimer(static_cast<std::uint32_t>(board),
                                     static_cast<std::uint8_t>(node), cobId, milliseconds);
  note(where(board, node) +
           QString::asprintf(": PDO 0x%03X event timer %u ms", cobId, unsigned{milliseconds}),
       r == 0);
  return r;
}

void SettingsReplay::showError(const QString &phrase, int code) {
  hvx::showError(phrase, code);
}

bool SettingsFileOperations::save(const QString &chosenName) {
  QSaveFile file(settingsFileName(chosenName));
  if (!file.open(QIODevice::WriteOnly)) {
    showErrorText(QStringLiteral("File save error!"));
    return false;
  }
  const SettingsWriteReport report = writeSettings(c_.table(), file);
  if (!report.ok || !file.commit()) {
    showErrorText(QStringLiteral("File save error!"));
    return false;
  }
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
  if (!file.open(QIODevice::WriteOnly) || !writeMessageExport(c_.table(), file) || !file.commit()) {
    showErrorText(QStringLiteral("File save error!"));
    return false;
  }
  return true;
}

SettingsLoadResult SettingsFileOperations::load(const QString &path, SettingsReplay *replay) {
  const Busy busy;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    showErrorText(QStringLiteral("File open error!"));
    SettingsLoadResult result;
    result.outcome = SettingsLoadResult::Outcome::CannotOpen;
    return result;
  }
  const ProgressNote note(
      c_, QStringLiteral("Loading settings from %1 …").arg(QFileInfo(path).fileName()));
  SettingsReplay plain(c_);
  const SettingsLoadResult result = readSettings(file, c_.table(), replay ? *replay : plain);
  switch (result.outcome) {
    case SettingsLoadResult::Outcome::FormatError:
      showErrorText(QStringLiteral("File load error!"));
      break;
    case SettingsLoadResult::Outcome::NotANumber:
      dialogs().applicationError(notANumberText(result.badText));
      break;
    default:
      break;
  }
  c_.selection().reshow();
  return result;
}

}  // namespace hvx
