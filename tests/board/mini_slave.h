// A small scripted CANopen slave for firmware tests: an object dictionary
// of raw values behind an SDO server (expedited and segmented), NMT, a
// guarding responder, a heartbeat producer and transmit PDOs sent on demand. It knows nothing of
// PDO rules; tests fill its dictionary as the case needs.
//
// Thread contract: loop thread only, like every station.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "can/can_station.h"

namespace hvx::testing {

class MiniSlave : public can::CanStation {
 public:
  using Key = std::pair<std::uint16_t, std::uint8_t>;

  explicit MiniSlave(std::uint8_t node) : node_(node) {}

  std::map<Key, std::vector<std::uint8_t>> od;
  std::map<Key, std::uint32_t> aborts;  // objects answered with this abort code
  std::map<std::pair<Key, std::uint32_t>, std::uint32_t>
      refusedValues;  // expedited downloads of a value
  std::set<Key> readOnly;
  std::set<Key> forceSegmented;  // sent segmented even when 4 bytes or fewer
  bool silent = false;
  std::uint8_t state = 0x7F;
  std::vector<std::pair<Key, std::vector<std::uint8_t>>> writes;  // every download, in order
  std::vector<can::CanFrame> received;                            // every frame seen
  std::uint8_t rtrDataLength = 2;                                 // answer to a remote PDO request
  bool answersGuarding = true;                                    // remote requests on 0x700 + node
  can::Micros heartbeatPeriod = 0;  // heartbeats with `state` this often (0: none)

  void set32(std::uint16_t index, std::uint8_t sub, std::uint32_t v) {
    od[{index, sub}] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                        static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  }
  std::uint32_t get32(std::uint16_t index, std::uint8_t sub) const {
    auto it = od.find({index, sub});
    if (it == od.end()) return 0;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < it->second.size() && i < 4; ++i)
      v |= std::uint32_t{it->second[i]} << (8 * i);
    return v;
  }
  // A minimal CiA 301 device: device type, SYNC and EMCY COB-IDs, one RPDO
  // and one TPDO with one mapped byte each, one unused TPDO slot.
  void fillDefaults();

  void sendFrame(const can::CanFrame &f) { transmit(f); }

  void onFrame(const can::CanFrame &frame, can::Micros now) override;
  can::Micros process(can::Micros now) override;

 private:
  void answer(std::array<std::uint8_t, 8> b);
  void abort(std::uint16_t index, std::uint8_t sub, std::uint32_t code);
  void onSdo(const can::CanFrame &frame);

  std::uint8_t node_;
  bool toggle_ = false;
  bool guardToggle_ = false;
  can::Micros nextHeartbeat_ = 0;
  // Segmented transfers in progress.
  std::vector<std::uint8_t> upload_;
  std::size_t uploadOffset_ = 0;
  Key downloadKey_{};
  std::vector<std::uint8_t> download_;
};

}  // namespace hvx::testing
