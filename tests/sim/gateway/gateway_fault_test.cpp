// Faults on demand: each one reaches the client as the app would see it, and goes away.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "sim/gateway/embedded_keys.h"
#include "tests/sim/gateway/gateway_fixture.h"

namespace gateway_test {
namespace {

using namespace std::chrono_literals;

// Each injection hits only the next request and is gone afterwards. A message of nullptr means the
// reply must not carry errMessage, and an empty code means the body has no table.
TEST_F(GatewayTest, InjectedRepliesHitOneRequestThenStop) {
  struct Case {
    const char* what;
    std::function<void(sim::SimulatedGateway&)> inject;
    int status;
    const char* code;     // "" when the body carries no table
    const char* message;  // nullptr: no "errMessage"
  };
  const Case cases[] = {
      {"login expired", [](auto& g) { g.injectLoginExpired(); }, 200, "99", "登录已失效，请重新登录"},
      {"login expired, silent", [](auto& g) { g.injectLoginExpired(false); }, 200, "99", nullptr},
      {"key exchange", [](auto& g) { g.injectKeyExchangeNeeded(); }, 200, "S131", "安全会话已失效，请重试"},
      {"key exchange, silent", [](auto& g) { g.injectKeyExchangeNeeded(false); }, 200, "S131", nullptr},
      {"any code", [](auto& g) { g.injectErrorCode("E12", "余额不足"); }, 200, "E12", "余额不足"},
      {"any code, silent", [](auto& g) { g.injectErrorCode("0001", std::nullopt); }, 200, "0001", nullptr},
      {"HTTP status", [](auto& g) { g.injectHttpStatus(503); }, 503, "", nullptr},
  };
  // This first request opens the session, so each injected fault lands on a plain request rather
  // than on the key exchange.
  ASSERT_EQ(versionCheck(*client).code(), "00");
  for (const auto& c : cases) {
    c.inject(gateway);
    Reply reply = versionCheck(*client);
    EXPECT_EQ(reply.status, c.status) << c.what;
    EXPECT_EQ(reply.code(), c.code) << c.what;
    if (c.message) {
      EXPECT_EQ(reply.message(), c.message) << c.what;
    } else if (reply.data && reply.data->is_object()) {
      EXPECT_FALSE(reply.data->contains("errMessage")) << c.what;
    }
    // The gateway logs which fault it applied to the request it answered.
    EXPECT_FALSE(gateway.lastRequest()->fault.empty()) << c.what;
    EXPECT_EQ(versionCheck(*client).code(), "00") << c.what << ": the fault should be used up";
  }
}

// Garbage and a body with a Lua syntax error both leave data empty. A chunk whose data is a string
// shows up as a string, not as a table.
TEST_F(GatewayTest, MalformedBodiesDoNotDecodeToATable) {
  ASSERT_EQ(versionCheck(*client).code(), "00");
  gateway.injectMalformedBody(sim::MalformedBody::garbage);
  EXPECT_FALSE(versionCheck(*client).data);
  gateway.injectMalformedBody(sim::MalformedBody::luaSyntaxError);
  EXPECT_FALSE(versionCheck(*client).data);
  gateway.injectMalformedBody(sim::MalformedBody::dataNotTable);
  Reply notTable = versionCheck(*client);
  ASSERT_TRUE(notTable.data);
  EXPECT_TRUE(notTable.data->is_string());
  EXPECT_EQ(versionCheck(*client).code(), "00");
}

// Both calls get "99", so the injected expiry also ended the login on the gateway and not only in
// one reply.
TEST_F(GatewayTest, LoginExpiredLogsTheMerchantOutOnTheGatewayToo) {
  ASSERT_EQ(client->login().code(), "00");
  gateway.injectLoginExpired();
  EXPECT_EQ(merchantInfo(*client).code(), "99");
  EXPECT_EQ(merchantInfo(*client).code(), "99");
}

TEST_F(GatewayTest, FaultsScopedToAnActionAndPersistent) {
  ASSERT_EQ(client->login().code(), "00");
  // The fault is limited to tvkGetMerchantInfo.do and stays until clearFaults, so versionCheck
  // still succeeds and both merchant calls get 500.
  gateway.injectHttpStatus(500, {"tvkGetMerchantInfo.do", true});
  EXPECT_EQ(versionCheck(*client).code(), "00");
  EXPECT_EQ(merchantInfo(*client).status, 500);
  EXPECT_EQ(merchantInfo(*client).status, 500);
  gateway.clearFaults();
  EXPECT_EQ(merchantInfo(*client).code(), "00");
}

// The delay is one hour, so only stop() can release the waiting request. The pump waits for the
// second logged request, the first being the earlier check, before stopping. The reply must arrive
// within 5 seconds.
TEST_F(GatewayTest, DelayedReplyIsReleasedByStop) {
  ASSERT_EQ(versionCheck(*client).code(), "00");
  gateway.injectDelay(std::chrono::hours(1));
  std::atomic<bool> replied{false};
  std::thread request([&] {
    versionCheck(*client);
    replied = true;
  });
  // Waiting for the gateway to log the request means stop() below is tested against a request that
  // is already being held.
  ASSERT_TRUE(velmora::test::pumpUntil([&] { return gateway.receivedRequests().size() == 2; }));
  EXPECT_FALSE(replied);

  const auto before = std::chrono::steady_clock::now();
  gateway.stop();
  request.join();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
  EXPECT_TRUE(replied);
}

TEST_F(GatewayTest, DelayRunsOnThePlatformClock) {
  ASSERT_EQ(versionCheck(*client).code(), "00");
  velmora::test::FakeClockScope clock;
  gateway.injectDelay(30s);
  std::atomic<bool> replied{false};
  std::string code;
  std::thread request([&] {
    code = versionCheck(*client).code();
    replied = true;
  });
  ASSERT_TRUE(velmora::test::pumpUntil([&] { return gateway.receivedRequests().size() == 2; }));
  // 29 seconds is below the 30-second delay, so no reply may have come yet.
  clock.advance(29s);
  EXPECT_FALSE(replied);
  // Keep advancing: the handler reads the clock after it logged the request.
  EXPECT_TRUE(velmora::test::pumpUntil([&] {
    clock.advance(31s);
    return replied.load();
  }));
  request.join();
  EXPECT_EQ(code, "00");
}

// The foreign certificate is swapped in on the same port. The client's pinned anchor refuses it
// until trust() switches anchors, and then the existing session and login still work.
TEST_F(GatewayTest, ForeignCertificateIsServedOnTheSamePort) {
  ASSERT_EQ(client->login().code(), "00");
  const uint16_t port = gateway.port();

  ASSERT_TRUE(gateway.serveForeignCertificate(true));
  EXPECT_EQ(gateway.port(), port);
  EXPECT_FALSE(versionCheck(*client).answered);  // refused by the pinned anchor

  client->trust(sim::embedded_keys::foreignCertificatePem());
  EXPECT_EQ(merchantInfo(*client).code(), "00");  // same session, same merchant

  ASSERT_TRUE(gateway.serveForeignCertificate(false));
  client->trust(sim::embedded_keys::tlsCertificatePem());
  EXPECT_EQ(merchantInfo(*client).code(), "00");
}

TEST_F(GatewayTest, ObserverSeesEveryAnsweredRequest) {
  std::mutex mutex;
  std::vector<std::string> seen;
  // The observer may run on a gateway thread, so the vector is guarded by the mutex and read under
  // it below.
  gateway.setRequestObserver([&](const sim::ReceivedRequest& request) {
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back(request.action + " " + request.responseCode);
  });
  versionCheck(*client);
  // A wrong password shows up to the observer as tvkAccountLogin.do with code "01".
  client->login("demo01", "bad");
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(seen, (std::vector<std::string>{"tvkNewVerifyVersion.do 00", "tvkAccountLogin.do 01"}));
}

}  // namespace
}  // namespace gateway_test
