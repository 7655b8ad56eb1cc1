// The socketcand endpoint over loopback TCP, attached to a recording link in
// place of a bus and driven by a test loop.
#include "can/socketcand/socketcand_server.h"

#include <gtest/gtest.h>

#include <atomic>

#include "can/socketcand/socketcand_protocol.h"
#include "manual_clock.h"
#include "recording_station.h"
#include "tcp_test_client.h"
#include "test_loop.h"

namespace hvx::can {
namespace {

using test::ManualClock;
using test::RecordingLink;
using test::TcpTestClient;
using test::TestLoop;
using test::waitFor;

class SocketcandServerTest : public ::testing::Test {
 protected:
  void startServer(SocketcandOptions options) {
    options.port = 0;
    server_ = std::make_unique<SocketcandServer>(options, loop_.poster(), loop_.clock());
    std::string error;
    ASSERT_TRUE(server_->start(error)) << error;
    ASSERT_NE(server_->boundPort(), 0);
    loop_.call([&] { server_->attach(&link_); });
  }
  void SetUp() override {
    SocketcandOptions options;
    options.rawModeSettle = std::chrono::milliseconds(0);
    startServer(options);
  }
  void TearDown() override {
    loop_.call([&] {
      server_->detach();
      server_.reset();
    });
  }

  // A frame seen on the bus, as the bus hands it to its stations.
  void busCarries(const CanFrame &frame) {
    loop_.call([&] { server_->onFrame(frame, loop_.now()); });
  }
  std::unique_ptr<TcpTestClient> rawClient() {
    auto c = std::make_unique<TcpTestClient>(server_->boundPort());
    EXPECT_TRUE(c->connected());
    EXPECT_TRUE(c->enterRawMode());
    return c;
  }
  static std::string tail(const std::string &element) {
    // "< frame ID SEC.USEC DATA >" without its time: "ID|DATA".
    const auto parts = element.substr(8, element.size() - 10);
    const auto firstSpace = parts.find(' ');
    const auto secondSpace = parts.find(' ', firstSpace + 1);
    return parts.substr(0, firstSpace) + "|" + parts.substr(secondSpace + 1);
  }

