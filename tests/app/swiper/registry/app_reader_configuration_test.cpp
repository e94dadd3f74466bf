// The app's reader configuration names its drivers by class name only. This executable never
// refers to a driver class, so it shows that the drivers register themselves when the reader
// framework is linked.
#include <gtest/gtest.h>

#include "app/swiper/base_swiper.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_registry.h"
#include "app/swiper/swiper_selector_model.h"
#include "app/swiper/swiper_service.h"
#include "tests/support/test_support.h"

namespace {

class AppReaderConfiguration : public velmora::test::SandboxTest {
 protected:
  void TearDown() override {
    VLSwiperContext::setDefaultConfigChannelId("");
    SandboxTest::TearDown();
  }
};

TEST_F(AppReaderConfiguration, EditionListsTheSimulatedReaderAndItCanBeSelected) {
  VLSwiperContext::setDefaultConfigChannelId("DWTVKALL");
  auto context = VLSwiperContext::create();
  auto model = std::make_shared<SwiperSelectorModelImp>("swiperItem");
  VLSwiperContext::configure(context, model);

  ASSERT_EQ(context->supportDevices().size(), 1u);
  auto device = context->supportDevices()[0];
  EXPECT_EQ(device->deviceId(), "FakeSwiper");
  EXPECT_EQ(device->driver(), "FakeSwiper");
  EXPECT_FALSE(device->displayName().empty());
  EXPECT_TRUE(device->swiperDefineForKey("posDevices").is_array());
  EXPECT_TRUE(device->swiperDefineForKey("cards").is_array());
  EXPECT_EQ(model->numberOfRowsInSection(0), 1);

  EXPECT_TRUE(VLSwiperRegistry::contains("FakeSwiper"));
  auto service = context->useServiceBySwiperId("FakeSwiper");
  ASSERT_TRUE(service);
  EXPECT_EQ(service->currentSwiper()->className(), "FakeSwiper");
  EXPECT_EQ(service->currentSwiper()->capability(), 24);
  EXPECT_EQ(service->currentSwiper()->context(), context);
  context->destroyService();
}

TEST_F(AppReaderConfiguration, SharedContextIsConfiguredOnce) {
  VLSwiperContext::setDefaultConfigChannelId("DWTVKALL");
  auto shared = VLSwiperContext::contextWithDefaultServiceConfig();
  EXPECT_EQ(shared, VLSwiperContext::sharedInstance());
  EXPECT_EQ(shared->supportDevices().size(), 1u);
  // A second call reconfigures the same context.
  VLSwiperContext::setDefaultConfigChannelId("NO-SUCH-EDITION");
  EXPECT_EQ(VLSwiperContext::contextWithDefaultServiceConfig(), shared);
  EXPECT_TRUE(shared->supportDevices().empty());
}

}  // namespace
