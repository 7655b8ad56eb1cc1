// A master firmware on an instant virtual bus with scripted slaves, and a
// host that records replies and hands the dual-port memory areas back as a
// handler would.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "TERNOX.h"
#include "can/virtual/virtual_bus.h"
#include "core/event_loop.h"
#include "firmware/master_firmware.h"
#include "mini_slave.h"

namespace hvx::testing {

using Bytes = std::vector<std::uint8_t>;

// Records what the firmware hands to the host; takes every area at once.
class RecordingHost : public firmware::FirmwareHost {
 public:
  // Stands in for the host side of the firmware: replies and signalled memory areas are queued
  // under one mutex, and the test thread waits on the condition variable for them.
  explicit RecordingHost(core::EventLoop &loop) : loop_(loop) {}
  firmware::MasterFirmware *firmware = nullptr;
  bool autoTake = true;

  void reply(Bytes bytes) override {
    std::lock_guard lock(mutex_);
    replies_.push_back(std::move(bytes));
    cv_.notify_all();
  }
  // Mirrors the firmware's writes into a local copy of the dual-port memory, which signal later
  // slices.
  void writeDpram(std::uint32_t offset, const std::uint8_t *data, std::size_t size) override {
    std::lock_guard lock(mutex_);
    std::copy(data, data + size, dpram_.begin() + offset);
  }
  void signal(std::uint8_t type) override {
    std::lock_guard lock(mutex_);
    Bytes area;
    // Snapshots the signalled area at once: 11 bytes for an EMCY, 19 for a remote reply, and for a
    // PDO block 19 bytes per record, the record count read from that block's count byte (count 1
    // gives 19 bytes).
    if (type == TERNOX_MSG_EMCY) {
      area.assign(dpram_.begin() + TERNOX_DPRAM_EMCY, dpram_.begin() + TERNOX_DPRAM_EMCY + 11);
    } else if (type == TERNOX_MSG_REMOTE_REPLY) {
      area.assign(dpram_.begin() + TERNOX_DPRAM_REMOTE_REPLY,
                  dpram_.begin() + TERNOX_DPRAM_REMOTE_REPLY + 19);
    } else {
      std::size_t base =
          type == TERNOX_MSG_PDO_BLOCK1 ? TERNOX_DPRAM_PDO_BLOCK1 : TERNOX_DPRAM_PDO_BLOCK2;
      std::size_t countAt = type == TERNOX_MSG_PDO_BLOCK1 ? TERNOX_DPRAM_PDO_BLOCK1_COUNT
                                                          : TERNOX_DPRAM_PDO_BLOCK2_COUNT;
      area.assign(dpram_.begin() + base, dpram_.begin() + base + dpram_[countAt] * 19);
    }
    signals_.push_back({type, area});
    cv_.notify_all();
    // Acts as a handler freeing the area, deferred to a later loop turn rather than called inside
    // the firmware's own call.
    if (autoTake) loop_.post([this, type] { firmware->messageTaken(type); });
  }

  // Test thread: the next reply, waiting up to `limit`.
  std::optional<Bytes> nextReply(std::chrono::milliseconds limit = std::chrono::seconds(3)) {
    std::unique_lock lock(mutex_);
    // The predicate form returns false only when the limit passes with no reply, which becomes
    // nullopt.
    if (!cv_.wait_for(lock, limit, [this] { return !replies_.empty(); })) return std::nullopt;
    Bytes r = std::move(replies_.front());
    replies_.pop_front();
    return r;
  }
  struct Signal {
    std::uint8_t type;
    Bytes area;  // the area's content when it was signalled
  };
  // Test thread: waits until at least n signals came; returns them all.
  std::vector<Signal> waitSignals(std::size_t n,
                                  std::chrono::milliseconds limit = std::chrono::seconds(3)) {
    std::unique_lock lock(mutex_);
    // Returns whatever came even if fewer than n did; a zero limit gives a snapshot without
    // waiting.
    cv_.wait_for(lock, limit, [&] { return signals_.size() >= n; });
    return signals_;
  }
  std::size_t pendingReplies() {
    std::lock_guard lock(mutex_);
    return replies_.size();
  }

