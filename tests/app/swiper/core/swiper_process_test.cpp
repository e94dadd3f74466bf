/*
 * Drives VLSwiperProcess through whole readings against ScriptedSwiper. A reading covers the
 * swipe, an optional chip (emv) step, the PIN from the phone or the reader, encryption of PIN,
 * amount and account, the MAC, and the XML message. Each step is announced to RecordingDelegate,
 * and the tests compare its recorded event names in order. A delegate that answers false to a step
 * event pauses the process until continueProcess is called. The fixture owns a fake clock, so
 * time-outs fire only when a test advances it. The tests check that cancel, reswipe, failures and
 * restarts fire processFinished once with the expected code.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/swiper/record/swipe_info.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_process.h"
#include "app/swiper/swiper_service.h"
#include "app/core/util/log_manager.h"
#include "tests/app/swiper/core/scripted_swiper.h"

namespace {

using swiper_test::RecordingDelegate;
using swiper_test::Reply;
using swiper_test::ScriptedSwiper;

// Capability masks built from the shared flags. Each constant adds one flag to the one before it:
// the reader's own PIN pad, then PIN entry inside the chip step.
constexpr int kStripeAndChip = VLSwiperCapabilityMagcard | VLSwiperCapabilityICCard;  // 24
constexpr int kPinOnReader = kStripeAndChip | VLSwiperCapabilityPinOnReader;          // 28
constexpr int kPinInEMV = kPinOnReader | VLSwiperCapabilityPinInEMV;                  // 60

// The encrypted account expected later is this text prefixed with "EK", from useReader's
// encryptKeyData answer.
const char* kCard = "6299000010000012345";

// Builds a magnetic-stripe record. The amount 100 with width 12 is later given to encryptAmount as
// the twelve-digit "000000000100".
std::shared_ptr<SwipeInfo> stripeRecord() {
  auto info = std::make_shared<SwipeInfo>();
  info->setPlainAccount(kCard);
  info->setEncTrack2("ENCTRACK2");
  info->setPlainExpireDate("3012");
  info->setPlainAmount(100, 12);
  info->setPlainCurrency("156");
  return info;
}

// Builds the same record marked as a chip card with an IC number. This makes the process run the
// emv step after the swipe.
std::shared_ptr<SwipeInfo> chipRecord() {
  auto info = stripeRecord();
  info->setIcMode(true);
  info->setIcNumber("001");
  return info;
}

// A reading against a scripted reader selected in a context of its own. The reader answers
// every encryption at once; the swipe, the chip step and the MAC are scripted per test.
class ReadingTest : public velmora::test::SandboxTest {
 public:
  // The table-driven tests call this again to get a fresh context, delegate and process for each
  // case. The fake clock is installed before anything that may start timers.
  void SetUp() override {
    SandboxTest::SetUp();
    clock_.emplace();
    swiper_test::registerScriptedSwiper();
    context = VLSwiperContext::create();
    delegate = std::make_shared<RecordingDelegate>();
    context->addDelegate(delegate);
    process = VLSwiperProcess::create(context);
    process->setName("Purchase");
    process->setTransactionType("Purchase.APReq");
  }
  // The process is released before the service is destroyed, and the clock scope ends last.
  void TearDown() override {
    process.reset();
    context->destroyService();
    driver.reset();
    clock_.reset();
    SandboxTest::TearDown();
  }

  // Selecting the device through the context creates the service. Its driver is cast back to
  // ScriptedSwiper so that tests can script it. A serial is set because a reader without one does
  // not start a reading.
  void useReader(int capability) {
    auto device = std::make_shared<VLSwiperDevice>(swiper_test::scriptedDefinition("scripted", capability), "scripted");
    auto service = context->useServiceByConfigration(device);
    ASSERT_TRUE(service);
    driver = std::dynamic_pointer_cast<ScriptedSwiper>(service->currentSwiper());
    ASSERT_TRUE(driver);
    driver->setCsn("CSN-7");
    // Each encryption answers at once with a recognizable prefix, "EA" plus the amount or "EK"
    // plus the text. This lets expected values be read straight off the inputs.
    driver->answerAlways("encryptPin", [](const std::string&) { return VLSwiperResult::successResult(std::string("EPIN")); });
    driver->answerAlways("encryptAmount", [](const std::string& a) { return VLSwiperResult::successResult("EA" + a); });
    driver->answerAlways("encryptKeyData", [](const std::string& t) { return VLSwiperResult::successResult("EK" + t); });
    driver->answerAlways("encryptMac", [](const std::string&) { return VLSwiperResult::successResult(std::string("MAC8")); });
  }
  // The phone PIN pad answers the PIN question.
  void typePinOnPhone(const std::string& pin) {
    // The PIN is supplied only when the process asks for the phone's pad (app is true). It is
    // posted to the main queue through a weak reference, so a released process is not revived.
    delegate->onInputPin = [pin](VLSwiperProcess& p, bool app) {
      if (app) platform::onMain([weak = p.weak_from_this(), pin] {
        if (auto process = weak.lock()) process->appDidInputPin(pin);
      });
    };
  }
  // Waits for the first processFinished. Tests that run a second reading reset finishedCount
  // before calling it again.
  bool waitForEnd() {
    return velmora::test::pumpUntil([&] { return delegate->finishedCount > 0; });
  }
  bool waitForEvent(const std::string& event) {
    return velmora::test::pumpUntil([&] { return delegate->has(event); });
  }
  // Several passes let work queued by earlier work also run.
  void settle() {
    for (int i = 0; i < 3; ++i) driver->settle();
  }

  // Held as an optional so SetUp and TearDown can create and end the scope again for each table
  // case.
  std::optional<velmora::test::FakeClockScope> clock_;
  std::shared_ptr<VLSwiperContext> context;
  std::shared_ptr<RecordingDelegate> delegate;
  std::shared_ptr<VLSwiperProcess> process;
  std::shared_ptr<ScriptedSwiper> driver;
  LogCapture quiet_;  // keeps the reader log out of the test output
};

// A stripe card on a reader without its own PIN pad. The process asks the phone for the PIN and
// waits there.
TEST_F(ReadingTest, StripeCardWithPinOnThePhone) {
  useReader(kStripeAndChip);
  driver->script("swipe", VLSwiperResult::successResult(stripeRecord()));
  process->start();
  ASSERT_TRUE(waitForEvent("notifyInputPin:app"));
  // No reader operation starts before the phone hands over the PIN.
  settle();
  // Only the swipe has reached the reader. The PIN step is waiting for input, not running a reader
  // operation.
  EXPECT_EQ(driver->calls(), (std::vector<std::string>{"swipe"}));
  EXPECT_EQ(process->currentAction(), ProcessActionInputPIN);

  process->appDidInputPin("123456");
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"notifySwipe", "didGetSwipeInfo", "notifyInputPin:app",
                                                        "willBeginEncrypt", "willCalMac", "willGenXML",
                                                        "processFinished:1"}));
  auto info = process->swipeInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(delegate->finishedResult->objectValue<SwipeInfo>(), info);
  EXPECT_EQ(info->csn(), "CSN-7");
  EXPECT_EQ(info->time(), driver->time());
  EXPECT_EQ(info->encPin(), "EPIN");
  // The expected value is "EA" plus the twelve-digit amount from stripeRecord.
  EXPECT_EQ(info->encAmount(), "EA000000000100");
  EXPECT_EQ(info->encAccount(), std::string("EK") + kCard);
  EXPECT_EQ(info->mac(), "MAC8");
  ASSERT_TRUE(info->upXML());
  EXPECT_NE(info->upXML()->find("Purchase.APReq"), std::string::npos);
  auto calls = driver->calls();
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0], "swipe");
  EXPECT_EQ(calls[1], "encryptPin:123456");
  EXPECT_EQ(calls[2], "encryptAmount:000000000100");
  // The MAC is computed over joinMac's text, and that request is the last reader call.
  EXPECT_EQ(calls.back(), "encryptMac:" + info->joinMac());
  // A reading that ends successfully never stops the reader.
  EXPECT_EQ(driver->stops(), 0);
  EXPECT_FALSE(process->isRunning());
}

// Where the PIN comes from (the phone's pad, the reader's pad, or the chip step itself)
// decides the reader operations between the card and the MAC.
TEST_F(ReadingTest, ThePinComesFromWhereTheReaderAndTheCardTakeIt) {
  // Builds a chip-step reply: a success, plus a change to the swipe record that sets the chip data
  // and, when one is given, the PIN the chip step produced.
  auto chipData = [](std::string dcData, std::string pin = "") {
    return Reply{VLSwiperResult::successResult(), [dcData, pin](SwipeInfo* info) {
                   info->setDcData(dcData);
                   if (!pin.empty()) info->setEncPin(pin);
                 }};
  };
  struct Case {
    const char* name;
    int capability;
    bool chip;
    std::optional<Reply> emv;
    const char* readerPin;  // the reader pad's answer, when it is asked
    const char* phonePin;   // typed on the phone, when it is asked
    std::vector<std::string> pinQuestions;  // whose pad the reading asks for the PIN, in order
    std::vector<std::string> calls;  // the reader operations after the swipe, up to the amount
    const char* encPin;
  };
  // In case two, the reader cannot take a PIN in the chip step, so the phone is asked and the
  // reader encrypts the PIN to EPIN. In case three, the chip step's PIN is used as it is. In case
  // four, the chip step gives no PIN, so the reader pad is asked a second time.
  const Case cases[] = {
      // The reader's PIN block needs no encryption of its own.
      {"stripe card, PIN on the reader", kPinOnReader, false, std::nullopt, "READERPIN", nullptr, {"reader"},
       {"inputPinWithAmount:000000000100", "encryptAmount:000000000100"}, "READERPIN"},
      {"chip card, reader without PIN in the chip step", kStripeAndChip, true, chipData("9F2608AABB"), nullptr,
       "654321", {"app"}, {"emv", "encryptPin:654321"}, "EPIN"},
      {"chip card, PIN inside the chip step", kPinInEMV, true, chipData("9F26", "EMVPIN"), nullptr, nullptr,
       {"reader"}, {"emv", "encryptAmount:000000000100"}, "EMVPIN"},
      {"chip step without PIN, then the PIN step", kPinInEMV, true, chipData("9F26"), "LATEPIN", nullptr,
       {"reader", "reader"}, {"emv", "inputPinWithAmount:000000000100", "encryptAmount:000000000100"}, "LATEPIN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resetting the fixture gives each case a new process, driver and event list.
    TearDown();
    SetUp();
    useReader(c.capability);
    driver->script("swipe", VLSwiperResult::successResult(c.chip ? chipRecord() : stripeRecord()));
    if (c.emv) driver->script("emv", *c.emv);
    if (c.readerPin) driver->script("inputPinWithAmount", VLSwiperResult::successResult(std::string(c.readerPin)));
    if (c.phonePin) typePinOnPhone(c.phonePin);
    process->start();
    ASSERT_TRUE(waitForEnd());
    std::vector<std::string> events{"notifySwipe", "didGetSwipeInfo"};
    for (const auto& pad : c.pinQuestions) events.push_back("notifyInputPin:" + pad);
    events.insert(events.end(), {"willBeginEncrypt", "willCalMac", "willGenXML", "processFinished:1"});
    EXPECT_EQ(delegate->events, events);
    auto calls = driver->calls();
    // There must be more calls than listed, because the MAC request always follows.
    ASSERT_GT(calls.size(), c.calls.size());
    EXPECT_EQ(calls[0], "swipe");
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 1, calls.begin() + 1 + c.calls.size()), c.calls);
    auto info = process->swipeInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->encPin(), c.encPin);
    if (c.chip) {
      // Every chipData value starts with "9F26", so finding it proves the chip data went into the
      // MAC text.
      EXPECT_NE(info->joinMac().find("9F26"), std::string::npos) << "the chip data is MACed";
    }
  }
}

// Every delegate is asked about didGetSwipeInfo, and the last one added decides. second answers
// false, so the process stops with no next action queued.
TEST_F(ReadingTest, LastResponderDecidesThePauseAfterTheSwipe) {
  useReader(kStripeAndChip);
  auto second = std::make_shared<RecordingDelegate>();
  second->answers["didGetSwipeInfo"] = false;
  context->addDelegate(second);
  driver->script("swipe", VLSwiperResult::successResult(stripeRecord()));
  process->start();
  ASSERT_TRUE(waitForEvent("didGetSwipeInfo"));
  settle();
  // Draining the main loop makes sure no deferred step is still pending before the checks.
  platform::RunLoop::main().drain();
  EXPECT_TRUE(process->stopped());
  EXPECT_EQ(process->nextAction(), ProcessActionNone);
  EXPECT_FALSE(delegate->has("notifyInputPin:app"));

  // continueProcess runs the PIN step within the call, so the event is already recorded without
  // pumping.
  process->continueProcess();
  EXPECT_TRUE(delegate->has("notifyInputPin:app"));
  EXPECT_EQ(process->currentAction(), ProcessActionInputPIN);
}

// Pausing at willGenXML leaves the MAC done but the message not yet built.
TEST_F(ReadingTest, PauseBeforeTheMessageStepWaitsForContinue) {
  useReader(kPinOnReader);
  delegate->answers["willGenXML"] = false;
  driver->script("swipe", VLSwiperResult::successResult(stripeRecord()));
  driver->script("inputPinWithAmount", VLSwiperResult::successResult(std::string("RPIN")));
  process->start();
  ASSERT_TRUE(waitForEvent("willGenXML"));
  EXPECT_EQ(process->nextAction(), ProcessActionGenXML);
  EXPECT_TRUE(process->stopped());
  EXPECT_EQ(delegate->finishedCount, 0);
  ASSERT_TRUE(process->swipeInfo()->mac());

  // Resuming builds the XML and finishes within the call.
  process->continueProcess();
  EXPECT_EQ(delegate->finishedCount, 1);
  EXPECT_TRUE(delegate->finishedResult->isSuccess());
  EXPECT_TRUE(process->swipeInfo()->upXML());
  // Nothing is left to resume.
  process->continueProcess();
  EXPECT_EQ(delegate->finishedCount, 1);
}

// The first swipe fails with the insert-chip code, reported as notifyReSwipe:12. The process then
// waits on the swipe step without finishing.
TEST_F(ReadingTest, FailedSwipeOffersAReswipe) {
  useReader(kPinOnReader);
  driver->script("swipe", VLSwiperResult::failResultWithCode(VLSwiperResultInsertICCard));
  driver->script("swipe", VLSwiperResult::successResult(stripeRecord()));
  driver->script("inputPinWithAmount", VLSwiperResult::successResult(std::string("RPIN")));
  process->start();
  ASSERT_TRUE(waitForEvent("notifyReSwipe:12"));
  settle();
  EXPECT_EQ(process->currentAction(), ProcessActionSwipe);
  EXPECT_EQ(delegate->finishedCount, 0);
  EXPECT_EQ(process->lastActionResult()->code(), VLSwiperResultInsertICCard);
  // Resuming is for pauses; a failed swipe waits for reswipe or cancel.
  process->continueProcess();
  settle();
  // There is still only the one failed swipe, so continueProcess did nothing.
  EXPECT_EQ(driver->calls().size(), 1u);

  // reswipe consumes the second scripted swipe and the reading runs to the end.
  process->reswipe();
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"notifySwipe", "notifyReSwipe:12", "didGetSwipeInfo",
                                                        "notifyInputPin:reader", "willBeginEncrypt", "willCalMac",
                                                        "willGenXML", "processFinished:1"}));
}

// At each pause point, a double cancel ends the reading with a single processFinished:7 and
// exactly one stop of the reader.
TEST_F(ReadingTest, CancelAtEachPauseEndsTheReadingOnce) {
  struct Case {
    const char* name;
    std::function<void(ReadingTest&)> arrange;
    const char* reached;
  };
  const Case cases[] = {
      {"while the reader waits for a card", [](ReadingTest&) {}, "notifySwipe"},
      {"after the swipe", [](ReadingTest& t) { t.delegate->answers["didGetSwipeInfo"] = false; }, "didGetSwipeInfo"},
      {"waiting for the phone PIN", [](ReadingTest&) {}, "notifyInputPin:app"},
      {"before encrypting",
       [](ReadingTest& t) {
         t.typePinOnPhone("111111");
         t.delegate->answers["willBeginEncrypt"] = false;
       },
       "willBeginEncrypt"},
      {"before the MAC",
       [](ReadingTest& t) {
         t.typePinOnPhone("111111");
         t.delegate->answers["willCalMac"] = false;
       },
       "willCalMac"},
      {"before the message",
       [](ReadingTest& t) {
         t.typePinOnPhone("111111");
         t.delegate->answers["willGenXML"] = false;
       },
       "willGenXML"},
      {"waiting for a reswipe", [](ReadingTest&) {}, "notifyReSwipe:3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    useReader(kStripeAndChip);
    // A message-only failure carries code 3 in the reswipe event. In the first case no swipe is
    // scripted, so the reader keeps waiting for a card.
    if (std::string(c.reached) == "notifyReSwipe:3") {
      driver->script("swipe", VLSwiperResult::failResultWithMsg("读卡失败"));
    } else if (std::string(c.reached) != "notifySwipe") {
      driver->script("swipe", VLSwiperResult::successResult(stripeRecord()));
    }
    c.arrange(*this);
    process->start();
    ASSERT_TRUE(waitForEvent(c.reached));
    settle();
    platform::RunLoop::main().drain();
    // Stops made earlier are set aside, so only the stop that cancel causes is counted.
    int stopsBefore = driver->stops();

    process->cancel();
    // The second cancel must not finish again or stop the reader again.
    process->cancel();
    settle();
    platform::RunLoop::main().drain();
    EXPECT_EQ(delegate->finishedCount, 1);
    EXPECT_EQ(delegate->events.back(), "processFinished:7");
    EXPECT_EQ(driver->stops(), stopsBefore + 1);
    // No reader operation is left pending after the cancel.
    EXPECT_FALSE(driver->hasOperation());
    EXPECT_FALSE(process->isRunning());
  }
}

// With no swipe scripted, the swipe holds until 60 s on the fake clock trigger the read time-out,
// which is offered as reswipe code 4. After the reswipe, the MAC holds and another 60 s ends the
// reading with the time-out code.
TEST_F(ReadingTest, TimeOutOfTheSwipeOffersAReswipeAndOfTheMacEndsTheReading) {
  useReader(kPinOnReader);
  process->start();  // the swipe holds: nobody swipes
  settle();
  clock_->advance(platform::seconds(60));
  ASSERT_TRUE(waitForEvent("notifyReSwipe:4"));
  EXPECT_EQ(delegate->finishedCount, 0);

  driver->script("swipe", VLSwiperResult::successResult(stripeRecord()));
  driver->script("inputPinWithAmount", VLSwiperResult::successResult(std::string("RPIN")));
  // hold() makes the MAC never answer, so only the time-out can end the step.
  driver->script("encryptMac", Reply::hold());
  process->reswipe();
  clock_->advance(platform::seconds(2.22));  // the reader settles after the time-out's stop
  ASSERT_TRUE(waitForEvent("willCalMac"));
  settle();
  clock_->advance(platform::seconds(60));
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(delegate->finishedResult->code(), VLSwiperResultTimeout);
  EXPECT_EQ(delegate->events.back(), "processFinished:4");
}

// Losing the connection during the MAC ends the reading with the not-connected code, with no
// reswipe and no message step. The reader is stopped once.
TEST_F(ReadingTest, ReaderLostDuringTheMacEndsWithoutReswipe) {
  useReader(kPinOnReader);
  driver->script("swipe", VLSwiperResult::successResult(stripeRecord()));
  driver->script("inputPinWithAmount", VLSwiperResult::successResult(std::string("RPIN")));
  driver->script("encryptMac", VLSwiperResult::failResultWithCode(VLSwiperResultNotConnected));
  process->start();
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(delegate->finishedResult->code(), VLSwiperResultNotConnected);
  EXPECT_FALSE(delegate->has("notifyReSwipe:8"));
  EXPECT_FALSE(delegate->has("willGenXML"));
  EXPECT_EQ(driver->stops(), 1);
}

// A failed chip step ends the reading with its own code instead of offering a reswipe.
TEST_F(ReadingTest, FailureAfterTheSwipeEndsTheReading) {
  useReader(kStripeAndChip);
  typePinOnPhone("123456");
  driver->script("swipe", VLSwiperResult::successResult(chipRecord()));
  driver->script("emv", VLSwiperResult::failResultWithCode(VLSwiperResultEMVFailed));
  process->start();
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(delegate->finishedResult->code(), VLSwiperResultEMVFailed);
  EXPECT_FALSE(delegate->has("notifyReSwipe:14"));
}

// start does nothing both with no reader selected and with a reader whose serial is empty.
TEST_F(ReadingTest, NothingStartsWithoutAnAvailableReader) {
  process->start();  // no reader selected at all
  useReader(kStripeAndChip);
  driver->setCsn("");
  process->start();
  settle();
  platform::RunLoop::main().drain();
  EXPECT_TRUE(delegate->events.empty());
  EXPECT_TRUE(driver->calls().empty());
  EXPECT_FALSE(process->isRunning());
}

TEST_F(ReadingTest, AnewReadingAfterTheEndStartsFromTheSwipe) {
  useReader(kPinOnReader);
  // Replies for two readings are scripted up front and consumed in order.
  for (int reading = 0; reading < 2; ++reading) {
    driver->script("swipe", VLSwiperResult::successResult(stripeRecord()));
    driver->script("inputPinWithAmount", VLSwiperResult::successResult(std::string("RPIN")));
  }
  process->start();
  ASSERT_TRUE(waitForEnd());
  auto first = process->swipeInfo();
  // Resetting the count makes waitForEnd wait for the second end.
  delegate->finishedCount = 0;
  process->start();
  ASSERT_TRUE(waitForEnd());
  // Each reading builds a new SwipeInfo instead of reusing the first one.
  EXPECT_NE(process->swipeInfo(), first);
  EXPECT_EQ(delegate->finishedResult->code(), 1);
}

}  // namespace
