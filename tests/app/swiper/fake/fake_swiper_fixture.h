#pragma once
// A simulated reader with a key set made by the test, a context whose one delegate answers the
// reader's questions as the test says, and a fake clock that lets the reader's holds pass.
#include <functional>
#include <memory>

#include "app/swiper/base_swiper.h"
#include "app/swiper/device/fake/fake_swiper.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_delegates.h"
#include "tests/app/swiper/fake/reference_des.h"
#include "tests/support/test_support.h"

// Answers the simulated reader's key-set and card questions.
class ReaderQuestions : public VLSwiperContextDelegate {
 public:
  std::function<void(const std::shared_ptr<VLBaseSwiper>&, const platform::Value&)> onDevices;
  std::function<void(const platform::Value&, const std::shared_ptr<VLBaseSwiper>&)> onCards;
  int deviceQuestions = 0;
  int cardQuestions = 0;

  void swiperDidChangeSearchDevices(const std::shared_ptr<VLBaseSwiper>& swiper, const platform::Value& devices) override {
    ++deviceQuestions;
    if (onDevices) onDevices(swiper, devices);
  }
  void choiseCardForMockSwiper(const platform::Value& cards, const std::shared_ptr<VLBaseSwiper>& swiper) override {
    ++cardQuestions;
    if (onCards) onCards(cards, swiper);
  }
};

class FakeSwiperTest : public velmora::test::SandboxTest {
 protected:
  static constexpr const char* kSerial = "CSN0001";
  static constexpr const char* kTrack2 = "6222021234567890123=25121011234567890";

  void SetUp() override;
  void TearDown() override;

  // The definition of a simulated reader with one key set and one card.
  platform::Value definition() const;
  // Starts an operation and pumps until its one result arrives, letting holds pass.
  VLSwiperResultRef run(const std::function<void(VLSwiperCompletion)>& start);
  // Moves the fake clock to the end of the reader's hold when one is in the future.
  void letHoldsPass(const std::shared_ptr<VLBaseSwiper>& swiper);
  // The delegate picks kTrack2 (or `track2`) whenever a card is asked for.
  void answerCardsWith(std::string track2 = kTrack2);

  std::unique_ptr<velmora::test::FakeClockScope> clock_;
  reference::KeySet keys_;
  std::shared_ptr<VLSwiperContext> context_;
  std::shared_ptr<ReaderQuestions> questions_;
  std::shared_ptr<FakeSwiper> swiper_;
};
