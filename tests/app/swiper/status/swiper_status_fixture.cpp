/*
 * Each test starts with location answering at once and the demo merchant logged in, and the
 * gateway's request log is cleared after login so request counts start at zero. `validate` and
 * `bind` start a call on the model and wait for the outcome the callback records.
 */
#include "tests/app/swiper/status/swiper_status_fixture.h"

#include "platform/location/location_services.h"

namespace velmora::test {

void SwiperStatusTest::SetUp() {
  AppTest::SetUp();
  locateAtOnce();
  Outcome outcome = login();
  ASSERT_TRUE(outcome.succ) << outcome.dict.dump();
  // Cleared after login, so `requestCount` counts only the requests the test itself causes.
  gateway->clearRequestLog();
}


std::shared_ptr<VLPOSDeviceModel> SwiperStatusTest::modelFor(const std::string& csn) {
  return VLPOSDeviceModel::deviceModelWithCsn(csn);
}

void SwiperStatusTest::startValidate(const std::shared_ptr<VLPOSDeviceModel>& model, Outcome& outcome) {
  model->rmValidateDeviceCallBack(recordInto(outcome));
}

Outcome SwiperStatusTest::validate(const std::shared_ptr<VLPOSDeviceModel>& model) {
  Outcome outcome;
  startValidate(model, outcome);
  // `EXPECT_TRUE` rather than `ASSERT_TRUE`, so a wait that times out still returns the outcome to
  // the caller.
  EXPECT_TRUE(waitFor(outcome));
  return outcome;
}

Outcome SwiperStatusTest::bind(const std::shared_ptr<VLPOSDeviceModel>& model) {
  Outcome outcome;
  model->rmBindingCsnToAccountCallBack(recordInto(outcome));
  EXPECT_TRUE(waitFor(outcome));
  return outcome;
}

void SwiperStatusTest::settle() { platform::RunLoop::main().drain(); }

}  // namespace velmora::test
