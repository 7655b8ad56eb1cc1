// Node guarding and NMT state of one node.
#ifndef HVX_UTILITY_COMMISSIONING_GUARD_OPERATIONS_H
#define HVX_UTILITY_COMMISSIONING_GUARD_OPERATIONS_H

#include <cstdint>
#include <optional>

namespace hvx {

class Commissioning;

class GuardOperations {
 public:
  explicit GuardOperations(Commissioning &c) : c_(c) {}

  // Starts guarding the node with guardTimeMs and life-time factor 3; on
  // success the node's GuardTime follows (nodeChanged). False after a
  // reported failure or for an invalid board or id.
  bool setGuarding(int board, int nodeId, std::uint16_t guardTimeMs);

  // Sends the NMT command (1 start, 128 pre-operational, 2 stop, 129 reset),
  // waits 50 ms and asks the node's state. Returns the state reported;
  // NmtState takes it when it is 4, 5 or 127 (nodeChanged), other states
  // (0 after a reset) leave it as it was. nullopt after a reported failure of
  // either call or for an invalid board or id.
  std::optional<std::uint8_t> changeState(int board, int nodeId, std::uint8_t command);

 private:
  Commissioning &c_;
};

}  // namespace hvx

#endif
