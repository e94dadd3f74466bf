// What the gateway's status answers make of the model, and what the status request carries.
#include <gtest/gtest.h>

#include "app/core/models/account_model.h"
#include "sim/gateway/action_context.h"
#include "tests/app/swiper/status/swiper_status_fixture.h"

namespace velmora::test {
namespace {

using sim::SwiperState;

TEST_F(SwiperStatusTest, ReaderBoundToTheMerchantIsValidAndTheRequestCarriesTheEncryptedSerialAndPlace) {
  gateway->setSwiperState("CSN0001", SwiperState::bound, "demo01");
  auto model = modelFor("CSN0001");

  Outcome outcome = validate(model);

  EXPECT_TRUE(outcome.succ);
  EXPECT_EQ(outcome.dict.value("status", ""), "0");
  EXPECT_EQ(model->status(), 0);
  EXPECT_TRUE(model->isValide());
  EXPECT_FALSE(model->canBeBinding());
  EXPECT_EQ(model->errorMessage(), std::nullopt);
  EXPECT_EQ(model->latLngString(), kLatLng);
  EXPECT_EQ(model->address(), kAddress);

  // field() is the decrypted value and rawFields the wire form; serial and account must differ
  // between them.
  auto request = gateway->lastRequest(kStatusAction);
  ASSERT_TRUE(request);
  EXPECT_TRUE(request->undecryptableFields.empty());
  EXPECT_EQ(request->field("csn"), "CSN0001");
  EXPECT_EQ(request->field("account"), "demo01");
  EXPECT_NE(request->rawFields.at("csn"), "CSN0001") << "the serial went out in clear";
  EXPECT_NE(request->rawFields.at("account"), "demo01") << "the account went out in clear";
  EXPECT_EQ(request->field("location"), kLatLng);
  EXPECT_EQ(request->field("address"), kAddress);
  EXPECT_EQ(request->field("channel"), "DWTVK");
}

// message: nullopt lets the gateway send its usual text, "" sends an empty one, and any other
// value replaces the text.
struct AnswerCase {
  const char* name;
  SwiperState state;
  const char* merchant;
  std::optional<std::string> message;  // the gateway's own text instead of the usual one
  int64_t status;
  std::optional<std::string> error;
  bool valid;
  bool bindable;
};

TEST_F(SwiperStatusTest, EachGatewayAnswerGivesItsStatusAndText) {
  const std::optional<std::string> usual;
  // Status 0 is valid, and only 1 is bindable. An empty gateway message gives -1 and the fallback
  // text whatever the state, even for a reader bound here.
  const AnswerCase cases[] = {
      {"bound here", SwiperState::bound, "demo01", usual, 0, std::nullopt, true, false},
      {"bound to another merchant", SwiperState::bound, "other01", usual, 2, "刷卡器已绑定到其他用户", false, false},
      {"not bound", SwiperState::unbound, "", usual, 1, "刷卡器未绑定", false, true},
      {"other channel", SwiperState::otherChannel, "", usual, 3, "刷卡器已绑定到其他渠道", false, false},
      {"lost", SwiperState::lost, "", usual, 4, "刷卡器已挂失", false, false},
      {"cancelled", SwiperState::cancelled, "", usual, 5, "刷卡器已注销", false, false},
      {"the gateway's own text", SwiperState::lost, "", "该刷卡器已停用，请联系客服", 4, "该刷卡器已停用，请联系客服",
       false, false},
      {"usable but without message", SwiperState::bound, "demo01", "", -1, "刷卡器状态未知", false, false},
      {"refused without message", SwiperState::lost, "", "", -1, "刷卡器状态未知", false, false},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own serial, so gateway records do not collide.
    const std::string csn = "CSN-A" + std::to_string(index++);
    gateway->setSwiperState(csn, c.state, c.merchant, c.message);
    auto model = modelFor(csn);

    Outcome outcome = validate(model);

    EXPECT_TRUE(outcome.succ) << "the gateway answered";
    EXPECT_EQ(model->status(), c.status);
    EXPECT_EQ(model->errorMessage(), c.error);
    EXPECT_EQ(model->isValide(), c.valid);
    EXPECT_EQ(model->canBeBinding(), c.bindable);
    // validateTime is set for every answer, including -1.
    EXPECT_TRUE(model->validateTime()) << "every answer is dated";
  }
}

// A reply whose "status" is missing or no number must not read as usable.
TEST_F(SwiperStatusTest, AReplyWithoutANumericStatusIsNeverUsable) {
  const platform::Value replies[] = {
      {{"message", "刷卡器校验中"}},
      {{"status", "abc"}, {"message", "刷卡器校验中"}},
      {{"status", ""}, {"message", "刷卡器校验中"}},
  };
  for (const auto& fields : replies) {
    SCOPED_TRACE(fields.dump());
    // The status handler is replaced with one that returns the given fields as a successful reply.
    gateway->registerAction(kStatusAction, {{}, {"account", "csn"}, true, [fields](sim::ActionContext& context) {
                                              return context.success(fields);
                                            }});
    auto model = modelFor("CSN-ODD");

    Outcome outcome = validate(model);

    EXPECT_TRUE(outcome.succ);
    // The missing, non-numeric or empty status reads as -1, and the reply's message becomes the
    // error.
    EXPECT_EQ(model->status(), -1);
    EXPECT_FALSE(model->isValide());
    EXPECT_EQ(model->errorMessage(), "刷卡器校验中");
  }
}

TEST_F(SwiperStatusTest, StatusOneIsNotBindableForAMerchantWithIncompleteInformation) {
  // The locally held account is marked incomplete, while the gateway still answers unbound.
  account()->accountStatus = 1;
  auto model = modelFor("CSN-INCOMPLETE");

  validate(model);

  EXPECT_EQ(model->status(), 1);
  // Status 1 is not bindable here, though the error text matches the ordinary unbound answer.
  EXPECT_FALSE(model->canBeBinding());
  EXPECT_EQ(model->errorMessage(), "刷卡器未绑定");
}

}  // namespace
}  // namespace velmora::test
