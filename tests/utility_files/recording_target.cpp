/*
 * Implements the test SettingsTarget. Each override first appends a formatted line to calls, then
 * applies the same change to the shared table through NetworkTable helpers, so a replayed file can
 * be saved again and compared. Failures are simulated through silentNodes, refusedCobIds,
 * txTypeResult and eventTimerResult. showError collects its messages in errors rather than in
 * calls.
 */
#include "recording_target.h"

#include <cstdarg>
#include <cstdio>

namespace hvx::test {
namespace {

// Gives the rx/tx word used in recorded PDO lines such as install 1 5 rx 0x205.
const char *sideName(PdoDirection side) {
  return side == PdoDirection::Rx ? "rx" : "tx";
}

}  // namespace

// Formats into a fixed 512-byte buffer; vsnprintf truncates anything longer, so a very long SDO or
// message line is recorded cut short.
void RecordingTarget::record(const char *fmt, ...) {
  char line[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(line, sizeof line, fmt, args);
  va_end(args);
  calls.emplace_back(line);
}

// The call is always logged, but only indexes 0 to 7 reach the table. The reader test with
// Baudrate: 9 therefore logs activate 0 9 without changing the table.
void RecordingTarget::activateBoard(int board, int baudIndex) {
  record("activate %d %d", board, baudIndex);
  if (baudIndex >= 0 && baudIndex <= 7)
    table_.activateBoard(board, static_cast<std::uint8_t>(baudIndex));
}

void RecordingTarget::addNode(int board, int node) {
  record("add node %d %d", board, node);
  // Nodes in silentNodes are logged but never added, standing in for a node that does not answer.
  if (!silentNodes.count(node)) table_.addNode(board, node);
}

void RecordingTarget::addSdoLine(int board, int node, const QString &line) {
  record("sdo %d %d %s", board, node, line.toUtf8().constData());
  table_.node(board, node).SdoList->add(line);
}

std::optional<int> RecordingTarget::installPdo(int board, int node, PdoDirection side,
                                               std::uint16_t cobId) {
  record("install %d %d %s 0x%03X", board, node, sideName(side), cobId);
  NodeRecord &record = table_.node(board, node);
  const int slot = NetworkTable::firstFreePdoSlot(record, side);
  // The install is logged before this check, so a refused one still shows in calls. A refused
  // COB-ID or a node with no free slot returns nullopt and leaves the table untouched.
  if (refusedCobIds.count(cobId) || slot == kNoPdoSlot) return std::nullopt;
  PdoSlot &pdo = record.pdos(side)[slot];
  // Resetting the slot drops any old mapping before CobId and a transmission type of 0xFF are set.
  // createPdoLists then gives the slot its lists, and the side's count grows by one.
  pdo = PdoSlot{};
  pdo.CobId = cobId;
  pdo.TxType = 0xFF;
  NetworkTable::createPdoLists(pdo, side);
  ++record.pdoCount(side);
  return slot;
}

void RecordingTarget::removePdo(int board, int node, PdoDirection side, int slot) {
  NodeRecord &record = table_.node(board, node);
  // The local NodeRecord named record hides the member function, so the call needs this->. The
  // COB-ID is read for the log before the slot is freed.
  this->record("remove pdo %d %d %s 0x%03X", board, node, sideName(side),
               record.pdos(side)[slot].CobId);
  NetworkTable::freePdoSlot(record.pdos(side)[slot]);
  --record.pdoCount(side);
}

void RecordingTarget::changeMapping(int board, int node, PdoDirection side, int slot, int entry,
                                    IoObject object, int channel) {
  PdoSlot &pdo = table_.node(board, node).pdos(side)[slot];
  // qPrintable turns the object name into the DO or AO text seen in lines such as change 0x201
  // entry 1 -> DO/3.
  record("change 0x%03X entry %d -> %s/%d", pdo.CobId, entry, qPrintable(ioObjectName(object)),
         channel);
  replaceMappingEntry(pdo, entry, ioMapping(object, channel));
}

void RecordingTarget::appendMapping(int board, int node, PdoDirection side, int slot,
                                    IoObject object, int channel) {
  PdoSlot &pdo = table_.node(board, node).pdos(side)[slot];
  record("append 0x%03X -> %s/%d", pdo.CobId, qPrintable(ioObjectName(object)), channel);
  appendMappingEntry(pdo, ioMapping(object, channel));
}

void RecordingTarget::removeMapping(int board, int node, PdoDirection side, int slot, int entry) {
  PdoSlot &pdo = table_.node(board, node).pdos(side)[slot];
  record("unmap 0x%03X entry %d", pdo.CobId, entry);
  removeMappingEntry(pdo, entry);
}

void RecordingTarget::addPdoMessage(int board, int node, int slot, const QString &line) {
  // There is no side parameter, so messages are stored only on receive PDOs, in RxPdo.
  PdoSlot &pdo = table_.node(board, node).RxPdo[slot];
  record("message 0x%03X %s", pdo.CobId, line.toUtf8().constData());
  pdo.MsgList->add(line);
}

int RecordingTarget::callPdoTxType(int board, int node, std::uint16_t cobId, std::uint8_t type) {
  record("type %d %d 0x%03X %02X", board, node, cobId, type);
  // The node call itself is not simulated and the table is not changed. The configured result is
  // returned, and tests set a nonzero value such as 33 to make the reader report a failure.
  return txTypeResult;
}

int RecordingTarget::callSetEventTimer(int board, int node, std::uint16_t cobId,
                                       std::uint16_t milliseconds) {
  record("timer %d %d 0x%03X %d", board, node, cobId, milliseconds);
  return eventTimerResult;
}

void RecordingTarget::showError(const QString &phrase, int code) {
  // Kept apart from calls so that tests can compare error messages on their own, for example Set
  // transmission type failure, error = 33.
  errors.push_back((phrase + QStringLiteral(", error = ") + QString::number(code)).toStdString());
}

void RecordingTarget::boardAbsent(int board) {
  record("absent board %d", board);
}

void RecordingTarget::boardOutOfRange(int number) {
  record("board number %d", number);
}

}  // namespace hvx::test
