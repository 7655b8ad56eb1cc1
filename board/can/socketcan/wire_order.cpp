#include "can/socketcan/wire_order.h"

#include <algorithm>

namespace hvx::can {

void WireOrder::sending(const CanFrame &frame, Micros kernelNow) {
  std::lock_guard lock(mutex_);
  if (sent_.size() >= kMaxSent) {
    sent_.pop_front();
    ++givenUp_;
  }
  sent_.push_back({frame, kernelNow});
}

void WireOrder::notSent(const CanFrame &frame) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(sent_.rbegin(), sent_.rend(),
                         [&frame](const Sent &s) { return s.frame == frame; });
  if (it != sent_.rend()) sent_.erase(std::next(it).base());
}

void WireOrder::received(const ReceivedFrame &frame, Clock::time_point now) {
  if (frame.own) {
    // The oldest matching one: a controller with several transmit buffers
    // may put a socket's frames on the wire out of their sending order.
    std::lock_guard lock(mutex_);
    auto it = std::find_if(sent_.begin(), sent_.end(),
                           [&frame](const Sent &s) { return s.frame == frame.frame; });
    if (it != sent_.end()) sent_.erase(it);
  }
  // After every frame stamped at the same time or before: frames read later
  // with equal stamps stay in their reading order.
  auto at = std::upper_bound(held_.begin(), held_.end(), frame.at,
                             [](Micros t, const Held &h) { return t < h.received.at; });
  held_.insert(at, {frame, now + hold_});
}

void WireOrder::release(Clock::time_point now, std::vector<ReceivedFrame> &out) {
  if (held_.empty()) return;
  std::size_t count = 0;  // frames that go on, from the front
  {
    std::lock_guard lock(mutex_);
    // A frame held as long as it may be goes on, and every frame stamped
    // before it goes first; the own frames it waited for are given up.
    std::size_t overdue = held_.size() > kMaxHeld ? held_.size() - kMaxHeld : 0;
    for (std::size_t i = held_.size(); i > overdue; --i) {
      if (held_[i - 1].until <= now) {
        overdue = i;
        break;
      }
    }
    if (overdue > 0) {
      const Micros upTo = held_[overdue - 1].received.at;
      const auto before = sent_.size();
      std::erase_if(sent_, [upTo](const Sent &s) { return s.at <= upTo; });
      givenUp_ += before - sent_.size();
      count = overdue;
    }
    // Then every frame stamped before the earliest own frame still on its
    // way was on the wire before it.
    const Micros bound = earliestSentLocked();
    while (count < held_.size() && held_[count].received.at < bound)
      ++count;
  }
  for (std::size_t i = 0; i < count; ++i)
    out.push_back(held_[i].received);
  held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(count));
}

WireOrder::Clock::time_point WireOrder::nextRelease() const {
  Clock::time_point next = Clock::time_point::max();
  for (const Held &h : held_)
    next = std::min(next, h.until);
  return next;
}

void WireOrder::forgetSent() {
  std::lock_guard lock(mutex_);
  givenUp_ += sent_.size();
  sent_.clear();
}

std::uint64_t WireOrder::givenUp() const {
  std::lock_guard lock(mutex_);
  return givenUp_;
}

Micros WireOrder::earliestSentLocked() const {
  Micros earliest = INT64_MAX;
  for (const Sent &s : sent_)
    earliest = std::min(earliest, s.at);
  return earliest;
}

}  // namespace hvx::can
