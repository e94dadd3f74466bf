// A whole reading on the simulated reader chosen from the app's reader configuration: the
// merchant picks the first key set, the customer swipes the first test card and types the PIN
// on the phone, and every encrypted field decodes back under the reader's session keys.
#include <gtest/gtest.h>

#include "app/swiper/device/fake/fake_swiper.h"
#include "app/swiper/record/swipe_info.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_process.h"
#include "app/swiper/swiper_selector_model.h"
#include "app/swiper/swiper_service.h"
#include "app/core/util/log_manager.h"
#include "tests/app/swiper/core/scripted_swiper.h"

namespace {

// Plays the merchant and the customer at the reader's questions.
class Customer : public swiper_test::RecordingDelegate {
 public:
  std::string track2;

  void swiperDidChangeSearchDevices(const std::shared_ptr<VLBaseSwiper>& swiper, const platform::Value& devices) override {
    events.push_back("chooseKeySet");
    platform::onMain([swiper, entry = devices.at(0)] { swiper->selectPOSSubDeviceDesc(entry, 0); });
  }
  void choiseCardForMockSwiper(const platform::Value& cards, const std::shared_ptr<VLBaseSwiper>& mock) override {
    events.push_back("chooseCard");
    track2 = cards.at(0).at("track2").get<std::string>();
    platform::onMain([mock, track2 = track2] { std::dynamic_pointer_cast<FakeSwiper>(mock)->selectCard(track2, 0); });
  }
  std::optional<bool> processDidGetSwipeInfo(VLSwiperProcess& process, const std::shared_ptr<SwipeInfo>& info) override {
    // What the wizard does with the record: the amount, and the key-data path for it.
    info->setPlainAmount(2500, 12);
    info->setPlainCurrency("156");
    info->setAmountEncType(1);
    return RecordingDelegate::processDidGetSwipeInfo(process, info);
  }
};

class SimulatedReaderReading : public velmora::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    clock_.emplace();
    VLSwiperContext::setDefaultConfigChannelId("DWTVKALL");
  }
  void TearDown() override {
    if (context) context->destroyService();
    VLSwiperContext::setDefaultConfigChannelId("");
    clock_.reset();
    SandboxTest::TearDown();
  }
  // Pumps the main loop while the readers' holds pass on the fake clock.
  bool runUntil(const std::function<bool()>& done) {
    return velmora::test::pumpUntil([&] {
      clock_->advance(platform::seconds(0.05));
      return done();
    });
  }

  std::optional<velmora::test::FakeClockScope> clock_;
  std::shared_ptr<VLSwiperContext> context;
  LogCapture quiet_;  // keeps the reader log out of the test output
};

TEST_F(SimulatedReaderReading, FromConnectToTheMessage) {
  context = VLSwiperContext::create();
  VLSwiperContext::configure(context, std::make_shared<SwiperSelectorModelImp>("swiperItem"));
  auto customer = std::make_shared<Customer>();
  context->addDelegate(customer);
  customer->onInputPin = [](VLSwiperProcess& p, bool app) {
    if (app) platform::onMain([weak = p.weak_from_this()] {
      if (auto process = weak.lock()) process->appDidInputPin("147258");
    });
  };

  auto service = context->useServiceBySwiperId("FakeSwiper");
  ASSERT_TRUE(service);
  VLSwiperResultRef connected;
  service->connectSwiper([&](VLSwiperResultRef r) { connected = r; });
  ASSERT_TRUE(runUntil([&] { return connected != nullptr; }));
  ASSERT_TRUE(connected->isSuccess()) << connected->message();
  EXPECT_EQ(connected->stringValue(), "SIM0000000000001");

  auto process = VLSwiperProcess::create(context);
  process->setTransactionType("Purchase.APReq");
  process->start();
  ASSERT_TRUE(runUntil([&] { return customer->finishedCount > 0; }));
  ASSERT_TRUE(customer->finishedResult->isSuccess()) << customer->finishedResult->message();
  EXPECT_EQ(customer->events,
            (std::vector<std::string>{"chooseKeySet", "notifySwipe", "chooseCard", "didGetSwipeInfo",
                                      "notifyInputPin:app", "willBeginEncrypt", "willCalMac", "willGenXML",
                                      "processFinished:1"}));

  auto reader = std::dynamic_pointer_cast<FakeSwiper>(service->currentSwiper());
  auto info = process->swipeInfo();
  EXPECT_EQ(info->csn(), "SIM0000000000001");
  EXPECT_EQ(info->time().value_or("") + "80", reader->factor());
  EXPECT_EQ(reader->decode(info->encPin().value_or(""), 14), "147258");
  EXPECT_EQ(reader->decode(info->encTrack2().value_or(""), 16), customer->track2);
  EXPECT_EQ(reader->decode(info->encAmount().value_or(""), 13), "000000002500");
  EXPECT_EQ(reader->decode(info->encCurrency().value_or(""), 13), "156");
  EXPECT_EQ(info->mac().value_or("").size(), 8u);
  ASSERT_TRUE(info->upXML());
  EXPECT_NE(info->upXML()->find(*info->mac()), std::string::npos);
}

}  // namespace
