/*
 * Registers one node's answers in the fake master library. Its name is answered at 0x1008 (an
 * abort when the name is empty), a zero value at 0x100C, the four I/O counts at their indices, and
 * then its COB-ID info.
 */
#include "support/node_script.h"

#include "fake_halvex.h"

void scriptNode(int board, int nodeId, const NodeScript &script) {
  using namespace fake_halvex;
  const auto b = static_cast<std::uint32_t>(board);
  const auto n = static_cast<std::uint8_t>(nodeId);
  setSdoRead(
      b, n, 0x1008, 0,
      script.name.isEmpty() ? sdoAbort(0x1008, 0, 0x06020000) : sdoText(script.name.toStdString()));
  setSdoRead(b, n, 0x100C, 0, sdoValue(0x100C, 0, 0));
  setSdoRead(b, n, 0x6200, 0, sdoValue(0x6200, 0, script.doCount));
  setSdoRead(b, n, 0x6000, 0, sdoValue(0x6000, 0, script.diCount));
  setSdoRead(b, n, 0x6411, 0, sdoValue(0x6411, 0, script.aoCount));
  setSdoRead(b, n, 0x6401, 0, sdoValue(0x6401, 0, script.aiCount));
  CobIdInfo info;
  info.syncCobId = script.syncCobId;
  // An emcyCobId of 0 means 0x80 plus the node id, so node 5 gets 0x85.
  info.emcyCobId = script.emcyCobId ? script.emcyCobId : static_cast<std::uint16_t>(0x80 + nodeId);
  info.rx = script.rx;
  info.tx = script.tx;
  setCobIdInfo(b, n, info);
}
