// Fuzz target: the board configuration parser. Any text either parses into a
// network within the documented limits or fails with one line naming its
// line number, with nothing in it that a terminal would act on.
#include <cstdint>
#include <string_view>

#include "config/config_parser.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  const hvx::config::ParseResult r = hvx::config::parseConfig(text);
  if (!r.ok) {
    check(!r.error.empty() && r.error.size() <= 400);
    for (char c : r.error) {
      const auto b = static_cast<unsigned char>(c);
      check(b >= 0x20 && b != 0x7F);
    }
    return 0;
  }
  check(!r.network.boards.empty() && r.network.boards.size() <= 16);
  for (const auto &board : r.network.boards) {
    check(board.switchNo <= 15 && board.nodes.size() <= 127);
    for (const auto &node : board.nodes) {
      check(node.nodeId >= 1 && node.nodeId <= 127);
      check(!node.name.empty() && node.name.size() <= 64);
      check(node.diGroups <= 64 && node.doGroups <= 64 && node.aiChannels <= 64 &&
            node.aoChannels <= 64 && node.sdoAborts.size() <= 64);
    }
  }
  return 0;
}
