// How long an answer holds, and which models screens get.
#include <gtest/gtest.h>

#include <any>

#include "app/core/app/application_data.h"
#include "tests/app/swiper/status/swiper_status_fixture.h"

namespace velmora::test {
namespace {

using namespace std::chrono_literals;
using sim::SwiperState;

// Runs on the fake clock. The first answer comes at time T. A start at T+1h completes inside the
// call with an empty dict and makes no second request. The model is still valid at T+1:59:59 and
// expires by T+2:00:01, which fits the 7200-second interval checked in another test.
TEST_F(SwiperStatusTest, AUsableAnswerHoldsForTwoHoursWithoutAskingAgain) {
  FakeClockScope clock;
  gateway->setSwiperState("CSN-TIME", SwiperState::bound, "demo01");
  auto model = modelFor("CSN-TIME");
  validate(model);
  ASSERT_TRUE(model->isValide());
  EXPECT_EQ(model->validateTime(), clock.now());

  clock.advance(1h);
  Outcome atOnce;
  startValidate(model, atOnce);
  EXPECT_TRUE(atOnce.finished) << "a valid model answers inside the call";
  EXPECT_TRUE(atOnce.succ);
  EXPECT_TRUE(atOnce.dict.is_null());
  // Still one request, so the answer at one hour came from the model and not from the gateway.
  EXPECT_EQ(requestCount(kStatusAction), 1u);

  clock.advance(59min + 59s);
  EXPECT_TRUE(model->isValide()) << "1:59:59 after the answer";
  clock.advance(2s);
  EXPECT_FALSE(model->isValide()) << "2:00:01 after the answer";

  // Once expired, a validation asks the gateway again, which raises the count to two.
  validate(model);
  EXPECT_EQ(requestCount(kStatusAction), 2u);
  EXPECT_TRUE(model->isValide());
}

TEST_F(SwiperStatusTest, SettingTheSameSerialStillForgetsTheAnswer) {
  gateway->setSwiperState("CSN-SAME", SwiperState::bound, "demo01");
  auto model = modelFor("CSN-SAME");
  validate(model);
  ASSERT_TRUE(model->isValide());

  model->setCsn("CSN-SAME");

  EXPECT_EQ(model->csn(), "CSN-SAME");
  // -1 is the status a model has before any answer, as a fresh model from `modelFor` also shows.
  EXPECT_EQ(model->status(), -1);
  EXPECT_FALSE(model->isValide());
  EXPECT_EQ(model->validateTime(), std::nullopt);
  EXPECT_EQ(model->latLngString(), std::nullopt);
  EXPECT_EQ(model->address(), std::nullopt);
}

TEST_F(SwiperStatusTest, EveryCallMakesAFreshModelForTheCurrentMerchant) {
  auto first = modelFor("CSN-FRESH");
  auto second = modelFor("CSN-FRESH");
  EXPECT_NE(first, second);
  EXPECT_EQ(first->csn(), "CSN-FRESH");
  EXPECT_EQ(first->accountModel(), account());
  EXPECT_EQ(first->status(), -1);
  // The expiry interval is in seconds: 7200 is two hours.
  EXPECT_EQ(first->validateExpireTimeInterval(), 7200);

  // An empty serial and no serial both give a model whose csn is nullopt.
  EXPECT_EQ(VLPOSDeviceModel::deviceModelWithCsn("")->csn(), std::nullopt);
  EXPECT_EQ(VLPOSDeviceModel::deviceModelWithCsn(std::nullopt)->csn(), std::nullopt);
}

TEST_F(SwiperStatusTest, AModelKeptAmongTheContextAttributesIsHandedOutReset) {
  auto kept = std::make_shared<VLPOSDeviceModel>(std::optional<std::string>("CSN-KEPT"));
  kept->putTestData();
  appData()->setApplicationContextAttribute(kept, "CSN-KEPT");
  auto anonymous = std::make_shared<VLPOSDeviceModel>();
  appData()->setApplicationContextAttribute(anonymous, "VLPOSDeviceModel");

  // The model kept under its serial is returned itself, not a new one, and its test data is reset
  // to status -1.
  EXPECT_EQ(modelFor("CSN-KEPT"), kept);
  EXPECT_EQ(kept->status(), -1);
  // A model kept without a serial is not given the key it is kept under as its serial.
  EXPECT_EQ(VLPOSDeviceModel::deviceModelWithCsn(""), anonymous);
  EXPECT_EQ(anonymous->csn(), std::nullopt);
}

TEST_F(SwiperStatusTest, TestDataMakesAValidModelThatAsksNobody) {
  auto model = modelFor("CSN-TEST");
  // `putTestData` makes the model valid, with a place and an address. Validation therefore
  // finishes inside the call without a status request.
  model->putTestData();

  EXPECT_TRUE(model->isValide());
  EXPECT_TRUE(model->latLngString());
  EXPECT_TRUE(model->address());
  Outcome outcome;
  startValidate(model, outcome);
  EXPECT_TRUE(outcome.finished && outcome.succ);
  EXPECT_EQ(requestCount(kStatusAction), 0u);
}

}  // namespace
}  // namespace velmora::test