  TestLoop loop_;
  RecordingLink link_;
  std::unique_ptr<SocketcandServer> server_;
};

TEST_F(SocketcandServerTest, HandshakeThenFramesBothWays) {
  auto client = rawClient();
  CanFrame ext = makeFrame(0x1ABCDEF, {0xFF, 0x01});
  ext.extended = true;
  busCarries(makeFrame(0x181, {0x11, 0x22}));
  busCarries(ext);
  busCarries(makeFrame(0x080, {}));
  busCarries(makeRemoteFrame(0x701, 1));

  const std::string first = client->next();
  ASSERT_EQ(first.rfind("< frame 181 ", 0), 0u) << first;
  EXPECT_EQ(tail(first), "181|1122");
  EXPECT_EQ(tail(client->next()), "01ABCDEF|FF01");
  const std::string sync = client->next();
  EXPECT_EQ(sync.substr(sync.size() - 3), "  >") << sync;  // no data: two blanks
  EXPECT_EQ(tail(sync), "080|");
  EXPECT_EQ(tail(client->next()), "701|");

  ASSERT_TRUE(client->send("< send 601 8 40 8 10 0 0 0 0 0 >< send 00000123 0  >"));
  ASSERT_TRUE(waitFor([&] { return link_.count() == 2; }));
  EXPECT_EQ(link_.frames()[0], makeFrame(0x601, {0x40, 0x08, 0x10, 0, 0, 0, 0, 0}));
  CanFrame ext0 = makeFrame(0x123, {});
  ext0.extended = true;
  EXPECT_EQ(link_.frames()[1], ext0);
}

TEST_F(SocketcandServerTest, TwoClientsSeeEachOthersFramesButNotTheirOwn) {
  auto a = rawClient();
  auto b = rawClient();
  ASSERT_TRUE(a->send("< send 181 1 1 >"));
  ASSERT_TRUE(waitFor([&] { return link_.count() == 1; }));
  ASSERT_TRUE(b->send("< send 182 1 2 >"));
  ASSERT_TRUE(waitFor([&] { return link_.count() == 2; }));
  busCarries(makeFrame(0x7E0, {0xEE}));  // a marker after both

  EXPECT_EQ(tail(b->next()), "181|01");
  EXPECT_EQ(tail(b->next()), "7E0|EE");
  EXPECT_EQ(tail(a->next()), "182|02");
  EXPECT_EQ(tail(a->next()), "7E0|EE");
}

TEST_F(SocketcandServerTest, FrameTheBusRefusesIsNotForwarded) {
  auto a = rawClient();
  auto b = rawClient();
  link_.setRefuse(true);
  ASSERT_TRUE(a->send("< send 181 1 1 >< echo >"));
  ASSERT_EQ(a->next(), "< echo >");  // the send has been handed to the bus by now
  loop_.call([] {});                 // and has been tried there
  busCarries(makeFrame(0x7E0, {0xEE}));
  EXPECT_EQ(tail(b->next()), "7E0|EE");
}

TEST_F(SocketcandServerTest, BadInputGetsErrorsAndServingGoesOn) {
  auto other = rawClient();
  TcpTestClient c(server_->boundPort());
  ASSERT_EQ(c.next(), "< hi >");
  // Commands that need an open channel, garbage, unknown and unsupported
  // commands, a malformed send, an overlong element: each answered with an error.
  ASSERT_TRUE(c.send("< send 123 0 >< rawmode >junk>< frobnicate >< add 1 0 123 0 >"));
  ASSERT_TRUE(c.send("< send 123 4 1 2 >< open " + std::string(1000, 'x') + " >"));
  for (int i = 0; i < 7; ++i) {
    const std::string reply = c.next();
    EXPECT_EQ(reply.rfind("< error ", 0), 0u) << i << ": " << reply;
  }
  ASSERT_TRUE(c.send("< open vcan0 >"));
  EXPECT_EQ(c.next(), "< ok >");
  ASSERT_TRUE(c.send("< open vcan1 >"));
  EXPECT_EQ(c.next().rfind("< error ", 0), 0u);
  ASSERT_TRUE(c.send("< rawmode >"));
  EXPECT_EQ(c.next(), "< ok >");
  ASSERT_TRUE(c.send("< send 7FF 1 AB >"));
  ASSERT_TRUE(waitFor([&] { return link_.count() == 1; }));
  EXPECT_EQ(link_.frames()[0], makeFrame(0x7FF, {0xAB}));
  EXPECT_EQ(tail(other->next()), "7FF|AB");
  busCarries(makeFrame(0x100, {1}));
  EXPECT_EQ(tail(c.next()), "100|01");
}

TEST_F(SocketcandServerTest, BcmModeStopsTheFrameStreamAndSendStillWorks) {
  auto c = rawClient();
  ASSERT_TRUE(c->send("< bcmmode >"));
  EXPECT_EQ(c->next(), "< ok >");
  busCarries(makeFrame(0x100, {1}));
  ASSERT_TRUE(c->send("< send 101 0 >< echo >"));
  EXPECT_EQ(c->next(), "< echo >");  // and not the frame
  ASSERT_TRUE(waitFor([&] { return link_.count() == 1; }));
}

TEST_F(SocketcandServerTest, AbruptDisconnectLeavesTheOthersServed) {
  auto a = rawClient();
  auto b = rawClient();
  ASSERT_TRUE(a->send("< send 12"));  // half a command, then a reset
  a->abort();
  ASSERT_TRUE(waitFor([&] { return server_->clientCount() == 1; }));
  busCarries(makeFrame(0x181, {7}));
  EXPECT_EQ(tail(b->next()), "181|07");
  ASSERT_TRUE(b->send("< send 201 1 9 >"));
  ASSERT_TRUE(waitFor([&] { return link_.count() == 1; }));
  EXPECT_EQ(link_.frames()[0], makeFrame(0x201, {9}));
}

TEST_F(SocketcandServerTest, StopClosesClientsAndTheBusCarriesOn) {
  auto a = rawClient();
  server_->stop();
  EXPECT_TRUE(a->closedByServer());
  busCarries(makeFrame(0x181, {7}));  // no client, nothing happens
  EXPECT_EQ(server_->clientCount(), 0u);
}

class SocketcandLimitsTest : public SocketcandServerTest {
 protected:
  void SetUp() override {}
};

TEST_F(SocketcandLimitsTest, ExtraClientIsRefusedPolitely) {
  SocketcandOptions options;
  options.maxClients = 2;
  options.rawModeSettle = std::chrono::milliseconds(0);
  startServer(options);
  auto a = rawClient();
  auto b = rawClient();
  TcpTestClient third(server_->boundPort());
  EXPECT_EQ(third.next(), "< error too many clients >");
  EXPECT_TRUE(third.closedByServer());
  a->close();
  ASSERT_TRUE(waitFor([&] { return server_->clientCount() == 1; }));
  auto fourth = rawClient();
  busCarries(makeFrame(0x181, {1}));
  EXPECT_EQ(tail(fourth->next()), "181|01");
  EXPECT_EQ(tail(b->next()), "181|01");
}

TEST_F(SocketcandLimitsTest, ClientThatDoesNotReadIsDroppedWithoutHoldingUpTheBus) {
  SocketcandOptions options;
  options.maxQueued = 64;
  options.rawModeSettle = std::chrono::milliseconds(0);
  startServer(options);
  auto fast = rawClient();
  TcpTestClient slow(server_->boundPort(), 4096);
  ASSERT_TRUE(slow.enterRawMode());
  // The bus carries frames in bursts; the fast client keeps up, the slow one
  // never reads until the server gives up on it.
  int sent = 0;
  bool fastOk = true;
  while (server_->clientCount() == 2 && sent < 400000 && fastOk) {
    loop_.call([&] {
      for (int i = 0; i < 50; ++i) {
        server_->onFrame(makeFrame(0x181, {static_cast<std::uint8_t>(sent + i)}), loop_.now());
      }
    });
    for (int i = 0; i < 50 && fastOk; ++i)
      fastOk = !fast->next().empty();
    sent += 50;
  }
  EXPECT_TRUE(fastOk);
  EXPECT_EQ(server_->clientCount(), 1u) << "after " << sent << " frames";
  EXPECT_TRUE(slow.closedByServer());
  busCarries(makeFrame(0x7E0, {0xEE}));
  EXPECT_EQ(tail(fast->next()), "7E0|EE");
}

// Limits that run on time, with the server's clock in the test's hand.
class SocketcandTimeLimitsTest : public SocketcandServerTest {
 protected:
  void SetUp() override {
    SocketcandOptions options;  // default settle pause, handshake and lag limits
    options.clock = clock_.function();
    // A small kernel send buffer, so a client that stops reading surely leaves
    // elements queued in the server whatever the kernel's own sizing.
    options.socketSendBuffer = 4096;
    startServer(options);
  }
  void advance(std::chrono::milliseconds by) {
    clock_.advance(by);
    server_->clockMoved();
  }
  ManualClock clock_;
};

TEST_F(SocketcandTimeLimitsTest, RawModeAnswerArrivesAloneThenFramesAfterTheSettlePause) {
  TcpTestClient c(server_->boundPort());
  EXPECT_EQ(c.readOnce(), "< hi >");
  ASSERT_TRUE(c.send("< open vcan0 >"));
  EXPECT_EQ(c.readOnce(), "< ok >");
  ASSERT_TRUE(c.send("< rawmode >"));
  ASSERT_TRUE(waitFor([&] { return c.readOnce(std::chrono::milliseconds(10)) == "< ok >"; }));
  busCarries(makeFrame(0x181, {1}));  // queued behind the answer, held by the pause
  busCarries(makeFrame(0x182, {2}));
  advance(std::chrono::milliseconds(99));
  EXPECT_EQ(c.readOnce(std::chrono::milliseconds(20)), "");
  advance(std::chrono::milliseconds(1));
  EXPECT_EQ(tail(c.next()), "181|01");
  EXPECT_EQ(tail(c.next()), "182|02");
}

TEST_F(SocketcandTimeLimitsTest, SilentConnectionsAreClosedAfterTheHandshakeLimit) {
  std::vector<std::unique_ptr<TcpTestClient>> silent;
  for (int i = 0; i < 8; ++i)
    silent.push_back(std::make_unique<TcpTestClient>(server_->boundPort()));
  ASSERT_TRUE(waitFor([&] { return server_->clientCount() == 8; }));
  TcpTestClient refused(server_->boundPort());
  EXPECT_EQ(refused.next(), "< error too many clients >");

  advance(std::chrono::milliseconds(4999));
  auto late = std::make_unique<TcpTestClient>(server_->boundPort());
  EXPECT_EQ(late->next(), "< error too many clients >");
  advance(std::chrono::milliseconds(1));
  for (auto &c : silent)
    EXPECT_TRUE(c->closedByServer());
  ASSERT_TRUE(waitFor([&] { return server_->clientCount() == 0; }));

  // A client that finishes its handshake in time stays past the limit.
  auto served = rawClient();
  advance(std::chrono::seconds(60));
  busCarries(makeFrame(0x181, {1}));
  EXPECT_EQ(tail(served->next()), "181|01");
}

TEST_F(SocketcandTimeLimitsTest, HalfClosedClientGetsEveryQueuedReplyThenTheEnd) {
  auto watcher = rawClient();
  TcpTestClient c(server_->boundPort());
  // The echo waits behind the settle pause of the rawmode answer when the
  // client closes its sending side.
  ASSERT_TRUE(c.send("< open vcan0 >< rawmode >< echo >< send 123 1 AA >"));
  c.shutdownSending();
  ASSERT_TRUE(waitFor([&] { return link_.count() == 1; }));
  advance(std::chrono::milliseconds(100));
  EXPECT_EQ(c.next(), "< hi >");
  EXPECT_EQ(c.next(), "< ok >");
  EXPECT_EQ(c.next(), "< ok >");
  EXPECT_EQ(c.next(), "< echo >");
  EXPECT_TRUE(c.closedByServer());
  ASSERT_TRUE(waitFor([&] { return server_->clientCount() == 1; }));
  EXPECT_EQ(tail(watcher->next()), "123|AA");
}

TEST_F(SocketcandTimeLimitsTest, StuckReaderIsDroppedOnceTheLagLimitPasses) {
  auto reader = rawClient();
  TcpTestClient stuck(server_->boundPort(), 4096);
  ASSERT_TRUE(stuck.enterRawMode());
  advance(std::chrono::milliseconds(100));  // both past their settle pause
  // Fewer than the queue limit of 4096, more than the sockets' buffers hold.
  constexpr int kFrames = 4000;
  loop_.call([&] {
    for (int i = 0; i < kFrames; ++i)
      server_->onFrame(makeFrame(0x181, {static_cast<std::uint8_t>(i)}), loop_.now());
  });
  for (int i = 0; i < kFrames; ++i)
    ASSERT_EQ(tail(reader->next()).substr(0, 4), "181|") << i;
  advance(std::chrono::milliseconds(1999));
  busCarries(makeFrame(0x7E0, {0xEE}));
  EXPECT_EQ(tail(reader->next()), "7E0|EE");
  EXPECT_EQ(server_->clientCount(), 2u);
  advance(std::chrono::milliseconds(1));
  // The server drops the client on its own; reading from it first would let
  // the server empty its backlog before it looks at the lag.
  ASSERT_TRUE(waitFor([&] { return server_->clientCount() == 1; }));
  EXPECT_TRUE(stuck.closedByServer());
  busCarries(makeFrame(0x7E1, {0xEF}));
  EXPECT_EQ(tail(reader->next()), "7E1|EF");
}

TEST(SocketcandServerStart, AddressInUseAndInvalidAddressAreClearErrors) {
  TestLoop loop;
  SocketcandOptions options;
  options.port = 0;
  SocketcandServer first(options, loop.poster(), loop.clock());
  std::string error;
  ASSERT_TRUE(first.start(error)) << error;
  EXPECT_EQ(first.endpoint(), "127.0.0.1:" + std::to_string(first.boundPort()));

  options.port = first.boundPort();
  SocketcandServer second(options, loop.poster(), loop.clock());
  EXPECT_FALSE(second.start(error));
  EXPECT_NE(error.find("cannot listen on 127.0.0.1:"), std::string::npos) << error;

  options.address = "localhost:80";
  SocketcandServer third(options, loop.poster(), loop.clock());
  EXPECT_FALSE(third.start(error));
  EXPECT_NE(error.find("invalid socketcand address"), std::string::npos) << error;
}

}  // namespace
}  // namespace hvx::can
