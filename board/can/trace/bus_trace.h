// Records every frame on a bus to a file in the candump log format, with the
// time the frame was on the bus: the bus's own clock plus a wall-clock origin
// taken once when the trace is opened, so the stamps keep the bus's spacing.
//
// Lines are collected in memory and written when 64 KiB have gathered, once a
// second while any wait, and when the trace is flushed or closed: the bus
// loop never waits for the disk per frame. The first write error is reported
// once through the error function and ends the recording; the file keeps what
// was written before.
//
// Thread contract: open() on any thread; the station calls on the bus's loop
// thread; flush() and destruction on the owner's thread once the station is
// detached or the loop is stopped.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "can/can_station.h"

namespace hvx::can {

class BusTrace : public CanStation {
 public:
  using ErrorFunction = std::function<void(const std::string &)>;

  static constexpr std::size_t kFlushBytes = 64 * 1024;
  static constexpr Micros kFlushPeriod = 1'000'000;

  // Creates (or empties) the file. `originMicros`: wall-clock microseconds
  // since the Unix epoch at bus time 0. Nothing and the reason in `error`
  // when the file cannot be created.
  static std::unique_ptr<BusTrace> open(const std::string &path, std::string interfaceName,
                                        std::int64_t originMicros, ErrorFunction onError,
                                        std::string &error);
  ~BusTrace() override;  // flushes and closes

  void onFrame(const CanFrame &frame, Micros now) override;
  Micros process(Micros now) override;

  // Writes what has gathered. False once a write has failed.
  bool flush();

  const std::string &path() const { return path_; }
  std::int64_t originMicros() const { return origin_; }
  bool failed() const { return failed_; }

 private:
  BusTrace(int fd, std::string path, std::string interfaceName, std::int64_t originMicros,
           ErrorFunction onError);

  int fd_;
  std::string path_;
  std::string interface_;
  std::int64_t origin_;
  ErrorFunction onError_;
  std::string pending_;
  Micros nextFlush_ = kNever;
  bool failed_ = false;
};

}  // namespace hvx::can
