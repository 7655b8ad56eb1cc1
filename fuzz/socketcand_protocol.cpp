// Fuzz target: the socketcand protocol as a client's bytes reach the
// endpoint. The input is cut into reads of varying size and fed to the
// element splitter; every element is parsed as a command. The splitter keeps
// no more than its limit between reads, a parsed frame is a valid CAN frame,
// and whatever the client sent comes back in an error element only as one
// element (no '<' or '>' inside).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "can/socketcand/socketcand_protocol.h"
#include "fuzz_input.h"

namespace {

using namespace hvx::can::socketcand;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr std::size_t kMaxElement = 256;

void checkOneElement(const std::string &text) {
  check(text.size() >= 4 && text.front() == '<' && text.back() == '>');
  check(text.find_first_of("<>", 1) == text.size() - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  hvx::fuzz::Input in(data, size);
  ElementSplitter splitter(kMaxElement);
  std::vector<Piece> pieces;
  while (in.remaining_bytes() > 0) {
    const auto chunk = in.ConsumeBytes<char>(in.ConsumeIntegralInRange<std::size_t>(1, 64));
    pieces.clear();
    splitter.feed(std::string_view(chunk.data(), chunk.size()), pieces);
    for (const Piece &piece : pieces) {
      if (piece.kind != Piece::Kind::kElement) continue;
      check(piece.text.size() <= kMaxElement);
      const Command command = parseCommand(piece.text);
      switch (command.kind) {
        case Command::Kind::kSend:
          check(command.frame.dlc <= 8);
          check(command.frame.id <= (command.frame.extended ? 0x1FFFFFFFu : 0x7FFu));
          checkOneElement(formatFrame(command.frame, 0));
          break;
        case Command::Kind::kUnsupported:
        case Command::Kind::kUnknown:
        case Command::Kind::kMalformed:
          checkOneElement(formatError(command.error));
          break;
        default:
          break;
      }
    }
  }
  return 0;
}
