// A logout forgets the place the search found, in memory and on disk.
#include <gtest/gtest.h>

#include "app/core/app/application_data.h"
#include "app/core/app/golable_attribute.h"
#include "platform/foundation/user_defaults.h"
#include "platform/location/location_services.h"
#include "tests/fixtures/app_fixture.h"

namespace velmora::test {
namespace {

class LocationLogoutTest : public AppTest {
 protected:
  // The services are reset before AppTest::SetUp, so the app built there starts from their
  // defaults.
  void SetUp() override {
    platform::LocationServices::shared().reset();
    AppTest::SetUp();
  }
  void TearDown() override {
    AppTest::TearDown();
    platform::LocationServices::shared().reset();
  }
};

TEST_F(LocationLogoutTest, LogoutClearsTheFoundPlaceAndItsDefault) {
  // One-millisecond delays let pumpUntil see the fix and its geocoding almost at once.
  platform::LocationServices::shared().setFixDelay(std::chrono::milliseconds(1));
  platform::LocationServices::shared().setGeocodeDelay(std::chrono::milliseconds(1));
  ASSERT_TRUE(appData()->startUpdateLocationWithTimeOut(30));
  ASSERT_TRUE(pumpUntil([&] { return appData()->location() != nullptr; }));
  // The place must be stored before logout, or the check after it would prove nothing.
  ASSERT_TRUE(platform::UserDefaults::standard().object("location").has_value());

  GolableAttribute::logout(std::any{});
  EXPECT_EQ(appData()->location(), nullptr);
  EXPECT_FALSE(platform::UserDefaults::standard().object("location").has_value());
  // After a reload, a fresh ApplicationData plays the next process, which must find no stored
  // place either.
  platform::UserDefaults::standard().reload();
  EXPECT_EQ(std::make_shared<ApplicationData>()->location(), nullptr) << "nor does the next process see it";
}

}  // namespace
}  // namespace velmora::test
