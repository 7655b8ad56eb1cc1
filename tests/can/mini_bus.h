// A bus for tests without timing: a frame a station transmits is delivered to
// every other station by a task on the loop, in order.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "can/can_port.h"

namespace hvx::can::test {

// Carries frames between attached stations without timing: attach gives each station its own Link,
// and a transmit through that Link posts a task that hands the frame to every other attached
// station, stamped with now_ at delivery. The bus never refuses a frame and always reports
// error-active. Queued tasks hold a shared alive flag, so those still waiting when the bus is
// destroyed do nothing.
class MiniBus : public CanPort {
 public:
  using Post = std::function<void(std::function<void()>)>;
  using Now = std::function<Micros()>;
  MiniBus(Post post, Now now)
      : post_(std::move(post)), now_(std::move(now)), alive_(std::make_shared<bool>(true)) {}
  // Tasks already posted keep their own copy of alive_ and see false here.
  ~MiniBus() override { *alive_ = false; }

  // Loop thread.
  void attach(CanStation *station) override {
    links_.push_back(std::make_unique<Link>(*this, station));
    station->attach(links_.back().get());
  }
  void detach(CanStation *station) override {
    auto it = std::find_if(links_.begin(), links_.end(),
                           [station](const auto &l) { return l->station == station; });
    if (it == links_.end()) return;
    station->detach();
    links_.erase(it);
  }
  BusState state() const override { return BusState::kErrorActive; }

 private:
  struct Link : CanLink {
    Link(MiniBus &bus, CanStation *station) : bus(bus), station(station) {}
    bool transmit(const CanFrame &frame) override {
      bus.post_([&b = bus, alive = bus.alive_, sender = station, frame] {
        if (*alive) b.deliver(frame, sender);
      });
      return true;
    }
    void setBitRate(std::uint32_t) override {}
    BusState state() const override { return BusState::kErrorActive; }
    MiniBus &bus;
    CanStation *station;
  };

  void deliver(const CanFrame &frame, CanStation *sender) {
    const Micros t = now_();
    // Indexing rather than iterators stays valid if an onFrame call attaches a station and links_
    // reallocates.
    for (std::size_t i = 0; i < links_.size(); ++i) {
      if (links_[i]->station != sender) links_[i]->station->onFrame(frame, t);
    }
  }

  Post post_;
  Now now_;
  std::shared_ptr<bool> alive_;
  std::vector<std::unique_ptr<Link>> links_;
};

}  // namespace hvx::can::test
