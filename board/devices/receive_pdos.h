// Receive PDOs: frames on a valid receive PDO's COB-ID written into the
// mapped output objects, at once (event-driven types) or at the next SYNC.
//
// Thread contract: owned by one device; used on its bus thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "can/can_frame.h"
#include "devices/object_dictionary.h"
#include "devices/pdo_objects.h"

namespace hvx::devices {

class ReceivePdos {
 public:
  // `lengthError` is told when a PDO is shorter than its mapping (it is then
  // not applied).
  ReceivePdos(ObjectDictionary &od, std::function<void()> lengthError);

  // A data frame received in operational state; true if it was a receive PDO.
  bool onFrame(const can::CanFrame &frame);
  // Applies the data of SYNC-driven PDOs received since the last SYNC.
  void onSync();
  // Drops data waiting for a SYNC (leaving operational, reset).
  void reset();

 private:
  struct Pending {
    bool waiting = false;
    can::CanFrame frame;
  };
  void apply(unsigned slot, const can::CanFrame &frame);

  ObjectDictionary &od_;
  std::function<void()> lengthError_;
  std::array<Pending, kPdoSlots> pending_{};
};

}  // namespace hvx::devices
