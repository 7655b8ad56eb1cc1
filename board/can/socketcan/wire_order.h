// Puts the frames a CAN_RAW socket returns back into the order they had on
// the interface.
//
// A socket's own frames come back from the kernel among everybody else's, but
// not always in their place: the kernel hands a sent frame to the local
// sockets one after the other, and a program behind another socket (on
// another CPU) can read it, answer, and have its answer queued on this socket
// before this socket's copy of the first frame. The kernel's receive stamps
// still tell the true order. So while one of the socket's own frames is on
// its way back, frames stamped after it was sent are held until it comes,
// then handed over in stamp order. An own frame that does not come back
// within the hold (the interface went down, the frame was dropped) is given
// up, and the frames it held go on in their order.
//
// sending() and notSent() are called on the thread that sends, everything
// else on the thread that reads the socket.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "can/can_frame.h"

namespace hvx::can {

// A frame taken from the socket, with the kernel's receive time on the
// board's clock (kNoStamp: the descriptor gives none) and whether it is one
// of this socket's own frames coming back.
struct ReceivedFrame {
  static constexpr Micros kNoStamp = INT64_MIN;
  CanFrame frame;
  Micros at = kNoStamp;
  bool own = false;
};

class WireOrder {
 public:
  using Clock = std::chrono::steady_clock;
  // Frames held at most, to bound memory under a flood; beyond, the oldest
  // goes on as if its hold were over.
  static constexpr std::size_t kMaxHeld = 1024;

  // The longest a frame is held for an own frame that has not come back.
  explicit WireOrder(Clock::duration hold) : hold_(hold) {}

  // Sending thread. `frame` is about to be sent, at `kernelNow` (the kernel's
  // clock on the board's, as the stamps are); called before the send so
  // that its copy can never come back first.
  void sending(const CanFrame &frame, Micros kernelNow);
  // Sending thread: the last frame given to sending() was refused.
  void notSent(const CanFrame &frame);

  // Reader thread. Takes a frame read at `now`.
  void received(const ReceivedFrame &frame, Clock::time_point now);
  // Appends to `out`, in wire order, the frames that may be handed over at
  // `now`: those no own frame still on its way can precede, and those held
  // as long as they may be.
  void release(Clock::time_point now, std::vector<ReceivedFrame> &out);
  // When release() has to run next; Clock::time_point::max() when nothing
  // is held.
  Clock::time_point nextRelease() const;
  // The own frames on their way will not come (the interface went down).
  void forgetSent();

  // Own frames given up because they did not come back within the hold.
  std::uint64_t givenUp() const;

 private:
  struct Sent {
    CanFrame frame;
    Micros at;
  };
  struct Held {
    ReceivedFrame received;
    Clock::time_point until;
  };

  // Own frames remembered at most; beyond, the oldest is given up.
  static constexpr std::size_t kMaxSent = 4096;

  // The earliest send time of the own frames on their way; INT64_MAX if none.
  Micros earliestSentLocked() const;

  const Clock::duration hold_;
  mutable std::mutex mutex_;
  std::deque<Sent> sent_;      // guarded by mutex_
  std::uint64_t givenUp_ = 0;  // guarded by mutex_
  std::vector<Held> held_;     // reader thread; ordered by stamp
};

}  // namespace hvx::can