 private:
  core::EventLoop &loop_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Bytes> replies_;
  std::vector<Signal> signals_;
  std::array<std::uint8_t, TERNOX_DPRAM_SIZE> dpram_{};
};

class FirmwareTest : public ::testing::Test {
 protected:
  explicit FirmwareTest(can::BusTiming timing = can::BusTiming::kInstant) {
    bus_ = std::make_unique<can::VirtualBus>(loop_, timing);
    host_ = std::make_unique<RecordingHost>(loop_);
    firmware::FirmwareTimeouts t;
    t.sdoResponse = 50'000;
    t.nodeState = 50'000;
    t.remoteReply = 50'000;
    firmware_ = std::make_unique<firmware::MasterFirmware>(*host_, t);
    // Set before any station runs, since signal posts messageTaken through this pointer.
    host_->firmware = firmware_.get();
    loop_.start();
    // Attaching runs on the loop thread, after the loop has started, so it cannot interleave with
    // loop work.
    loop_.runSync([this] {
      bus_->attach(firmware_.get());
      loop_.addStation(firmware_.get());
    });
  }
  ~FirmwareTest() override {
    // The loop is stopped first, so no station runs while slaves and the firmware are detached.
    loop_.stop();
    for (auto &s : slaves_) {
      loop_.removeStation(s.get());
      bus_->detach(s.get());
    }
    loop_.removeStation(firmware_.get());
    bus_->detach(firmware_.get());
  }

  MiniSlave &addSlave(std::uint8_t node, bool defaults = true) {
    // Held by unique_ptr in slaves_, so the returned reference keeps its address as more slaves
    // are added.
    auto s = std::make_unique<MiniSlave>(node);
    if (defaults) s->fillDefaults();
    MiniSlave *raw = s.get();
    loop_.runSync([&] {
      bus_->attach(raw);
      loop_.addStation(raw);
    });
    slaves_.push_back(std::move(s));
    return *raw;
  }

  // Sends a command frame and returns the reply (nullopt: none within 3 s).
  std::optional<Bytes> exchange(Bytes frame) {
    // The frame is copied into the task; the command runs on the loop thread, stamped with the
    // loop's time.
    loop_.post([this, frame] { firmware_->command(frame, loop_.now()); });
    return host_->nextReply();
  }
  std::uint8_t status(Bytes frame) {
    auto r = exchange(std::move(frame));
    // 0xFF stands for no reply in time and for an empty reply; a longer reply fails the
    // expectation and yields its first byte.
    if (!r) return 0xFF;
    EXPECT_EQ(r->size(), 1u) << "expected a status reply";
    return r->empty() ? 0xFF : (*r)[0];
  }
  // Code 7 sets 1,000,000 bit/s, code 3 125,000.
  void startMaster(std::uint8_t code = 7) { ASSERT_EQ(status({1, code}), 0); }
  void addNode(std::uint8_t node) { ASSERT_EQ(status({2, node, 0, 0, 0}), 0); }

  // Runs on the loop thread (slave inspection).
  template <typename F>
  auto onLoop(F f) {
    // The result must be default-constructible and assignable; runSync waits for the task, so the
    // by-reference captures stay valid.
    decltype(f()) result{};
    loop_.runSync([&] { result = f(); });
    return result;
  }

  // Waits (at most 3 s) until `pred` holds on the loop thread.
  template <typename F>
  bool eventually(F pred) {
    // 3000 tries with 1 ms sleeps, each plus a loop round trip, so giving up takes at least 3 s.
    for (int i = 0; i < 3000; ++i) {
      if (onLoop([&] { return static_cast<bool>(pred()); })) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  core::EventLoop loop_;
  std::unique_ptr<can::VirtualBus> bus_;
  std::unique_ptr<RecordingHost> host_;
  std::unique_ptr<firmware::MasterFirmware> firmware_;
  std::vector<std::unique_ptr<MiniSlave>> slaves_;
};

}  // namespace hvx::testing
