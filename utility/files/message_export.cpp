/*
 * Walks boards and nodes in number order, writing a header for each present node followed by its
 * three lists, each line indented three blanks. All output goes through one LineSink, whose final
 * flush reports whether any block write failed.
 */
#include "files/message_export.h"

#include "files/line_sink.h"

namespace hvx {
namespace {

void writeItems(LineSink &out, const TextList *list) {
  if (!list) return;
  for (int row = 0; row < list->count(); ++row) {
    out.text("   ");
    out.text(list->view(row));
    out.text("\n");
  }
}

}  // namespace

bool writeMessageExport(const NetworkTable &table, QIODevice &device) {
  LineSink out(device);
  out.text("HVX Utility Receive Message.\n\n");
  for (int b = 0; b < kBoardCount; ++b) {
    const BoardRecord &board = table.board(b);
    if (!board.Active) continue;
    for (int id = 0; id < kNodeCount; ++id) {
      const NodeRecord &node = board.Nodes[id];
      if (!node.Present) continue;
      out.format("Board[%d].Node[%d]:\n", b, id);
      out.text(" SDO Receive Message:\n");
      writeItems(out, node.SdoResponseList.get());
      out.text(" PDO Receive Message:\n");
      writeItems(out, node.TxMsgList.get());
      out.text(" EMCY Receive Message:\n");
      // Ring slots in slot order: arrival order until the ring has wrapped.
      const int texts = std::min<int>(node.EmcyCount, kEmcyTextCount);
      // EmcyCount can exceed the ring size, so only the ring's slots are read; for example, a
      // count of 2 reads slots 0 and 1.
      for (int slot = 0; slot < texts; ++slot) {
        const QByteArray text = node.EmcyTexts[slot].toUtf8();
        out.text("   ");
        out.text(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        out.text("\n");
      }
    }
  }
  return out.flush();
}

}  // namespace hvx
