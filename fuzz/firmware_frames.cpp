// Fuzz target: CAN frames into the master firmware. The input is a sequence
// of steps: a command frame from the host (start the master, add a node,
// SDO transfers, PDO set-up ...), a CAN frame from the bus (answers of
// slaves, PDOs, EMCY, guarding replies, garbage), time passing, and the host
// taking the messages the firmware signalled. Dual-port memory writes must
// stay inside the board's 8 KiB and every reply inside 1024 bytes.
#include <cstdint>
#include <memory>
#include <vector>

#include "TERNOX.h"
#include "firmware/master_firmware.h"
#include "fuzz_input.h"
#include "station_harness.h"

namespace {

using namespace hvx;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

class Host : public firmware::FirmwareHost {
 public:
  void reply(std::vector<std::uint8_t> bytes) override {
    check(!bytes.empty() && bytes.size() <= 1024);
  }
  void writeDpram(std::uint32_t offset, const std::uint8_t *data, std::size_t size) override {
    check(offset <= TERNOX_DPRAM_SIZE && size <= TERNOX_DPRAM_SIZE - offset);
    for (std::size_t i = 0; i < size; ++i)
      dpram[offset + i] = data[i];
  }
  void signal(std::uint8_t type) override { signalled.push_back(type); }

  std::uint8_t dpram[TERNOX_DPRAM_SIZE] = {};
  std::vector<std::uint8_t> signalled;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Input in(data, size);
  Host host;
  fuzz::CountingLink link;
  firmware::FirmwareTimeouts timeouts;  // the real ones: time is the input's
  auto fw = std::make_unique<firmware::MasterFirmware>(host, timeouts);
  fw->attach(&link);
  can::Micros now = 0;
  for (int steps = 0; steps < 512 && in.remaining_bytes() > 0; ++steps) {
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
      case 0: {
        // Up to the 1000 bytes of the longest command frame, and a little more.
        const auto length = in.ConsumeIntegralInRange<std::size_t>(0, 1100);
        fw->command(in.ConsumeBytes<std::uint8_t>(length), now);
        break;
      }
      case 1:
        fw->onFrame(fuzz::frameFrom(in), now);
        break;
      case 2:
        now = fuzz::advance(in, *fw, now);
        break;
      case 3: {
        const std::vector<std::uint8_t> taken = std::move(host.signalled);
        host.signalled.clear();
        for (std::uint8_t type : taken)
          fw->messageTaken(type);
        break;
      }
    }
  }
  fw->detach();
  return 0;
}
