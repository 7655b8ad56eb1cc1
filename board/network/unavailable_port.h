// A CAN port that cannot carry frames: stands in for a port kind this build
// does not include, so the board still exists and reports "no interface".
//
// Thread contract: loop thread only.
#pragma once

#include <memory>
#include <vector>

#include "can/can_port.h"

namespace hvx::network {

class UnavailablePort : public can::CanPort {
 public:
  ~UnavailablePort() override {
    for (auto &l : links_)
      l.station->detach();
  }
  void attach(can::CanStation *station) override {
    links_.push_back({station, std::make_unique<Link>()});
    station->attach(links_.back().link.get());
  }
  void detach(can::CanStation *station) override {
    std::erase_if(links_, [station](const Entry &e) {
      if (e.station != station) return false;
      station->detach();
      return true;
    });
  }
  can::BusState state() const override { return can::BusState::kNoInterface; }

 private:
  class Link : public can::CanLink {
   public:
    bool transmit(const can::CanFrame &) override { return false; }
    void setBitRate(std::uint32_t) override {}
    can::BusState state() const override { return can::BusState::kNoInterface; }
  };
  struct Entry {
    can::CanStation *station;
    std::unique_ptr<Link> link;
  };
  std::vector<Entry> links_;
};

}  // namespace hvx::network
