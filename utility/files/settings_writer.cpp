/*
 * Writes the network table to a device as a text settings file. writeSettings walks the board
 * indexes below kBoardCount, skips inactive boards and passes each present node to writeNode.
 * writeNode writes the node's SDO lines, then its receive PDOs with mapping and messages, then its
 * transmit PDOs with mapping. Every line count passes through countedLines first, which caps it
 * and records the cut list in the shared report, so each header's count matches the lines written
 * under it. All text goes through one LineSink, whose flush result becomes report.ok.
 */
#include "files/settings_writer.h"

#include <algorithm>
#include <vector>

#include "files/line_sink.h"

namespace hvx {
namespace {

// COB-IDs of the used slots of one side, ascending; the first slot holding
// each COB-ID is the one written.
std::vector<const PdoSlot *> pdosByCobId(const NodeRecord &node, PdoDirection direction) {
  std::vector<const PdoSlot *> pdos;
  for (const PdoSlot &pdo : node.pdos(direction)) {
    if (pdo.used()) pdos.push_back(&pdo);
  }
  // stable_sort keeps used slots that share a COB-ID in their slot order.
  std::stable_sort(pdos.begin(), pdos.end(),
                   [](const PdoSlot *a, const PdoSlot *b) { return a->CobId < b->CobId; });
  return pdos;
}

int countedLines(const TextList *list, const QString &what, SettingsWriteReport &report) {
  // A null list counts as zero lines. A list of 12000 lines yields 9999 and adds `what` to
  // report.cutLists.
  const int count = list ? list->count() : 0;
  if (count <= kMaxCountedLines) return count;
  report.cutLists << what;
  return kMaxCountedLines;
}

// count must come from countedLines: it never exceeds the list's size, and it is 0 when the list
// is null.
void writeLines(LineSink &out, const TextList *list, int count, const char *prefix) {
  for (int row = 0; row < count; ++row) {
    out.text(prefix);
    out.text(list->view(row));
    out.text("\n");
  }
}

void writeMapping(LineSink &out, const PdoSlot &pdo) {
  // EntryCount is capped at kMappingEntryCount so the entry arrays are read only within their
  // length; each entry is written as bits, sub-index, index low byte, index high byte.
  const int entries = std::min<int>(pdo.EntryCount, kMappingEntryCount);
  for (int k = 0; k < entries; ++k) {
    out.format("    [%02X,%02X,%02X,%02X]\n", pdo.EntryBits[k], pdo.EntrySubIndex[k],
               pdo.EntryIndexLo[k], pdo.EntryIndexHi[k]);
  }
}

void writeNode(LineSink &out, int board, int id, const NodeRecord &node,
               SettingsWriteReport &report) {
  // Names the node in report entries: board 0, node 5 gives "Board 00 Node 005".
  const QString where = QString::asprintf("Board %02d Node %03d", board, id);
  const int sdoLines =
      countedLines(node.SdoList.get(), where + QStringLiteral(": SDO requests"), report);
  // The capped count is taken before any line is written, so the header matches the body.
  out.format(" [Node: %03d, SDOCnt: %04d]\n", id, sdoLines);
  writeLines(out, node.SdoList.get(), sdoLines, "  :");

  const auto rx = pdosByCobId(node, PdoDirection::Rx);
  // rx holds only used slots, so the count excludes empty ones.
  out.format("  [RxPDO: %02d]\n", static_cast<int>(rx.size()));
  for (const PdoSlot *pdo : rx) {
    const int messages = countedLines(
        pdo->MsgList.get(),
        where + QString::asprintf(": messages of receive PDO 0x%03X", pdo->CobId), report);
    out.format("   [0x%03X: TxType:%02X, Entry:%d, Len:%d, PDOCnt:%04d]\n", pdo->CobId, pdo->TxType,
               pdo->EntryCount, pdo->DataLength, messages);
    writeMapping(out, *pdo);
    writeLines(out, pdo->MsgList.get(), messages, "     :");
  }

  const auto tx = pdosByCobId(node, PdoDirection::Tx);
  out.format("  [TxPDO: %02d]\n", static_cast<int>(tx.size()));
  for (const PdoSlot *pdo : tx) {
    // Transmit PDOs have no message list; only the parameters and the mapping are written.
    out.format("   [0x%03X: TxType:%02X, EventTimer:%04X, Entry:%d, Len:%d]\n", pdo->CobId,
               pdo->TxType, pdo->EventTimer, pdo->EntryCount, pdo->DataLength);
    writeMapping(out, *pdo);
  }
}

}  // namespace

SettingsWriteReport writeSettings(const NetworkTable &table, QIODevice &device) {
  SettingsWriteReport report;
  LineSink out(device);
  out.text("HVX Utility Setting Parameter.\n\n");
  for (int b = 0; b < kBoardCount; ++b) {
    const BoardRecord &board = table.board(b);
    if (!board.Active) continue;
    // The bit rate is written as its index, in decimal.
    out.format("[Board: %02d Baudrate: %d]\n", b, board.BaudIndex);
    for (int id = 0; id < kNodeCount; ++id) {
      const NodeRecord &node = board.Nodes[id];
      if (node.Present) writeNode(out, b, id, node, report);
    }
  }
  // "[END]" closes the file and has no trailing newline.
  out.text("[END]");
  // ok reflects only the final flush, so a refused write anywhere before it shows up here.
  report.ok = out.flush();
  return report;
}

}  // namespace hvx
