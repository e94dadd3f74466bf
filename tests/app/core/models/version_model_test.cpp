// The version check: numeric comparison of versions, forced updates, ignored versions and the
// switch for downgraded card transactions.
#include <gtest/gtest.h>

#include "app/core/app/application_data.h"
#include "app/core/models/app_version_model.h"
#include "sim/gateway/action_context.h"
#include "tests/fixtures/app_fixture.h"

namespace velmora::test {
namespace {

class VersionModelTest : public AppTest {};

// The result is 1, -1 or 0. Parts compare as numbers, so "3.10.0" is newer than "3.9.0". Missing
// trailing parts count as zero, so "3.7" equals "3.7.0".
TEST(VersionCompare, ComparesPartsAsNumbers) {
  struct Case {
    const char* server;
    const char* app;
    int expected;
  } cases[] = {{"3.8.0", "3.7.9", 1}, {"3.10.0", "3.9.0", 1}, {"3.9.0", "3.10.0", -1},
               {"3.7.0", "3.7.0", 0}, {"3.7", "3.7.0", 0},     {"4", "3.99.99", 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(VLAppVersionModel::compareVersions(c.server, c.app), c.expected) << c.server << " vs " << c.app;
  }
}

// The gateway replies 3.10.0 against an app at 3.9.0, with forced update "01" and downgrade "1".
// The request carries the app's own version, and the downgrade flag is copied into the app data.
TEST_F(VersionModelTest, ReplyFillsTheModelAndTheDowngradeSwitch) {
  auto info = gateway->versionInfo();
  info.version = "3.10.0";
  info.forcedUpdate = "01";
  info.dgTrade = "1";
  gateway->setVersionInfo(info);

  auto model = std::make_shared<VLAppVersionModel>();
  model->setVersion("3.9.0");
  Outcome outcome;
  model->rmCheckVerWithResponseHandler(recordInto(outcome));
  ASSERT_TRUE(waitFor(outcome));
  ASSERT_TRUE(outcome.succ);
  EXPECT_EQ(gateway->lastRequest("tvkNewVerifyVersion.do")->field("version"), "3.9.0");
  EXPECT_TRUE(model->hasHighterVersion());
  EXPECT_TRUE(model->isForcedUpdate());
  EXPECT_TRUE(model->isSuportTrade());
  EXPECT_EQ(appData()->dgTrade(), 1);

  // A stored ignored version equal to the server's marks the update as ignored. A newer server
  // version (3.11.0) is no longer ignored.
  appData()->setUserDefaultsObj(platform::Value("3.10.0"), "IgnoreUpdate");
  EXPECT_TRUE(model->isIgnoredVer());
  model->seviceVer = "3.11.0";
  EXPECT_FALSE(model->isIgnoredVer());
}

// The description action is replaced with one that returns an empty object. The reply clears the
// server version and resets the downgrade switch that was set to 1 beforehand.
TEST_F(VersionModelTest, EmptyReplyClearsEverythingAndSwitchesDowngradeOff) {
  appData()->setDgTrade(1);
  auto model = std::make_shared<VLAppVersionModel>();
  model->seviceVer = "9.9.9";
  sim::ActionSpec empty;
  empty.handle = [](sim::ActionContext&) { return platform::Value::object(); };
  gateway->registerAction("tvkVersionDesc.do", empty);
  Outcome outcome;
  model->rmVersionDescWithResponseHandler(recordInto(outcome));
  ASSERT_TRUE(waitFor(outcome));
  ASSERT_TRUE(outcome.succ) << outcome.dict.dump();
  EXPECT_EQ(model->seviceVer, "");
  EXPECT_FALSE(model->hasHighterVersion());
  EXPECT_EQ(appData()->dgTrade(), 0);
}

}  // namespace
}  // namespace velmora::test
