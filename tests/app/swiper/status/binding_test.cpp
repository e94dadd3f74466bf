// Binding a reader that belongs to nobody to the logged-in merchant.
#include <gtest/gtest.h>

#include "tests/app/swiper/status/swiper_status_fixture.h"

namespace velmora::test {
namespace {

using sim::SwiperState;

// Validation must first report status 1, which is what makes canBeBinding true; binding starts
// only from there.
TEST_F(SwiperStatusTest, AnUnboundReaderIsBoundAndThenValidatesAsUsable) {
  auto model = modelFor("CSN-NEW");
  validate(model);
  ASSERT_EQ(model->status(), 1);
  ASSERT_TRUE(model->canBeBinding());

  Outcome outcome = bind(model);

  EXPECT_TRUE(outcome.succ);
  // A successful bind sets status 0 on the model itself without a second validation.
  EXPECT_EQ(model->status(), 0);
  EXPECT_TRUE(model->isValide());
  auto request = gateway->lastRequest(kBindAction);
  ASSERT_TRUE(request);
  // An empty undecryptableFields list means the gateway decrypted every field it received.
  EXPECT_TRUE(request->undecryptableFields.empty());
  EXPECT_EQ(request->field("csn"), "CSN-NEW");
  EXPECT_EQ(request->field("phone"), "13800138000");
  EXPECT_EQ(request->field("account"), "demo01");
  EXPECT_EQ(request->field("channel"), "DWTVK");
  // field() gives the decrypted value and rawFields the wire value; they must differ for each of
  // these three keys, while channel is not checked this way.
  for (const char* key : {"csn", "phone", "account"}) {
    EXPECT_NE(request->rawFields.at(key), *request->field(key)) << key << " went out in clear";
  }
  // The gateway's own record now names the merchant, which is what a later model reads back.
  auto record = gateway->swiperState("CSN-NEW");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->state, SwiperState::bound);
  EXPECT_EQ(record->merchant, "demo01");

  // A later screen with its own model hears the same from the gateway.
  auto later = modelFor("CSN-NEW");
  validate(later);
  EXPECT_EQ(later->status(), 0);
  EXPECT_TRUE(later->isValide());
}

TEST_F(SwiperStatusTest, ARefusedBindingKeepsTheStatusAndCarriesTheGatewaysText) {
  struct Case {
    const char* name;
    std::function<void()> meanwhile;  // what changes on the gateway between validation and binding
    const char* error;
  };
  // Each case validates while the reader is unbound, then changes the gateway before binding, so
  // the refusal comes from the gateway at bind time.
  const Case cases[] = {
      {"bound by someone else meanwhile",
       [&] { gateway->setSwiperState("CSN-RACE", SwiperState::bound, "other01"); }, "刷卡器已绑定到其他用户"},
      {"reported lost meanwhile", [&] { gateway->setSwiperState("CSN-RACE", SwiperState::lost); }, "刷卡器已挂失"},
      {"merchant information incomplete on the gateway",
       [&] { gateway->updateMerchant("demo01", [](sim::Merchant& m) { m.status = 1; }); },
       "商户信息不完整，暂不能绑定刷卡器"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reader and merchant are reset because the previous case left one of them changed.
    gateway->setSwiperState("CSN-RACE", SwiperState::unbound);
    gateway->updateMerchant("demo01", [](sim::Merchant& m) { m.status = 0; });
    auto model = modelFor("CSN-RACE");
    validate(model);
    ASSERT_TRUE(model->canBeBinding());
    c.meanwhile();

    Outcome outcome = bind(model);

    EXPECT_FALSE(outcome.succ);
    EXPECT_EQ(model->errorMessage(), c.error);
    // A refusal leaves the status at 1 from validation instead of adopting the refused state.
    EXPECT_EQ(model->status(), 1);
    EXPECT_FALSE(model->isValide());
  }
}

TEST_F(SwiperStatusTest, ATransportFailureOfTheBindingLeavesTheReaderUnbound) {
  auto model = modelFor("CSN-DROP");
  validate(model);
  // The 502 applies only to the bind action, so the validation before it already succeeded.
  gateway->injectHttpStatus(502, {kBindAction});

  Outcome outcome = bind(model);

  EXPECT_FALSE(outcome.succ);
  EXPECT_EQ(model->errorMessage(), kNetworkText);
  EXPECT_EQ(model->status(), 1);
  // No gateway record at all: the failed request never registered the reader.
  EXPECT_FALSE(gateway->swiperState("CSN-DROP"));
}

}  // namespace
}  // namespace velmora::test
