#include "recording_target.h"

#include <cstdarg>
#include <cstdio>

namespace hvx::test {
namespace {

struct ObjectBytes {
  std::uint8_t bits, indexLo, indexHi;
};

ObjectBytes bytesOf(IoObject object) {
  switch (object) {
    case IoObject::DigitalOutput:
      return {8, 0x00, 0x62};
    case IoObject::AnalogOutput:
      return {16, 0x11, 0x64};
    case IoObject::DigitalInput:
      return {8, 0x00, 0x60};
    case IoObject::AnalogInput:
      return {16, 0x01, 0x64};
  }
  return {0, 0, 0};
}

const char *sideName(PdoDirection side) {
  return side == PdoDirection::Rx ? "rx" : "tx";
}

}  // namespace

void RecordingTarget::record(const char *fmt, ...) {
  char line[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(line, sizeof line, fmt, args);
  va_end(args);
  calls.emplace_back(line);
}

void RecordingTarget::activateBoard(int board, int baudIndex) {
  record("activate %d %d", board, baudIndex);
  if (baudIndex >= 0 && baudIndex <= 7)
    table_.activateBoard(board, static_cast<std::uint8_t>(baudIndex));
}

void RecordingTarget::addNode(int board, int node) {
  record("add node %d %d", board, node);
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
  if (refusedCobIds.count(cobId) || slot == kNoPdoSlot) return std::nullopt;
  PdoRecord &pdo = record.pdos(side)[slot];
  pdo = PdoRecord{};
  pdo.CobId = cobId;
  pdo.TxType = 0xFF;
  NetworkTable::createPdoLists(pdo, side);
  ++record.pdoCount(side);
  return slot;
}

void RecordingTarget::removePdo(int board, int node, PdoDirection side, int slot) {
  NodeRecord &record = table_.node(board, node);
  this->record("remove pdo %d %d %s 0x%03X", board, node, sideName(side),
               record.pdos(side)[slot].CobId);
  NetworkTable::freePdoSlot(record.pdos(side)[slot]);
  --record.pdoCount(side);
}

void RecordingTarget::changeMapping(int board, int node, PdoDirection side, int slot, int entry,
                                    IoObject object, int channel) {
  PdoRecord &pdo = table_.node(board, node).pdos(side)[slot];
  record("change 0x%03X entry %d -> %d/%d", pdo.CobId, entry, static_cast<int>(object), channel);
  const ObjectBytes o = bytesOf(object);
  pdo.DataLength =
      static_cast<std::uint8_t>(pdo.DataLength - pdo.EntryBits[entry] / 8 + o.bits / 8);
  pdo.EntryBits[entry] = o.bits;
  pdo.EntrySubIndex[entry] = static_cast<std::uint8_t>(channel);
  pdo.EntryIndexLo[entry] = o.indexLo;
  pdo.EntryIndexHi[entry] = o.indexHi;
}

void RecordingTarget::appendMapping(int board, int node, PdoDirection side, int slot,
                                    IoObject object, int channel) {
  PdoRecord &pdo = table_.node(board, node).pdos(side)[slot];
  record("append 0x%03X -> %d/%d", pdo.CobId, static_cast<int>(object), channel);
  if (pdo.EntryCount >= kMappingEntryCount) return;
  const ObjectBytes o = bytesOf(object);
  const int k = pdo.EntryCount++;
  pdo.EntryBits[k] = o.bits;
  pdo.EntrySubIndex[k] = static_cast<std::uint8_t>(channel);
  pdo.EntryIndexLo[k] = o.indexLo;
  pdo.EntryIndexHi[k] = o.indexHi;
  pdo.DataLength = static_cast<std::uint8_t>(pdo.DataLength + o.bits / 8);
}

void RecordingTarget::removeMapping(int board, int node, PdoDirection side, int slot, int entry) {
  PdoRecord &pdo = table_.node(board, node).pdos(side)[slot];
  record("unmap 0x%03X entry %d", pdo.CobId, entry);
  pdo.DataLength = static_cast<std::uint8_t>(pdo.DataLength - pdo.EntryBits[entry] / 8);
  for (int k = entry; k + 1 < pdo.EntryCount; ++k) {
    pdo.EntryBits[k] = pdo.EntryBits[k + 1];
    pdo.EntrySubIndex[k] = pdo.EntrySubIndex[k + 1];
    pdo.EntryIndexLo[k] = pdo.EntryIndexLo[k + 1];
    pdo.EntryIndexHi[k] = pdo.EntryIndexHi[k + 1];
  }
  --pdo.EntryCount;
}

void RecordingTarget::addPdoMessage(int board, int node, int slot, const QString &line) {
  PdoRecord &pdo = table_.node(board, node).RxPdo[slot];
  record("message 0x%03X %s", pdo.CobId, line.toUtf8().constData());
  pdo.MsgList->add(line);
}

int RecordingTarget::callPdoTxType(int board, int node, std::uint16_t cobId, std::uint8_t type) {
  record("type %d %d 0x%03X %02X", board, node, cobId, type);
  return txTypeResult;
}

int RecordingTarget::callSetEventTimer(int board, int node, std::uint16_t cobId,
                                       std::uint16_t milliseconds) {
  record("timer %d %d 0x%03X %d", board, node, cobId, milliseconds);
  return eventTimerResult;
}

void RecordingTarget::showError(const QString &phrase, int code) {
  errors.push_back((phrase + QStringLiteral(", error = ") + QString::number(code)).toStdString());
}

}  // namespace hvx::test
