// A board's CAN port on a Linux SocketCAN interface (can0, vcan0, ...): a
// CAN_RAW socket read by a thread of its own, whose frames are handed to the
// attached stations on the board's loop thread.
//
// Wire order: the port's own frames come back from the kernel
// (CAN_RAW_RECV_OWN_MSGS, marked MSG_CONFIRM) and are handed to the other
// local stations from the reader, in the order the kernel put them on the
// interface among everybody else's frames; frames the kernel queues ahead of
// an own frame although stamped after it was sent are held briefly and put
// back in stamp order (wire_order.h). Every frame is handed over with the
// kernel's receive time (SO_TIMESTAMPNS) on the board's clock.
//
// The interface's bit rate is set outside the program (ip link ... bitrate);
// setBitRate on a link only records the rate the firmware asked for.
//
// Errors never block: a missing or downed interface reads as
// BusState::kNoInterface, a bus-off reported by the controller as kBusOff, and
// transmit then refuses frames instead of waiting.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "can/can_port.h"

namespace hvx::can {

class SocketCanPort : public CanPort {
 public:
  // Runs a task on the loop thread of the bus; callable from any thread.
  using Post = std::function<void(std::function<void()>)>;
  // The board's current time; called on the loop thread only.
  using Now = std::function<Micros()>;

  // Opens a CAN_RAW socket on interface `ifname`. Returns nullptr and a
  // sentence in `error` when there is no such interface, it is not a CAN
  // interface, or the system has no SocketCAN. An interface that exists but is
  // down opens, with state kNoInterface until it comes up. Any thread.
  static std::unique_ptr<SocketCanPort> open(const std::string &ifname, Post post, Now now,
                                             std::string &error);

  // Takes over `fd`, a non-blocking descriptor that reads and writes whole
  // struct can_frame records like a CAN_RAW socket (tests use a SOCK_SEQPACKET
  // socket pair). The interface check is skipped; the port closes `fd`. Such
  // a descriptor returns no own frames: the port hands a station's frames to
  // the others once they are sent, stamped when they are handed over.
  static std::unique_ptr<SocketCanPort> adopt(int fd, const std::string &name, Post post, Now now);

  // Stops the reader thread. Loop thread, or any thread once the loop has
  // stopped. Stations still attached are forgotten, not called.
  ~SocketCanPort() override;

  SocketCanPort(const SocketCanPort &) = delete;
  SocketCanPort &operator=(const SocketCanPort &) = delete;

  // Loop thread only.
  void attach(CanStation *station) override;
  void detach(CanStation *station) override;

  // Any thread.
  BusState state() const override;
  const std::string &interfaceName() const;
  // The last bit rate a station set, in bits per second (0: none yet).
  std::uint32_t bitRate() const;
  // Microseconds since 1970 (the kernel's clock) at the board's time 0: a
  // frame's time plus this is the kernel's receive time.
  Micros wallClockOrigin() const;
  // Own frames that did not come back from the kernel within the time the
  // reader holds other frames for them (interface down, frame dropped, a
  // machine too busy to return them): the frames around them may have been
  // handed over out of wire order.
  std::uint64_t ownFramesGivenUp() const;

  struct Core;  // shared with tasks still queued on the loop

 private:
  explicit SocketCanPort(std::shared_ptr<Core> core);
  static std::unique_ptr<SocketCanPort> start(int fd, const std::string &name, Post post, Now now,
                                              bool kernelSocket);
  void readLoop();

  std::shared_ptr<Core> core_;
  std::thread reader_;
};

}  // namespace hvx::can
