// One software board behind the driver: the board's CAN side, the master
// firmware on it, 8 KiB of dual-port memory, the command mailbox, the reply
// queue and the interrupt thread that calls the installed handler.
//
// Thread contract: the public functions may be called from any thread (the
// driver's callers); the FirmwareHost functions run on the board's loop
// thread; the handler runs on the interrupt thread.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "TERNOX.h"
#include "firmware/firmware_host.h"
#include "firmware/master_firmware.h"
#include "network/board_network.h"

namespace hvx::driver {

class SoftwareBoard : public firmware::FirmwareHost {
 public:
  // How long TERNOX_ReceiveCmd waits for a reply when none is pending but a
  // command is still being carried out: the pace of the host's poll.
  static constexpr std::chrono::microseconds kReceiveWait{40};

  explicit SoftwareBoard(network::BoardNetwork &network);
  ~SoftwareBoard() override;

  std::uint8_t switchNo() const { return network_.config().switchNo; }
  network::BoardNetwork &network() { return network_; }

  void open() { open_ = true; }
  void close() { open_ = false; }
  bool isOpen() const { return open_; }
  std::int32_t init();
  bool initialised() const { return initialised_; }

  void installHandler(TERNOX_ISR handler) { handler_.store(handler); }
  std::uint8_t canStatus();

  std::int32_t sendCommand(const std::uint8_t *frame, std::uint32_t length);
  std::int32_t receiveReply(std::uint8_t *buffer, std::uint16_t *length);

  std::int32_t readDpram(std::uint32_t offset, std::uint8_t *dest, std::uint32_t count);
  std::int32_t writeDpramHost(std::uint32_t offset, const std::uint8_t *src, std::uint32_t count);
  std::int32_t fillDpram(std::uint32_t offset, std::uint8_t value, std::uint32_t count);

  // Resets the firmware as a power-up would (master stopped, nodes forgotten).
  void resetFirmware();

  // Fault: while on, the firmware's replies are held back; turning it off
  // delivers the held ones in order, late. Loop thread.
  void holdReplies(bool on);

  // FirmwareHost, loop thread.
  void reply(std::vector<std::uint8_t> bytes) override;
  void writeDpram(std::uint32_t offset, const std::uint8_t *data, std::size_t size) override;
  void signal(std::uint8_t messageType) override;

 private:
  void interruptThread();
  void queueReply(std::vector<std::uint8_t> bytes);

  network::BoardNetwork &network_;
  firmware::MasterFirmware firmware_;
  std::atomic<bool> open_{false};
  std::atomic<bool> initialised_{false};
  std::atomic<TERNOX_ISR> handler_{nullptr};

  std::mutex dpramMutex_;
  std::array<std::uint8_t, TERNOX_DPRAM_SIZE> dpram_{};

  std::mutex replyMutex_;
  std::condition_variable replyReady_;
  std::deque<std::vector<std::uint8_t>> replies_;  // guarded by replyMutex_
  // Commands sent whose reply has not been queued yet (the master stop gets
  // none): while there are none, no reply can come.
  std::uint32_t awaited_ = 0;  // guarded by replyMutex_
  // Loop thread only.
  bool holding_ = false;
  std::vector<std::vector<std::uint8_t>> held_;

  std::mutex irqMutex_;
  std::condition_variable irqReady_;
  std::deque<std::uint8_t> irqQueue_;
  bool irqStop_ = false;
  std::thread irqThread_;
};

}  // namespace hvx::driver
