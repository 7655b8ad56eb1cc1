// The descriptions the simulated slaves publish: every object a slave
// answers is described with its type and access, and the files shipped in
// docs/eds are what the generator writes for the default network.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "config/config_parser.h"
#include "devices/device_description.h"
#include "devices/device_objects.h"
#include "devices/simulated_slave.h"
#include "eds/data_types.h"
#include "eds/eds_reader.h"
#include "simnet/simnet_options.h"

namespace {

using namespace hvx;

// What an SDO read of the entry returns tells its size; the description's
// type must have that size (0: a string of any length).
void expectDescribedAsAnswered(const devices::SlaveConfig &config,
                               const eds::DeviceDescription &d) {
  devices::SimulatedSlave slave(config);
  int checked = 0;
  for (unsigned index = 0x1000; index <= 0x9FFF; ++index) {
    // An object the slave lacks altogether is refused as such at any sub-index.
    if (slave.writeObject(static_cast<std::uint16_t>(index), 0, {}) == 0x06020000) {
      EXPECT_EQ(d.object(static_cast<std::uint16_t>(index)), nullptr) << std::hex << index;
      continue;
    }
    for (unsigned sub = 0; sub <= 0xFF; ++sub) {
      const auto i = static_cast<std::uint16_t>(index);
      const auto s = static_cast<std::uint8_t>(sub);
      const std::optional<std::vector<std::uint8_t>> value = slave.readObject(i, s);
      // A write-only entry: present, though it cannot be read.
      const bool writeOnly = !value && slave.writeObject(i, s, {}) != 0x06020000 &&
                             slave.writeObject(i, s, {}) != 0x06090011;
      if (!value && !writeOnly) {
        EXPECT_EQ(d.entry(i, s), nullptr) << std::hex << index << " " << sub;
        continue;
      }
      SCOPED_TRACE(testing::Message() << std::hex << index << "sub" << sub);
      const eds::Entry *e = d.entry(i, s);
      ASSERT_NE(e, nullptr);
      const eds::DataTypeInfo *type = eds::basicType(e->dataType);
      ASSERT_NE(type, nullptr);
      if (value) {
        EXPECT_TRUE(eds::readable(e->access));
        EXPECT_EQ(type->bytes, type->kind == eds::TypeKind::Text ? 0u : value->size());
        // What a fresh slave holds is the described default.
        if (e->defaultNumber) {
          std::uint64_t v = 0;
          for (std::size_t b = 0; b < value->size(); ++b)
            v |= std::uint64_t((*value)[b]) << (8 * b);
          EXPECT_EQ(*e->defaultNumber, v);
        } else {
          EXPECT_EQ(e->defaultValue, std::string(value->begin(), value->end()));
        }
      } else {
        EXPECT_EQ(e->access, eds::AccessType::WriteOnly);
      }
      // Writable exactly when a download is not refused as read-only.
      std::vector<std::uint8_t> same = value.value_or(std::vector<std::uint8_t>(type->bytes));
      const bool readOnly = slave.writeObject(i, s, same) == 0x06010002;
      EXPECT_EQ(eds::writable(e->access), !readOnly);
      ++checked;
    }
  }
  EXPECT_EQ(checked, static_cast<int>(d.addresses().size()));
}

TEST(PublishedDescriptions, EveryAnsweredObjectIsDescribed) {
  devices::SlaveConfig kinds[3];
  kinds[0].kind = devices::DeviceKind::kDigital;
  kinds[0].diGroups = 4;
  kinds[0].doGroups = 2;
  kinds[1].kind = devices::DeviceKind::kAnalog;
  kinds[1].aiChannels = 12;
  kinds[1].aoChannels = 3;
  kinds[2].nodeId = 127;
  kinds[2].aiChannels = 1;
  kinds[2].aoChannels = 1;
  kinds[2].name = "Odd = name ; here";
  for (const devices::SlaveConfig &config : kinds) {
    SCOPED_TRACE(config.name);
    const eds::ReadResult r =
        eds::readEds(devices::deviceDescription(config, "x.eds"), {.nodeId = config.nodeId});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.description.productName, config.name);
    EXPECT_EQ(r.description.vendorNumber, devices::kVendorId);
    expectDescribedAsAnswered(config, r.description);
  }
}

TEST(PublishedDescriptions, ShippedFilesMatchTheDefaultNetwork) {
  const config::ParseResult network = config::parseConfig(config::defaultConfigText());
  ASSERT_TRUE(network.ok) << network.error;
  const std::filesystem::path dir = HVX_EDS_DOCS;
  std::set<std::string> expected;
  for (const config::BoardConfig &board : network.network.boards) {
    for (const devices::SlaveConfig &node : board.nodes) {
      const std::string name = simnet::edsFileName(board.switchNo, node.nodeId);
      SCOPED_TRACE(name);
      expected.insert(name);
      std::ifstream in(dir / name, std::ios::binary);
      std::stringstream shipped;
      shipped << in.rdbuf();
      EXPECT_EQ(shipped.str(), devices::deviceDescription(node, name))
          << "regenerate: hvx_simnet --eds " << int(board.switchNo) << " " << int(node.nodeId)
          << " > docs/eds/" << name;
      const eds::ReadResult r = eds::readEdsFile(dir / name, {.nodeId = node.nodeId});
      ASSERT_TRUE(r.ok) << r.error;
      expectDescribedAsAnswered(node, r.description);
    }
  }
  std::set<std::string> present;
  for (const auto &file : std::filesystem::directory_iterator(dir))
    present.insert(file.path().filename().string());
  EXPECT_EQ(present, expected);
}

}  // namespace
