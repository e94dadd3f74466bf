// Failures of the status request, cancelling, and answers that no longer belong to the model.
#include <gtest/gtest.h>

#include <functional>

#include "app/core/app/application_data.h"
#include "app/core/models/account_model.h"
#include "platform/location/location_services.h"
#include "tests/app/swiper/status/swiper_status_fixture.h"

namespace velmora::test {
namespace {

using namespace std::chrono_literals;
using sim::SwiperState;

// In both cases the status stays -1 (unknown), yet the place is set because the location was found
// before the request went out.
TEST_F(SwiperStatusTest, AFailedStatusRequestKeepsTheStatusUnknownButThePlaceSent) {
  const struct {
    const char* name;
    std::function<void()> inject;
    const char* text;
  } cases[] = {
      {"HTTP error", [&] { gateway->injectHttpStatus(500, {kStatusAction}); }, kNetworkText},
      {"gateway error", [&] { gateway->injectErrorCode("05", "刷卡器信息有误", {kStatusAction}); }, "刷卡器信息有误"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // State and injection are set per case before the model exists, so each validation starts
    // fresh.
    gateway->setSwiperState("CSN-FAIL", SwiperState::bound, "demo01");
    c.inject();
    auto model = modelFor("CSN-FAIL");

    Outcome outcome = validate(model);

    EXPECT_FALSE(outcome.succ);
    EXPECT_EQ(model->errorMessage(), c.text);
    EXPECT_EQ(model->status(), -1);
    EXPECT_FALSE(model->isValide());
    EXPECT_EQ(model->latLngString(), kLatLng) << "how callers tell a gateway failure from a location failure";
  }
}

TEST_F(SwiperStatusTest, CancellingTheRequestInFlightCompletesItAsAFailure) {
  gateway->setSwiperState("CSN-CANCEL", SwiperState::bound, "demo01");
  gateway->injectDelay(30s, {kStatusAction});
  auto model = modelFor("CSN-CANCEL");
  Outcome outcome;
  startValidate(model, outcome);
  // A set place shows the status request has left, and the 30s delay keeps it in flight.
  ASSERT_TRUE(pumpUntil([&] { return model->latLngString().has_value(); })) << "the request never left";

  model->cancelValidateDevice();

  // The 5s limit is far below the injected delay, so completion can only come from cancelling.
  ASSERT_TRUE(waitFor(outcome, 5s));
  EXPECT_FALSE(outcome.succ);
  EXPECT_EQ(model->errorMessage(), kNetworkText);
  EXPECT_EQ(model->status(), -1);
  // Cancelling also clears the place back to nullopt, unlike an ordinary gateway failure.
  EXPECT_EQ(model->latLngString(), std::nullopt);
}

TEST_F(SwiperStatusTest, CancellingWhileWaitingForThePlaceStopsTheSearchSilently) {
  auto& services = platform::LocationServices::shared();
  // Holding fixes keeps the validation waiting on the location search.
  services.setFixesHeld(true);
  gateway->setSwiperState("CSN-WAIT", SwiperState::bound, "demo01");
  auto model = modelFor("CSN-WAIT");
  Outcome cancelled;
  startValidate(model, cancelled);
  ASSERT_TRUE(appData()->locationSearching());

  model->cancelValidateDevice();
  settle();

  EXPECT_FALSE(appData()->locationSearching());
  // Cancelling during the search never calls the completion and sends no status request.
  EXPECT_FALSE(cancelled.finished);
  EXPECT_EQ(requestCount(kStatusAction), 0u);

  // The model is usable again afterwards.
  services.setFixesHeld(false);
  // With fixes released the same model validates normally, and the cancelled completion stays
  // uncalled.
  Outcome outcome = validate(model);
  EXPECT_TRUE(outcome.succ);
  EXPECT_TRUE(model->isValide());
  EXPECT_FALSE(cancelled.finished);
}

// The screen moved on to another reader while the answer for the first was on its way: that
// answer must not make the new reader usable.
TEST_F(SwiperStatusTest, AnAnswerForTheFormerSerialDoesNotValidateTheNewOne) {
  gateway->setSwiperState("CSN-OLD", SwiperState::bound, "demo01");
  gateway->injectDelay(300ms, {kStatusAction});
  auto model = modelFor("CSN-OLD");
  Outcome outcome;
  startValidate(model, outcome);
  ASSERT_TRUE(pumpUntil([&] { return model->latLngString().has_value(); }));

  // The serial changes while the answer for CSN-OLD is still delayed by 300ms.
  model->setCsn("CSN-OTHER");
  ASSERT_TRUE(waitFor(outcome));

  // The request itself succeeded, but its answer is not applied to the new serial, so the status
  // stays -1.
  EXPECT_TRUE(outcome.succ) << "the gateway did answer";
  EXPECT_EQ(model->csn(), "CSN-OTHER");
  EXPECT_EQ(model->status(), -1);
  EXPECT_FALSE(model->isValide());

  // A fresh validation queries CSN-OTHER, which has no gateway record and comes back with status
  // 1.
  validate(model);
  EXPECT_EQ(model->status(), 1) << "CSN-OTHER is not bound";
}

TEST_F(SwiperStatusTest, RequestsWithoutSerialOrAccountFailWithoutBeingSent) {
  auto noSerial = VLPOSDeviceModel::deviceModelWithCsn("");
  Outcome outcome = validate(noSerial);
  EXPECT_FALSE(outcome.succ);
  EXPECT_EQ(noSerial->errorMessage(), "未获取到刷卡器序列号，请重新连接刷卡器");
  // The place is found even with an empty serial, so the serial check comes after the location
  // wait.
  EXPECT_EQ(noSerial->latLngString(), kLatLng);

  outcome = bind(noSerial);
  EXPECT_FALSE(outcome.succ);
  // Binding without a serial fails and leaves the status at -1.
  EXPECT_EQ(noSerial->status(), -1);

  auto noAccount = modelFor("CSN-NOBODY");
  noAccount->setAccountModel(std::make_shared<VLAccountModel>());
  outcome = validate(noAccount);
  EXPECT_FALSE(outcome.succ);
  EXPECT_EQ(noAccount->errorMessage(), "请求参数不完整，请重新登录后再试");
  outcome = bind(noAccount);
  EXPECT_FALSE(outcome.succ);

  // Neither check let any request reach the gateway.
  EXPECT_EQ(requestCount(kStatusAction), 0u);
  EXPECT_EQ(requestCount(kBindAction), 0u);
}

}  // namespace
}  // namespace velmora::test
