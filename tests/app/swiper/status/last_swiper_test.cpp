// The last reader that passed the wizard, as the user defaults keep it.
#include <gtest/gtest.h>

#include "app/core/app/usage_analytic_manager.h"
#include "platform/analytics/analytics_client.h"
#include "platform/foundation/user_defaults.h"
#include "tests/app/swiper/status/swiper_status_fixture.h"

namespace velmora::test {
namespace {

// Reads from the standard user defaults, giving an empty optional when the key is absent.
std::optional<std::string> stored(const char* key) { return platform::UserDefaults::standard().string(key); }

TEST_F(SwiperStatusTest, TheLastReaderIsSavedKeyByKeyAndReachesTheAnalytics) {
  // Arguments are swiper id, sub-device name, type and serial; the serial is stored under
  // "swiperInfo".
  VLPOSDeviceModel::saveLastConnectedSwiepr("FakeSwiper", "BT-READER-01", "2", "CSN-LAST");
  EXPECT_EQ(stored("kSwiperId"), "FakeSwiper");
  EXPECT_EQ(stored("subDeviceName"), "BT-READER-01");
  EXPECT_EQ(stored("swiperInfo"), "CSN-LAST");
  EXPECT_EQ(stored("swiperType"), "2");

  // Events are cleared so events.back() is this one, whose csn attribute comes from the stored
  // serial.
  platform::AnalyticsClient::shared().clear();
  UsageAnalyticManager::eventCount("TipsSwiperErr", "操作失败，codeDescription :3");
  auto events = platform::AnalyticsClient::shared().events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().attributes.value("csn", ""), "CSN-LAST");

  // Missing and empty values keep what the earlier reader left.
  VLPOSDeviceModel::saveLastConnectedSwiepr(std::nullopt, "", "1", "CSN-NEXT");
  EXPECT_EQ(stored("kSwiperId"), "FakeSwiper");
  EXPECT_EQ(stored("subDeviceName"), "BT-READER-01");
  EXPECT_EQ(stored("swiperInfo"), "CSN-NEXT");
  EXPECT_EQ(stored("swiperType"), "1");

  VLPOSDeviceModel::removeLastConnectedSwiper();
  // Removal clears all four keys.
  for (const char* key : {"kSwiperId", "subDeviceName", "swiperInfo", "swiperType"}) {
    EXPECT_EQ(stored(key), std::nullopt) << key;
  }
}

}  // namespace
}  // namespace velmora::test
