#pragma once
// A started gateway and a client on the app's side of it.
#include <memory>

#include "sim/gateway/simulated_gateway.h"
#include "tests/sim/gateway/app_side_client.h"
#include "tests/support/test_support.h"

namespace gateway_test {

class GatewayTest : public velmora::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    ASSERT_TRUE(gateway.start());
    client = std::make_unique<AppSideClient>(gateway.port());
  }
  void TearDown() override {
    gateway.stop();
    SandboxTest::TearDown();
  }

  AppSideClient newClient(std::string udid) { return AppSideClient(gateway.port(), std::move(udid)); }

  // A request that needs nothing but a session.
  Reply versionCheck(AppSideClient& app) {
    return app.post("tvkNewVerifyVersion.do", {{"version", "3.7.0"}, {"platform", "IPHONE"}, {"channel", "VORAZEVA"}});
  }
  Reply merchantInfo(AppSideClient& app) {
    const std::string account = app.encrypt("demo01");
    return app.post("tvkGetMerchantInfo.do", {{"account", account}, {"channel", "VORAZEVA"}, {"newBankFlag", "1"}});
  }

  sim::SimulatedGateway gateway;
  std::unique_ptr<AppSideClient> client;
};

}  // namespace gateway_test
