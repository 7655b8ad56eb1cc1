// The board's virtual bus (instant timing: frames back to back as fast as the
// loop runs) served on a socketcand endpoint, for the tests that drive it with
// an outside client (python-can). On the bus, a responder station:
//   - a frame with identifier 0x7E5 asks for a burst: data[0..1] is the count
//     (little endian); the burst is that many frames 0x181, sent back to back,
//     each carrying its sequence number (little endian) and 0xA5 0x5A;
//   - any other frame is answered with the same data on the identifier + 1.
// Prints "PORT <n>" once serving and runs until its standard input closes.
#include <cstdio>
#include <iostream>
#include <string>

#include "can/socketcand/socketcand_server.h"
#include "can/virtual/virtual_bus.h"
#include "core/event_loop.h"

namespace {

using namespace hvx::can;

class Responder : public CanStation {
 public:
  void onFrame(const CanFrame &frame, Micros) override {
    if (frame.id == 0x7E5 && !frame.extended && frame.dlc >= 2) {
      const unsigned count = frame.data[0] | (frame.data[1] << 8);
      for (unsigned i = 0; i < count; ++i) {
        transmit(makeFrame(
            0x181, {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 0xA5, 0x5A}));
      }
      return;
    }
    CanFrame answer = frame;
    answer.id = frame.id + 1;
    transmit(answer);
  }
  Micros process(Micros) override { return kNever; }
};

}  // namespace

int main(int argc, char **argv) {
  hvx::core::EventLoop loop;
  VirtualBus bus(loop, BusTiming::kInstant);
  SocketcandOptions options;
  options.port = argc > 1 ? static_cast<std::uint16_t>(std::stoi(argv[1])) : 0;
  SocketcandServer server(options, loop.poster(), loop.clock());
  Responder responder;
  std::string error;
  if (!server.start(error)) {
    std::cerr << error << "\n";
    return 1;
  }
  CanStation *const stations[] = {&server, &responder};
  loop.start();
  loop.runSync([&] {
    for (CanStation *station : stations) {
      bus.attach(station);
      loop.addStation(station);
    }
  });
  std::printf("PORT %u\n", static_cast<unsigned>(server.boundPort()));
  std::fflush(stdout);

  std::string line;
  while (std::getline(std::cin, line)) {
  }
  loop.runSync([&] {
    for (CanStation *station : stations) {
      loop.removeStation(station);
      bus.detach(station);
    }
  });
  server.stop();
  loop.stop();
  return 0;
}
