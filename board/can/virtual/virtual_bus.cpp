#include "can/virtual/virtual_bus.h"

#include <algorithm>

#include "can/virtual/frame_timing.h"

namespace hvx::can {

class VirtualBus::Link : public CanLink {
 public:
  Link(VirtualBus *bus, CanStation *station) : bus_(bus), station_(station) {}
  bool transmit(const CanFrame &frame) override { return bus_->enqueue(this, frame); }
  void setBitRate(std::uint32_t bitsPerSecond) override {
    if (bitsPerSecond > 0) bus_->bitRate_ = bitsPerSecond;
  }
  BusState state() const override { return bus_->state(); }

  CanStation *station() const { return station_; }
  std::deque<CanFrame> &pending() { return pending_; }

 private:
  VirtualBus *bus_;
  CanStation *station_;
  std::deque<CanFrame> pending_;
};

namespace {

// Lower wins: the identifier bits as they go out, a data frame before a
// remote frame of the same identifier, a standard frame before an extended
// one with the same base identifier.
std::uint64_t arbitrationKey(const CanFrame &f) {
  std::uint64_t base = f.extended ? (f.id >> 18) & 0x7FF : f.id & 0x7FF;
  std::uint64_t ext = f.extended ? (1ULL << 19) | ((f.id & 0x3FFFF) << 1) : 0;
  return (base << 20) | ext | (f.rtr ? 1 : 0);
}

}  // namespace

VirtualBus::VirtualBus(core::EventLoop &loop, BusTiming timing)
    : loop_(loop), timing_(timing), alive_(std::make_shared<bool>(true)) {}

VirtualBus::~VirtualBus() {
  *alive_ = false;
  for (auto &link : links_)
    link->station()->detach();
}

void VirtualBus::attach(CanStation *station) {
  links_.push_back(std::make_unique<Link>(this, station));
  station->attach(links_.back().get());
}

void VirtualBus::detach(CanStation *station) {
  auto it = std::find_if(links_.begin(), links_.end(),
                         [station](const auto &l) { return l->station() == station; });
  if (it == links_.end()) return;
  station->detach();
  links_.erase(it);
}

bool VirtualBus::enqueue(Link *link, const CanFrame &frame) {
  if (link->pending().size() >= kMaxPendingPerStation) return false;
  CanFrame f = frame;
  if (f.dlc > 8) f.dlc = 8;
  link->pending().push_back(f);
  if (!busy_) startNext(loop_.now());
  return true;
}

// Arbitration among the first pending frame of every station.
void VirtualBus::startNext(Micros earliest) {
  Link *winner = nullptr;
  for (auto &link : links_) {
    if (link->pending().empty()) continue;
    if (winner == nullptr ||
        arbitrationKey(link->pending().front()) < arbitrationKey(winner->pending().front())) {
      winner = link.get();
    }
  }
  if (winner == nullptr) return;
  CanFrame frame = winner->pending().front();
  winner->pending().pop_front();
  busy_ = true;
  std::weak_ptr<bool> alive = alive_;
  CanStation *sender = winner->station();
  if (timing_ == BusTiming::kInstant) {
    loop_.post([this, alive, frame, sender] {
      if (auto a = alive.lock(); a && *a) deliver(frame, sender, loop_.now());
    });
    return;
  }
  // The bus keeps its own timeline: a frame that waited starts when the one
  // before it ended, even if the loop ran late, so the throughput is the bus's.
  Micros start = std::max(earliest, freeAt_);
  Micros end = start + frameDuration(frame, bitRate_);
  loop_.callAt(end, [this, alive, frame, sender, end] {
    if (auto a = alive.lock(); a && *a) deliver(frame, sender, end);
  });
}

void VirtualBus::deliver(CanFrame frame, CanStation *sender, Micros at) {
  freeAt_ = at;
  ++framesDelivered_;
  // Stations may attach or detach while they receive: take a snapshot.
  std::vector<CanStation *> receivers;
  for (auto &link : links_) {
    if (link->station() != sender) receivers.push_back(link->station());
  }
  for (CanStation *station : receivers) {
    bool stillAttached = std::any_of(links_.begin(), links_.end(),
                                     [station](const auto &l) { return l->station() == station; });
    if (stillAttached) station->onFrame(frame, at);
  }
  busy_ = false;
  // Frames that were waiting arbitrate right at the end of this one.
  startNext(timing_ == BusTiming::kInstant ? loop_.now() : at);
}

}  // namespace hvx::can
