// The command line of hvx_simnet.
#include "simnet/simnet_options.h"

#include <gtest/gtest.h>

namespace hvx::simnet {
namespace {

// Checks parseOptions on hvx_simnet's argument lists: accepted lists give ok with the expected
// fields, including defaults, a path before or after options, and ports 0 and 65535; refused ones
// give ok false and an error.
TEST(SimnetOptions, AcceptedForms) {
  auto r = parseOptions({});
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(r.options.configPath);
  EXPECT_EQ(r.options.basePort, 29536);

  r = parseOptions({"net.conf", "--base-port", "0"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.options.configPath, "net.conf");
  EXPECT_EQ(r.options.basePort, 0);
  EXPECT_FALSE(r.options.traceDir);

  r = parseOptions({"--trace", "/tmp/traces", "net.conf"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.options.traceDir, "/tmp/traces");
  EXPECT_EQ(r.options.configPath, "net.conf");

  r = parseOptions({"--base-port", "65535", "--help"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.options.basePort, 65535);
  EXPECT_TRUE(r.options.help);
  EXPECT_FALSE(r.options.eds);

  r = parseOptions({"--eds", "5", "127", "net.conf"});
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(r.options.eds);
  EXPECT_EQ(r.options.eds->board, 5);
  EXPECT_EQ(r.options.eds->node, 127);
  EXPECT_EQ(r.options.configPath, "net.conf");
}

TEST(SimnetOptions, RefusedForms) {
  // Each fails on one point: a missing or empty value, a port above 65535, negative or not all
  // digits, an unknown option, two paths, an --eds board of 16, or a node of 0 or 128.
  const std::vector<std::vector<std::string>> bad = {
      {"--base-port"},       {"--base-port", "65536"},
      {"--base-port", "-1"}, {"--base-port", "12ab"},
      {"--base-port", ""},   {"--verbose"},
      {"a.conf", "b.conf"},  {"--trace"},
      {"--trace", ""},       {"--eds", "5"},
      {"--eds", "16", "1"},  {"--eds", "5", "0"},
      {"--eds", "5", "128"}, {"--eds", "x", "1"},
  };
  for (const auto &args : bad) {
    const auto r = parseOptions(args);
    // Only the list's length tells which case failed.
    EXPECT_FALSE(r.ok) << args.size();
    EXPECT_FALSE(r.error.empty());
  }
}

}  // namespace
}  // namespace hvx::simnet
