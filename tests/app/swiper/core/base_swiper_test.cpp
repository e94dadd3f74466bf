/*
 * Tests the shared behaviour of the reader driver base through ScriptedSwiper, whose operation
 * bodies answer from a script or hold until the test answers through operationFinishedWithResult.
 * The tests check that only one operation runs at a time, that completions run on the main thread,
 * and that a timer ends an operation after its limit. They also check that a stop or a time-out
 * sets a gate that holds the next operation back. Time is a fake clock moved by advance(), and
 * settle() runs the queued driver work and the main queue, so each step is checked at a known
 * moment.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "app/swiper/swiper_context.h"
#include "app/core/util/log_manager.h"
#include "tests/app/swiper/core/scripted_swiper.h"

namespace {

using swiper_test::Reply;
using swiper_test::ScriptedSwiper;

// What a completion received, and whether every call came on the main thread.
struct Outcome {
  std::vector<VLSwiperResultRef> results;
  bool allOnMain = true;

  // The lambda captures this, so the Outcome must outlive every call the driver makes to this
  // completion.
  VLSwiperCompletion completion() {
    return [this](VLSwiperResultRef result) {
      allOnMain = allOnMain && platform::RunLoop::isMainThread();
      results.push_back(std::move(result));
    };
  }
  // Returns -1 when there is no i-th result or that result is null.
  int code(size_t i = 0) const { return results.size() > i && results[i] ? results[i]->code() : -1; }
};

class DriverBase : public velmora::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    clock_.emplace();
    driver = std::make_shared<ScriptedSwiper>(platform::Value{{"deviceId", "dev-1"}});
  }
  // The driver is dropped before the fake clock scope ends, the reverse of the order in SetUp.
  void TearDown() override {
    driver.reset();
    clock_.reset();
    SandboxTest::TearDown();
  }
  // Moves the fake clock, then settles, so timers that are now due fire and their results reach
  // the main queue before the next check.
  void advance(double seconds) {
    clock_->advance(platform::seconds(seconds));
    driver->settle();
  }

  std::optional<velmora::test::FakeClockScope> clock_;
  std::shared_ptr<ScriptedSwiper> driver;
  LogCapture quiet_;  // keeps the reader log out of the test output
};

TEST_F(DriverBase, QueuesAreNamedAfterTheClassAndNameComesFromTheDefinition) {
  EXPECT_EQ(driver->swiperQueue()->label(), "ScriptedSwiper");
  EXPECT_EQ(driver->wrapperQueue()->label(), "ScriptedSwiperWrapper");
  EXPECT_EQ(driver->name(), "dev-1");
  EXPECT_EQ(driver->capability(), 24);
}

// A result returned by the body ends the operation as it is, while one reported through
// operationFinishedWithResult gets the context's message mapping, so the two paths end with
// different messages for the same input.
TEST_F(DriverBase, BodyResultEndsTheOperationOnTheMainQueueWithoutMapping) {
  auto context = VLSwiperContext::create();
  context->setSwiperResultMessageMapping(platform::Value{{"timeout", "映射文字"}});
  driver->setContext(context);
  driver->script("encryptMac", VLSwiperResult::failResultWithMsg("Read TimeOut"));
  Outcome outcome;
  driver->encryptMac("abc", outcome.completion());
  driver->settle();
  ASSERT_EQ(outcome.results.size(), 1u);
  EXPECT_TRUE(outcome.allOnMain);
  EXPECT_EQ(outcome.results[0]->message(), "Read TimeOut");
  EXPECT_FALSE(driver->hasOperation());

  // An answer of the reader stack goes through the mapping.
  Outcome late;
  // No stop happened after the first operation, so no gate holds this one back.
  driver->swipe(late.completion());
  driver->settle();
  driver->operationFinishedWithResult(VLSwiperResult::failResultWithMsg("Read TimeOut"));
  driver->settle();
  ASSERT_EQ(late.results.size(), 1u);
  EXPECT_EQ(late.results[0]->message(), "映射文字");
}

// While the swipe is pending, a second request is refused with Busy, and the swipe keeps its
// completion.
TEST_F(DriverBase, SecondOperationIsRefusedBusyAndTheFirstContinues) {
  Outcome first, second;
  driver->swipe(first.completion());
  driver->encryptPin("123456", second.completion());
  // The refusal is not answered inside the call: it comes through the main queue.
  EXPECT_TRUE(second.results.empty());
  driver->settle();
  ASSERT_EQ(second.results.size(), 1u);
  EXPECT_EQ(second.code(), VLSwiperResultBusy);
  EXPECT_TRUE(second.allOnMain);
  EXPECT_TRUE(first.results.empty());
  EXPECT_TRUE(driver->hasOperation());

  driver->operationFinishedWithResult(VLSwiperResult::successResult(std::string("card")));
  driver->settle();
  ASSERT_EQ(first.results.size(), 1u);
  EXPECT_TRUE(first.results[0]->isSuccess());
}

// A serial number makes the reader known, so a dropped link is reported as NotConnected ahead of
// Busy, and the pending swipe is not disturbed.
TEST_F(DriverBase, KnownReaderWithLinkDownIsRefusedNotConnectedEvenWhileBusy) {
  driver->setCsn("CSN1");
  Outcome pending, refused;
  driver->swipe(pending.completion());
  driver->settle();
  ASSERT_TRUE(driver->hasOperation());
  driver->connected = false;
  driver->encryptMac("x", refused.completion());
  driver->settle();
  EXPECT_EQ(refused.code(), VLSwiperResultNotConnected);
  EXPECT_EQ(refused.results[0]->message(), "设备未连接");
  EXPECT_TRUE(refused.allOnMain);
  EXPECT_TRUE(driver->hasOperation());
}

TEST_F(DriverBase, TimeOutAfterSixtySecondsStopsTheReaderAndHoldsNewOperations) {
  Outcome outcome;
  driver->swipe(outcome.completion());
  driver->settle();
  advance(59);
  EXPECT_TRUE(outcome.results.empty());
  // The default limit is 60 s, so nothing arrives at 59 s and the time-out arrives at 60 s,
  // together with one stop of the reader.
  advance(1);
  ASSERT_EQ(outcome.results.size(), 1u);
  EXPECT_EQ(outcome.code(), VLSwiperResultTimeout);
  EXPECT_EQ(outcome.results[0]->message(), "刷卡设备操作超时");
  EXPECT_EQ(driver->stops(), 1);
  EXPECT_FALSE(driver->hasOperation());

  // Requested 1 s after the time-out: starts 2.22 s after it, not before.
  advance(1);
  Outcome next;
  driver->swipe(next.completion());
  driver->settle();
  // Traced from the time-out: the request comes at 1 s, nothing has run at 2.2 s, and it runs at
  // 2.23 s, past the 2.22 s gate.
  advance(1.2);
  EXPECT_FALSE(driver->hasOperation());
  advance(0.03);
  EXPECT_TRUE(driver->hasOperation());
}

// Each case uses a fresh driver and checks that nothing arrives just before its limit and a
// time-out arrives exactly at it. A body with no limit gets the 60 s default.
TEST_F(DriverBase, TimeOutLimits) {
  struct Case {
    const char* name;
    std::function<void(ScriptedSwiper&, VLSwiperCompletion)> start;
    double quiet;  // no result yet after this long
    double fires;  // the result has come after this long
  };
  const Case cases[] = {
      {"limitTime 7", [](ScriptedSwiper& d, VLSwiperCompletion c) { d.doOperation([] { return VLSwiperResultRef(); }, 7, c); },
       6.9, 7.0},
      {"stored call 3.5",
       [](ScriptedSwiper& d, VLSwiperCompletion c) { d.beginSwiperOperation({"vendorCall", [] {}}, 3.5, c); }, 3.4, 3.5},
      {"default 60", [](ScriptedSwiper& d, VLSwiperCompletion c) { d.doOperation([] { return VLSwiperResultRef(); }, c); },
       59.9, 60.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = std::make_shared<ScriptedSwiper>(platform::Value::object());
    Outcome outcome;
    c.start(*d, outcome.completion());
    d->settle();
    clock_->advance(platform::seconds(c.quiet));
    d->settle();
    EXPECT_TRUE(outcome.results.empty());
    clock_->advance(platform::seconds(c.fires) - platform::seconds(c.quiet));
    d->settle();
    EXPECT_EQ(outcome.code(), VLSwiperResultTimeout);
  }
}

// Only the first answer ends the operation, and the second is dropped.
TEST_F(DriverBase, ExactlyOneResultWhenTheReaderAnswersTwiceOrLate) {
  Outcome outcome;
  driver->swipe(outcome.completion());
  driver->settle();
  driver->operationFinishedWithResult(VLSwiperResult::successResult(std::string("one")));
  driver->operationFinishedWithResult(VLSwiperResult::successResult(std::string("two")));
  driver->settle();
  ASSERT_EQ(outcome.results.size(), 1u);
  EXPECT_EQ(outcome.results[0]->stringValue(), "one");

  // An answer after the time-out is dropped.
  Outcome timedOut;
  advance(3);  // past the hold-off of nothing: no stop happened yet
  driver->swipe(timedOut.completion());
  driver->settle();
  // The 60 s default ends this operation first, so the later answer finds nothing pending.
  advance(60);
  driver->operationFinishedWithResult(VLSwiperResult::successResult(std::string("late")));
  driver->settle();
  ASSERT_EQ(timedOut.results.size(), 1u);
  EXPECT_EQ(timedOut.code(), VLSwiperResultTimeout);
}

// Operations are told apart by id. An answer or a cancel that names an earlier operation returns
// false and leaves the current one running.
TEST_F(DriverBase, LateAnswerTimerOrCancelOfAnEarlierOperationLeavesTheNewOneAlone) {
  Outcome first, second;
  driver->doOperation([](VLOperationId) { return VLSwiperResultRef(); }, 5, first.completion());
  driver->settle();
  auto firstId = driver->pendingOperation();
  ASSERT_TRUE(firstId);
  // The first ends by time-out; the reader is stopped and a new operation waits out the gate.
  advance(5);
  EXPECT_EQ(first.code(), VLSwiperResultTimeout);
  // 2.22 s after the time-out's stop, the gate has passed, so the swipe starts at once.
  advance(2.22);
  driver->swipe(second.completion());
  driver->settle();
  auto secondId = driver->pendingOperation();
  ASSERT_TRUE(secondId);
  EXPECT_NE(*firstId, *secondId);

  // The reader's answer to the first, and a cancel of the first, arrive now.
  EXPECT_FALSE(driver->operationFinishedWithResult(VLSwiperResult::successResult(std::string("stale")), *firstId));
  EXPECT_FALSE(driver->cancelOperation(*firstId));
  driver->settle();
  EXPECT_TRUE(second.results.empty());
  EXPECT_TRUE(driver->hasOperation());
  EXPECT_EQ(first.results.size(), 1u);

  EXPECT_TRUE(driver->operationFinishedWithResult(VLSwiperResult::successResult(std::string("fresh")), *secondId));
  driver->settle();
  ASSERT_EQ(second.results.size(), 1u);
  EXPECT_EQ(second.results[0]->stringValue(), "fresh");
}

// The first operation's 5 s timer would have been due at 5 s, and the check at 11 s shows it did
// not end the second operation, which has a 60 s limit.
TEST_F(DriverBase, AnsweredOperationsTimerDoesNotEndTheNextOne) {
  Outcome first, second;
  driver->doOperation([](VLOperationId) { return VLSwiperResultRef(); }, 5, first.completion());
  driver->settle();
  advance(1);
  driver->operationFinishedWithResult(VLSwiperResult::successResult());
  driver->doOperation([](VLOperationId) { return VLSwiperResultRef(); }, 60, second.completion());
  driver->settle();
  advance(10);
  EXPECT_EQ(first.results.size(), 1u);
  EXPECT_TRUE(second.results.empty());
  EXPECT_TRUE(driver->hasOperation());
}

// The 5 s limit would end the operation at 5 s. Rearming at 4 s with 3 s moves the end to 7 s, so
// at 6 s nothing has arrived and at 7 s the time-out has.
TEST_F(DriverBase, RearmedTimerMeasuresFromTheRearm) {
  Outcome outcome;
  driver->doOperation([](VLOperationId) { return VLSwiperResultRef(); }, 5, outcome.completion());
  driver->settle();
  advance(4);
  driver->startSwiperWrapperThreadTimer(3);
  driver->settle();
  advance(2);
  EXPECT_TRUE(outcome.results.empty());
  advance(1);
  EXPECT_EQ(outcome.code(), VLSwiperResultTimeout);
}

// A stop drops the pending operation without calling its completion, and it sets the 2.22 s gate:
// a swipe right after it has not started at 2.2 s and has at 2.23 s.
TEST_F(DriverBase, StopDropsThePendingOperationWithoutAResultAndHoldsOff) {
  Outcome stopped, next;
  driver->swipe(stopped.completion());
  driver->settle();
  driver->stopSwiper();
  driver->settle();
  EXPECT_FALSE(driver->hasOperation());
  driver->swipe(next.completion());
  driver->settle();
  advance(2.2);
  EXPECT_FALSE(driver->hasOperation());
  advance(0.03);
  EXPECT_TRUE(driver->hasOperation());
  EXPECT_TRUE(stopped.results.empty());
}

// A cancel delivers Canceled and stops the reader once. The later disconnects show that losing the
// link clears the serial number, and also ends a pending operation with NotConnected.
TEST_F(DriverBase, CancelAndLossEachDeliverOneResult) {
  Outcome cancelled;
  driver->swipe(cancelled.completion());
  driver->settle();
  driver->cancelOperation();
  driver->settle();
  EXPECT_EQ(cancelled.code(), VLSwiperResultCanceled);
  EXPECT_EQ(driver->stops(), 1);

  // Lost while idle: only the serial goes.
  driver->setCsn("CSN1");
  driver->disconnected();
  EXPECT_EQ(driver->csn(), "");

  // This waits out the gate set by the cancel's stop.
  advance(2.22);
  Outcome lost;
  driver->swipe(lost.completion());
  driver->settle();
  driver->setCsn("CSN1");
  driver->disconnected();
  driver->settle();
  EXPECT_EQ(lost.code(), VLSwiperResultNotConnected);
  EXPECT_EQ(driver->csn(), "");
  EXPECT_FALSE(driver->hasOperation());
}

// delay only moves the gate later: 1.0 after 2.22 leaves it at 2.22, and 5.0 moves it to 5.0.
TEST_F(DriverBase, GateOnlyGrows) {
  auto start = platform::Clock::now();
  driver->delay(2.22);
  driver->delay(1.0);
  EXPECT_EQ(*driver->delayDate(), start + platform::seconds(2.22));
  driver->delay(5.0);
  EXPECT_EQ(*driver->delayDate(), start + platform::seconds(5.0));
}

// The swipe waits for the gate in force when it was requested, 2 s, not the 10 s set afterwards.
TEST_F(DriverBase, OperationWaitingForTheGateKeepsItsWait) {
  driver->delay(2.0);
  Outcome outcome;
  driver->swipe(outcome.completion());
  driver->delay(10.0);  // set after the call: does not hold it back further
  advance(2.0);
  EXPECT_TRUE(driver->hasOperation());
}

// Resending calls the stored vendor call again only while its operation is pending, and after the
// answer it does nothing.
TEST_F(DriverBase, StoredVendorCallIsResent) {
  std::atomic<int> invoked{0};
  Outcome outcome;
  driver->beginSwiperOperation({"readCard", [&invoked] { ++invoked; }}, 30, outcome.completion());
  driver->settle();
  EXPECT_EQ(invoked, 1);
  driver->resendOperation();
  driver->settle();
  EXPECT_EQ(invoked, 2);
  driver->operationFinishedWithResult(VLSwiperResult::successResult());
  driver->resendOperation();
  driver->settle();
  EXPECT_EQ(invoked, 2);
  EXPECT_EQ(outcome.results.size(), 1u);
}

// tm_mon counts from zero, so 4 gives "05". tm_isdst of -1 lets mktime decide daylight time. The
// expected time string is the local date and time in 14 digits, and the factor is that string
// followed by "80".
TEST_F(DriverBase, ResetFactorUsesLocalTime) {
  std::tm local{};
  local.tm_year = 2016 - 1900;
  local.tm_mon = 4;
  local.tm_mday = 4;
  local.tm_hour = 9;
  local.tm_min = 8;
  local.tm_sec = 7;
  local.tm_isdst = -1;
  platform::Clock::useFake(std::chrono::system_clock::from_time_t(std::mktime(&local)));
  EXPECT_EQ(driver->resetFactor(), "2016050409080780");
  EXPECT_EQ(driver->time(), "20160504090807");
  EXPECT_EQ(driver->factor(), "2016050409080780");
}

// The expectations match a check that every bit of the argument is set: 62 & 6 is 6, so true; 26 &
// 6 is 2, so false; a zero mask always passes.
TEST_F(DriverBase, HasCapability) {
  auto make = [](int capability) {
    return std::make_shared<ScriptedSwiper>(platform::Value{{"capability", capability}});
  };
  EXPECT_TRUE(make(62)->hasCapability(6));
  EXPECT_FALSE(make(26)->hasCapability(6));
  EXPECT_TRUE(make(26)->hasCapability(0));
}

// Availability needs both a serial number and a live link, and without the link the operation
// check returns NotConnected.
TEST_F(DriverBase, DeviceAvailableNeedsLinkAndSerial) {
  EXPECT_FALSE(driver->deviceAvailable());
  driver->setCsn("CSN1");
  EXPECT_TRUE(driver->deviceAvailable());
  driver->connected = false;
  EXPECT_FALSE(driver->deviceAvailable());
  EXPECT_EQ(driver->checkSwiperOperation(), VLSwiperResultNotConnected);
}

// Each set is reported, the same value or not, until the observation is removed, and later sets
// still change the stored value.
TEST_F(DriverBase, BatteryObserversHearEverySet) {
  std::vector<bool> heard;
  auto id = driver->observeBatteryLow([&heard](bool low) { heard.push_back(low); });
  driver->setBatteryLow(true);
  driver->setBatteryLow(false);
  driver->removeBatteryLowObservation(id);
  driver->setBatteryLow(true);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_TRUE(driver->batteryLow());
}

}  // namespace
