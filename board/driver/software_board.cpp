/*
 * Carries the host's calls to one board's firmware and the firmware's answers back. Commands are
 * copied and handed to the firmware on the board's event loop. The firmware answers through reply,
 * writeDpram and signal, which fill a reply deque, the memory array and an interrupt queue.
 * receiveReply drains the deque, with awaited_ counting commands whose reply is still to come. A
 * dedicated thread drains the interrupt queue into the installed handler, then tells the firmware
 * on the loop that the message was taken.
 */
#include "driver/software_board.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>

#include "core/board_thread_priority.h"
#include "driver/driver_codes.h"

namespace hvx::driver {

// The interrupt thread starts before the firmware is added as a station on the network, and the
// firmware is given this board as its host.
SoftwareBoard::SoftwareBoard(network::BoardNetwork &network) : network_(network), firmware_(*this) {
  irqThread_ = std::thread([this] { interruptThread(); });
  network_.addStation(&firmware_);
}

// Shutdown runs in order. The stop flag is set under irqMutex_ so the thread's wait predicate sees
// it, the thread is joined, and only then is the firmware taken off the network. Interrupts still
// queued at that point are dropped, because the thread tests the stop flag before the queue.
SoftwareBoard::~SoftwareBoard() {
  {
    std::lock_guard lock(irqMutex_);
    irqStop_ = true;
  }
  irqReady_.notify_all();
  irqThread_.join();
  network_.removeStation(&firmware_);
}

std::int32_t SoftwareBoard::init() {
  // A nonzero initResult from the configuration is returned as is and leaves initialised_ false,
  // so later TERNOX_SendCmd calls answer kNotInitialised.
  if (network_.config().initResult != 0) return network_.config().initResult;
  initialised_ = true;
  return kDriverOk;
}

std::uint8_t SoftwareBoard::canStatus() {
  std::uint8_t status = 0;
  network_.runOnLoop([&] { status = static_cast<std::uint8_t>(network_.port().state()); });
  return status;
}

std::int32_t SoftwareBoard::sendCommand(const std::uint8_t *frame, std::uint32_t length) {
  if (frame == nullptr) return kBadArgument;
  if (length == 0 || length > firmware::kMaxReply) return kFrameTooLong;
  // The frame is copied because the command may run later on the loop, after the caller's buffer
  // is gone.
  std::vector<std::uint8_t> bytes(frame, frame + length);
  // The master stop command gets no reply, so it is not counted in awaited_. Counting it would
  // make receiveReply wait for a reply that never comes.
  if (bytes[0] != kCmdShutdownMaster) {
    std::lock_guard lock(replyMutex_);
    ++awaited_;
  }
  core::EventLoop &loop = network_.loop();
  // On an idle board the command runs here at once, as the firmware would
  // take it from its mailbox; a busy board's loop takes it in turn.
  loop.runHereOrPost([this, &loop, bytes = std::move(bytes)]() mutable {
    firmware_.command(std::move(bytes), loop.now());
  });
  return kDriverOk;
}

std::int32_t SoftwareBoard::receiveReply(std::uint8_t *buffer, std::uint16_t *length) {
  if (buffer == nullptr || length == nullptr) return kBadArgument;
  std::unique_lock lock(replyMutex_);
  if (replies_.empty()) {
    // With no command under way no reply can come: say so at once.
    if (awaited_ == 0) return kNoReplyPending;
    // Otherwise wait a little, as a bus access to the board would, and take
    // the reply the moment it is queued.
    replyReady_.wait_for(lock, kReceiveWait, [this] { return !replies_.empty(); });
    // The wait may also end by timeout. An empty queue then still answers kNoReplyPending, and
    // awaited_ is left as it was for the next poll.
    if (replies_.empty()) return kNoReplyPending;
  }
  std::vector<std::uint8_t> reply = std::move(replies_.front());
  replies_.pop_front();
  // The reply is moved out and the lock dropped before the copy, so the loop thread can queue
  // further replies meanwhile. *length gets the reply's byte count.
  lock.unlock();
  std::memcpy(buffer, reply.data(), reply.size());
  *length = static_cast<std::uint16_t>(reply.size());
  return kDriverOk;
}

std::int32_t SoftwareBoard::readDpram(std::uint32_t offset, std::uint8_t *dest,
                                      std::uint32_t count) {
  // The test is written as count > size - offset so that offset + count cannot overflow. An offset
  // equal to the size passes only with count 0, which copies nothing.
  if (dest == nullptr || offset > dpram_.size() || count > dpram_.size() - offset) {
    return kBadArgument;
  }
  std::lock_guard lock(dpramMutex_);
  std::memcpy(dest, dpram_.data() + offset, count);
  return kDriverOk;
}

std::int32_t SoftwareBoard::writeDpramHost(std::uint32_t offset, const std::uint8_t *src,
                                           std::uint32_t count) {
  // Same bounds test as readDpram, so a write that would run past the end writes nothing at all.
  if (src == nullptr || offset > dpram_.size() || count > dpram_.size() - offset) {
    return kBadArgument;
  }
  std::lock_guard lock(dpramMutex_);
  std::memcpy(dpram_.data() + offset, src, count);
  return kDriverOk;
}

std::int32_t SoftwareBoard::fillDpram(std::uint32_t offset, std::uint8_t value,
                                      std::uint32_t count) {
  // Same bounds test as readDpram; with no pointer to check, only the range can be refused.
  if (offset > dpram_.size() || count > dpram_.size() - offset) return kBadArgument;
  std::lock_guard lock(dpramMutex_);
  std::memset(dpram_.data() + offset, value, count);
  return kDriverOk;
}

void SoftwareBoard::resetFirmware() {
  // Always posted, never run in place. It is sent as a bare shutdown byte, which does not touch
  // awaited_.
  network_.loop().post([this] {
    std::vector<std::uint8_t> shutdown{kCmdShutdownMaster};
    firmware_.command(std::move(shutdown), network_.loop().now());
  });
}

void SoftwareBoard::holdReplies(bool on) {
  // Turning the hold off first swaps held_ out, so it is empty for the next hold. Each held reply
  // then passes through reply() again, and with holding_ false each one gets the configured reply
  // delay.
  holding_ = on;
  if (on) return;
  std::vector<std::vector<std::uint8_t>> held;
  held.swap(held_);
  for (auto &bytes : held)
    reply(std::move(bytes));
}

void SoftwareBoard::reply(std::vector<std::uint8_t> bytes) {
  if (holding_) {
    held_.push_back(std::move(bytes));
    return;
  }
  // replyDelayMs is turned into the loop's microseconds: a delay of 5 gives a call at now + 5000.
  // A delay of 0 queues the reply at once.
  std::uint32_t delay = network_.config().replyDelayMs;
  if (delay == 0) return queueReply(std::move(bytes));
  core::EventLoop &loop = network_.loop();
  loop.callAt(loop.now() + static_cast<can::Micros>(delay) * 1000,
              [this, bytes = std::move(bytes)]() mutable { queueReply(std::move(bytes)); });
}

void SoftwareBoard::queueReply(std::vector<std::uint8_t> bytes) {
  {
    std::lock_guard lock(replyMutex_);
    // A host that never collects its replies must not make the queue grow without end.
    constexpr std::size_t kMaxReplies = 256;
    // When the queue is full, the oldest reply is dropped to make room. awaited_ only counts down
    // and stops at zero, so a reply that no command was counted for cannot wrap it.
    if (replies_.size() >= kMaxReplies) replies_.pop_front();
    replies_.push_back(std::move(bytes));
    if (awaited_ > 0) --awaited_;
  }
  // The notify comes after the lock is released and wakes one receiveReply waiting in its short
  // poll.
  replyReady_.notify_one();
}

void SoftwareBoard::writeDpram(std::uint32_t offset, const std::uint8_t *data, std::size_t size) {
  if (offset > dpram_.size() || size > dpram_.size() - offset) return;
  std::lock_guard lock(dpramMutex_);
  std::memcpy(dpram_.data() + offset, data, size);
}

void SoftwareBoard::signal(std::uint8_t messageType) {
  {
    std::lock_guard lock(irqMutex_);
    irqQueue_.push_back(messageType);
  }
  irqReady_.notify_one();
}

void SoftwareBoard::interruptThread() {
  pthread_setname_np(pthread_self(), "hvx-board-irq");
  core::lowerBoardThreadPriority();
  std::unique_lock lock(irqMutex_);
  while (true) {
    irqReady_.wait(lock, [this] { return irqStop_ || !irqQueue_.empty(); });
    if (irqStop_) return;
    std::uint8_t type = irqQueue_.front();
    irqQueue_.pop_front();
    // The lock is dropped around the handler, so signal() on the loop thread is not blocked while
    // host code runs.
    lock.unlock();
    // With no handler installed, as after TERNOX_RemoveUserISR, the message is still released to
    // the firmware below.
    if (TERNOX_ISR handler = handler_.load()) handler(switchNo(), type);
    // The area is free again once the handler has returned.
    network_.loop().post([this, type] { firmware_.messageTaken(type); });
    lock.lock();
  }
}

}  // namespace hvx::driver
