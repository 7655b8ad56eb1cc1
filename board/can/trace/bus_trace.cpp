/*
 * Records frames through a memory buffer. open() creates the file, and onFrame() appends one line
 * per frame and arms a flush deadline one period ahead. process() hands that deadline to the bus
 * loop and flushes when it is due, and flush() writes everything out. After a write failure,
 * failed_ makes onFrame() and flush() do nothing.
 */
#include "can/trace/bus_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "can/trace/trace_line.h"

namespace hvx::can {

std::unique_ptr<BusTrace> BusTrace::open(const std::string &path, std::string interfaceName,
                                         std::int64_t originMicros, ErrorFunction onError,
                                         std::string &error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create the trace file: " + std::string(std::strerror(errno));
    return nullptr;
  }
  return std::unique_ptr<BusTrace>(
      new BusTrace(fd, path, std::move(interfaceName), originMicros, std::move(onError)));
}

BusTrace::BusTrace(int fd, std::string path, std::string interfaceName, std::int64_t originMicros,
                   ErrorFunction onError)
    : fd_(fd),
      path_(std::move(path)),
      interface_(std::move(interfaceName)),
      origin_(originMicros),
      onError_(std::move(onError)) {
  pending_.reserve(kFlushBytes + 64);
}

BusTrace::~BusTrace() {
  flush();
  ::close(fd_);
}

void BusTrace::onFrame(const CanFrame &frame, Micros now) {
  if (failed_) return;
  // The stamp is the origin plus bus time: origin 10000000 and now 2500 give (10.002500).
  appendTraceLine(pending_, frame, origin_ + now, interface_);
  if (pending_.size() >= kFlushBytes) {
    flush();
  } else if (nextFlush_ == kNever) {
    nextFlush_ = now + kFlushPeriod;
  }
}

Micros BusTrace::process(Micros now) {
  if (nextFlush_ != kNever && now >= nextFlush_) flush();
  return nextFlush_;
}

bool BusTrace::flush() {
  // The deadline is disarmed first, so process() returns kNever even when the write fails.
  nextFlush_ = kNever;
  if (failed_) return false;
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes also ends the recording, so this loop cannot spin without progress.
    if (n <= 0) {
      failed_ = true;
      const std::string why = n < 0 ? std::strerror(errno) : "nothing written";
      pending_.clear();
      // Nothing will be recorded again, so the buffer's memory is given back.
      pending_.shrink_to_fit();
      if (onError_) onError_("trace " + path_ + ": write failed (" + why + "); recording stopped");
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  pending_.clear();
  return true;
}

}  // namespace hvx::can
