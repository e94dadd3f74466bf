/*
 * Tests VLSwiperEncoder, which asks the context's current reader to encrypt a SwipeInfo's plain
 * fields one at a time and stores each reply in the matching enc field. ScriptedSwiper is
 * registered as a driver under its class name. It replies on the main queue with "E(<request>)",
 * logs each request, and can refuse one chosen request. The encode helper pumps until the single
 * completion and then drains, so a second completion would be seen. The cases cover the order of
 * requests, failure part way, an unknown amount type, a record with nothing to do, and a context
 * without a reader.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/swiper/base_swiper.h"
#include "app/swiper/record/swipe_info.h"
#include "app/swiper/record/swiper_encoder.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_registry.h"
#include "app/swiper/swiper_service.h"
#include "platform/foundation/dispatch_queue.h"
#include "tests/support/test_support.h"

namespace {

// A reader that answers every encryption with "E(<what it was asked>)" and records the order
// of the requests. The simulated reader offers no amount operation, and the encoder's order
// of operations is what these tests are about, so this one stands in for it.
class ScriptedSwiper : public VLBaseSwiper {
 public:
  explicit ScriptedSwiper(platform::Value config) : VLBaseSwiper("ScriptedSwiper", std::move(config)) {}

  // Each operation prefixes its kind, so the log shows which reader operation handled which text.
  void encryptPin(const std::string& pin, VLSwiperCompletion complete) override { answer("pin:" + pin, complete); }
  void encryptAmount(const std::string& amount, VLSwiperCompletion complete) override {
    answer("amount:" + amount, complete);
  }
  void encryptKeyData(const std::string& text, VLSwiperCompletion complete) override {
    answer("key:" + text, complete);
  }

  std::vector<std::string> calls;
  // The position in `calls` of the request to refuse: 0 refuses the first request, 1 the second.
  std::optional<size_t> failingCall;

 private:
  void answer(std::string call, VLSwiperCompletion complete) {
    // Decided before the push, so with failingCall = 1 the second request fails.
    bool fail = failingCall && *failingCall == calls.size();
    auto result = fail ? VLSwiperResult::failResultWithMsg("reader refused")
                       : VLSwiperResult::successResult("E(" + call + ")");
    calls.push_back(std::move(call));
    // Replies are posted, so the encoder sees each one on a later main-loop turn, never inside its
    // own request.
    platform::onMain([complete, result] { complete(result); });
  }
};

class VLSwiperEncoderTest : public velmora::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    // Registered before useServiceByConfigration, so the device config's "swiper" value resolves
    // to this class.
    VLSwiperRegistry::registerDriver("ScriptedSwiper", [](const platform::Value& config) {
      return std::make_shared<ScriptedSwiper>(config);
    });
    context_ = VLSwiperContext::create();
    auto device = std::make_shared<VLSwiperDevice>(platform::Value{{"swiper", "ScriptedSwiper"}}, "scripted");
    auto service = context_->useServiceByConfigration(device);
    ASSERT_TRUE(service);
    swiper_ = std::static_pointer_cast<ScriptedSwiper>(service->currentSwiper());
    // The encoder is given the context, not the reader, so destroying the service leaves it with
    // no reader.
    encoder_ = std::make_shared<VLSwiperEncoder>(context_);
  }
  void TearDown() override {
    context_->destroyService();
    VLSwiperRegistry::unregisterDriver("ScriptedSwiper");
    SandboxTest::TearDown();
  }

  // The drain after the first completion lets a duplicate completion surface before the count is
  // checked.
  VLSwiperResultRef encode(const std::shared_ptr<SwipeInfo>& info) {
    VLSwiperResultRef outcome;
    int calls = 0;
    encoder_->encode(info, [&](VLSwiperResultRef result) {
      outcome = std::move(result);
      ++calls;
    });
    EXPECT_TRUE(velmora::test::pumpUntil([&] { return calls > 0; }));
    platform::RunLoop::main().drain();
    EXPECT_EQ(calls, 1);
    return outcome;
  }

  // encPin is preset so no PIN request is made; the amount becomes "000000001000".
  static std::shared_ptr<SwipeInfo> amountAndCurrency(int64_t amountEncType) {
    auto info = std::make_shared<SwipeInfo>();
    info->setPlainAmount(1000, 12);
    info->setPlainCurrency("156");
    info->setEncPin("PINBLOCK");
    info->setAmountEncType(amountEncType);
    return info;
  }

  std::shared_ptr<VLSwiperContext> context_;
  std::shared_ptr<ScriptedSwiper> swiper_;
  std::shared_ptr<VLSwiperEncoder> encoder_;
};

TEST_F(VLSwiperEncoderTest, OrderOfReaderOperations) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<SwipeInfo>()> record;
    std::vector<std::string> expected;
  };
  // Type 0 sends the amount through encryptAmount first and never again as key data. Type 1 treats
  // it as an ordinary plain field, and the plain fields go last declared first.
  const Case cases[] = {
      {"reader amount first, never again in the pairs", [] { return amountAndCurrency(0); },
       {"amount:000000001000", "key:156"}},
      {"amount as a plain field, last declared first", [] { return amountAndCurrency(1); },
       {"key:156", "key:000000001000"}},
      {"phone PIN first and only once",
       [] {
         auto info = amountAndCurrency(1);
         // With no PIN cipher text, the plain PIN goes to encryptPin before any key data.
         info->setEncPin(std::nullopt);
         info->setPlainPin("123456");
         info->setPlainAccount("6222021234567890");
         info->setPlainMerchantID("M01");
         info->setPlainAccount2("6222");
         return info;
       },
       {"pin:123456", "key:6222", "key:156", "key:000000001000", "key:M01", "key:6222021234567890"}},
      {"filled counterparts are not sent",
       [] {
         auto info = amountAndCurrency(1);
         // A filled counterpart means the currency is not sent, and an empty plain order ID counts
         // as absent.
         info->setEncCurrency("DONE");
         info->setPlainOrderID("");
         return info;
       },
       {"key:000000001000"}},
  };
  for (const Case& c : cases) {
    swiper_->calls.clear();
    auto info = c.record();
    auto result = encode(info);
    ASSERT_TRUE(result && result->isSuccess()) << c.name;
    // The result carries the same record object, filled in place.
    EXPECT_EQ(result->objectValue<SwipeInfo>(), info) << c.name;
    EXPECT_EQ(swiper_->calls, c.expected) << c.name;
  }
}

TEST_F(VLSwiperEncoderTest, CipherTextsLandInTheirCounterparts) {
  auto info = amountAndCurrency(0);
  info->setPlainExpireDate("2512");
  ASSERT_TRUE(encode(info)->isSuccess());
  EXPECT_EQ(info->encAmount(), "E(amount:000000001000)");
  EXPECT_EQ(info->encCurrency(), "E(key:156)");
  EXPECT_EQ(info->encExpireDate(), "E(key:2512)");
  EXPECT_EQ(info->encPin(), "PINBLOCK");
}

TEST_F(VLSwiperEncoderTest, FirstFailureEndsThePassAndKeepsEarlierCipherTexts) {
  auto info = amountAndCurrency(1);
  // The second request, the amount, is refused after the currency has succeeded.
  swiper_->failingCall = 1;
  auto result = encode(info);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->code(), VLSwiperResultFailed);
  EXPECT_EQ(result->message(), "reader refused");
  EXPECT_EQ(info->encCurrency(), "E(key:156)");
  EXPECT_FALSE(info->encAmount());
  EXPECT_EQ(swiper_->calls.size(), 2u);

  // The encoder is free for the next pass.
  swiper_->failingCall.reset();
  // The encoder must start the next pass afresh after a failure. The currency is already filled,
  // so only the amount remains to encrypt.
  EXPECT_TRUE(encode(info)->isSuccess());
  EXPECT_EQ(info->encAmount(), "E(key:000000001000)");
}

TEST_F(VLSwiperEncoderTest, UnknownAmountEncTypeFailsInsteadOfHanging) {
  // Type 2 is neither mode. The pass must end with a failure naming it, before any reader request.
  auto info = amountAndCurrency(2);
  auto result = encode(info);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->code(), VLSwiperResultFailed);
  EXPECT_NE(result->message().find("2"), std::string::npos);
  EXPECT_TRUE(swiper_->calls.empty());
}

TEST_F(VLSwiperEncoderTest, NothingLeftToEncryptCompletesAtOnce) {
  auto info = std::make_shared<SwipeInfo>();
  // No plain fields and a preset PIN, so the pass completes without asking the reader.
  info->setEncPin("P");
  info->setAmountEncType(1);
  EXPECT_TRUE(encode(info)->isSuccess());
  EXPECT_TRUE(swiper_->calls.empty());
}

TEST_F(VLSwiperEncoderTest, WithoutAReaderThePassReportsNotConnected) {
  // With the service destroyed, the encoder finds no reader and must report that rather than wait.
  context_->destroyService();
  auto result = encode(amountAndCurrency(0));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->code(), VLSwiperResultNotConnected);
}

}  // namespace
