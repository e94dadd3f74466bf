/*
 * Gives each `FakeSwiper` test a sandbox, a fake clock, a key file written for `kSerial`, and a
 * context whose only delegate is the test's `ReaderQuestions`. `run` drives an asynchronous
 * operation to its single result by pumping the loop while moving the clock past any hold the
 * reader sets.
 */
#include "tests/app/swiper/fake/fake_swiper_fixture.h"

void FakeSwiperTest::SetUp() {
  SandboxTest::SetUp();
  clock_ = std::make_unique<velmora::test::FakeClockScope>();
  // `keys_` must be set before `definition()` is called, because the reader's definition embeds
  // its config entry.
  keys_ = reference::makeKeySet(kSerial);
  reference::writeKeyFile(kSerial, keys_.fileText());
  context_ = VLSwiperContext::create();
  context_->setSwiperResultMessageMapping(platform::Value::object());
  questions_ = std::make_shared<ReaderQuestions>();
  context_->addDelegate(questions_);
  swiper_ = std::make_shared<FakeSwiper>(definition());
  swiper_->setContext(context_);
}

void FakeSwiperTest::TearDown() {
  // The reader is released before the service is torn down, so it does not outlive its context.
  swiper_.reset();
  // The service holds its context strongly (the app's context lives for the process).
  context_->destroyService();
  context_.reset();
  clock_.reset();
  SandboxTest::TearDown();
}

platform::Value FakeSwiperTest::definition() const {
  return {{"deviceId", "mock"},
          {"swiper", "FakeSwiper"},
          {"posDevices", platform::Value::array({keys_.configEntry()})},
          {"cards", platform::Value::array({{{"track2", kTrack2}, {"name", "test card"}}})}};
}

void FakeSwiperTest::letHoldsPass(const std::shared_ptr<VLBaseSwiper>& swiper) {
  if (!swiper) return;
  auto gate = swiper->delayDate();
  // The clock only moves forward, and only when the hold ends after now.
  if (gate && *gate > platform::Clock::now()) platform::Clock::advanceTo(*gate);
}

VLSwiperResultRef FakeSwiperTest::run(const std::function<void(VLSwiperCompletion)>& start) {
  VLSwiperResultRef outcome;
  int results = 0;
  start([&](VLSwiperResultRef result) {
    outcome = std::move(result);
    ++results;
  });
  // Holds are released on every pump, so a delayed result still arrives without real waiting.
  EXPECT_TRUE(velmora::test::pumpUntil([&] {
    letHoldsPass(swiper_);
    return results > 0;
  }));
  // A second completion call is counted, so it fails the test instead of being lost.
  EXPECT_EQ(results, 1);
  return outcome;
}

void FakeSwiperTest::answerCardsWith(std::string track2) {
  questions_->onCards = [track2](const platform::Value&, const std::shared_ptr<VLBaseSwiper>& swiper) {
    // The cast assumes that the asking reader is a `FakeSwiper`.
    std::static_pointer_cast<FakeSwiper>(swiper)->selectCard(track2, 0);
  };
}
