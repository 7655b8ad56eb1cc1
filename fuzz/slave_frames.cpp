// Fuzz target: CAN frames into a simulated slave. The input first shapes the
// device (kind, I/O counts, transmission type, timers), then is a sequence of
// steps: a frame from the bus (NMT commands, SDO requests of every kind,
// guarding remote frames, SYNC, receive PDOs, garbage; most addressed to the
// slave) or time passing.
#include <cstdint>
#include <memory>

#include "devices/simulated_slave.h"
#include "fuzz_input.h"
#include "station_harness.h"

namespace {

using namespace hvx;

devices::SlaveConfig configFrom(fuzz::Input &in) {
  devices::SlaveConfig c;
  c.nodeId = in.ConsumeIntegralInRange<std::uint8_t>(1, 127);
  c.kind = static_cast<devices::DeviceKind>(in.ConsumeIntegralInRange<int>(0, 2));
  c.diGroups = in.ConsumeIntegralInRange<std::uint8_t>(0, 64);
  c.doGroups = in.ConsumeIntegralInRange<std::uint8_t>(0, 64);
  c.aiChannels = in.ConsumeIntegralInRange<std::uint8_t>(0, 64);
  c.aoChannels = in.ConsumeIntegralInRange<std::uint8_t>(0, 64);
  c.inputChangeMs = in.ConsumeIntegral<std::uint8_t>() * 10u;
  c.eventTimerMs = in.ConsumeIntegral<std::uint8_t>();
  c.tpdoTxType = in.ConsumeIntegral<std::uint8_t>();
  if (in.ConsumeBool()) c.sdoAborts.push_back({0x6000, 1, 0x06090011});
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Input in(data, size);
  const devices::SlaveConfig config = configFrom(in);
  auto slave = std::make_unique<devices::SimulatedSlave>(config);
  fuzz::CountingLink link;
  slave->attach(&link);
  can::Micros now = 0;
  slave->process(now);  // boot-up
  for (int steps = 0; steps < 512 && in.remaining_bytes() > 0; ++steps) {
    if (in.ConsumeIntegralInRange<int>(0, 3) == 0) {
      now = fuzz::advance(in, *slave, now);
    } else {
      slave->onFrame(fuzz::frameFrom(in, config.nodeId), now);
    }
  }
  slave->detach();
  return 0;
}
