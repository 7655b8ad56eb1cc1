// A node that falls silent in the middle of a segmented upload: the exchange
// ends with the firmware's status, another node's transfer then works, and
// the silent node answers again once it is back.
#include <future>
#include <sstream>

#include "fault_fixture.h"
#include "tcp_test_client.h"

namespace hvx::faults {
namespace {

// Fields of "< frame ID TIME DATA >".
struct SeenFrame {
  std::string id, data;
};

SeenFrame parse(const std::string &element) {
  std::istringstream in(element);
  std::string open, word, id, time, data;
  in >> open >> word >> id >> time >> data;
  return {id, data == ">" ? "" : data};
}

TEST_F(FaultTest, NodeSilentInTheMiddleOfASegmentedUpload) {
  startMaster(k10kbit, {kDigital, kAnalog});  // 10 kbit/s: a segment pair takes ~25 ms
  can::test::TcpTestClient observer(socketcandPort());
  ASSERT_TRUE(observer.enterRawMode());

  auto upload = std::async(std::launch::async, [] {
    std::vector<std::uint8_t> name;
    return sdoRead(kDigital, 0x1008, 0, name);
  });
  // The first segment of the name on the bus: silence the node there.
  bool firstSegment = false;
  while (!firstSegment) {
    const std::string element = observer.next();
    ASSERT_FALSE(element.empty()) << "the upload never reached its segments";
    const SeenFrame f = parse(element);
    firstSegment = f.id == "581" && f.data.rfind("00", 0) == 0;
  }
  ASSERT_EQ(TERNOX_SimulateFault(kBoard, kDigital, TERNOX_FAULT_SILENT, 1, 0), 0);
  EXPECT_EQ(upload.get(), 38);  // the firmware's SDO time-out, not a hang or a short name

  std::vector<std::uint8_t> value;
  ASSERT_EQ(sdoRead(kAnalog, 0x6401, 1, value), 0);
  EXPECT_EQ(value.size(), 8u);

  ASSERT_EQ(TERNOX_SimulateFault(kBoard, kDigital, TERNOX_FAULT_SILENT, 0, 0), 0);
  std::vector<std::uint8_t> name;
  ASSERT_EQ(sdoRead(kDigital, 0x1008, 0, name), 0);
  EXPECT_EQ(std::string(name.begin(), name.end()), kLongName);
}

}  // namespace
}  // namespace hvx::faults
