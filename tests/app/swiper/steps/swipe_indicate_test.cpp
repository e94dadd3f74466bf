// The swipe prompt inside a shown wizard: what happens once a card is read (card number only,
// a chip card read from its stripe, the owner's pause and go-ahead, the PIN step chosen by the
// reader), a failed swipe, and the card-application choice. Real readings run on the
// simulated reader; readers with other capabilities or chip cards are scripted here.
#include <gtest/gtest.h>

#include <deque>

#include "app/core/app/golable_attribute.h"
#include "app/swiper/base_swiper.h"
#include "app/swiper/device/fake/fake_swiper.h"
#include "app/swiper/record/card_app_obj.h"
#include "app/swiper/record/swipe_info.h"
#include "app/swiper/steps/pin/bluetooth_password_input_view_controller.h"
#include "app/swiper/steps/pin/password_input_prompt_view_controller.h"
#include "app/swiper/steps/swipe/swipe_indicate_view_controller.h"
#include "app/swiper/steps/swipe/swipe_select_card_application_controller.h"
#include "app/swiper/steps/swiper_wizard_scenes.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_process.h"
#include "app/swiper/swiper_registry.h"
#include "app/swiper/swiper_service.h"
#include "app/swiper/wizard/swipe_wizards_controller.h"
#include "platform/foundation/run_loop.h"
#include "platform/location/location_services.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/animation.h"
#include "platform/ui/driver/screen_driver.h"
#include "platform/ui/layer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/window.h"
#include "tests/fixtures/app_fixture.h"
#include "tests/fixtures/reader_answers.h"

namespace velmora::test {
namespace {

// Registry key and class name of the scripted reader: SetUp registers a factory under it, the
// device definition in useScriptedReader names it as its swiper, and TearDown unregisters it so
// the next test registers it afresh.
constexpr const char* kScriptedClass = "SwipeStepScriptedReader";
// Account number carried by every reading in this file, scripted or simulated; results are
// compared with it as text.
constexpr const char* kCardNo = "6222021234567890123";

// A connected reader whose swipes answer with the records a test queues; the PIN and chip
// operations hold (the screens under test act before they would answer).
class ScriptedReader : public VLBaseSwiper {
 public:
  // Capability comes from the device definition, 24 when the config has none; the fixed CSN is
  // what connect reports back.
  explicit ScriptedReader(platform::Value config) : VLBaseSwiper(kScriptedClass, config) {
    setCapability(config.value("capability", 24));
    setCsn("SCRIPTED0001");
  }
  // Answers for successive swipe calls, taken from the front; with the queue empty the swipe
  // answers null, which leaves it holding like the PIN and chip operations below.
  std::deque<VLSwiperResultRef> swipes;
  // Every application handed to setApplication, in order, so a test can see both which one was
  // chosen and that no second choice got through.
  std::vector<std::shared_ptr<CardAppObj>> chosen;
  // Number of stopSwiper calls; the refused-card cases expect at least one.
  int stops = 0;

  bool isConnected() override { return true; }
  // Succeeds at once with the CSN, so a wizard can open on this reader without waiting for a
  // connection.
  void connect(VLSwiperCompletion complete) override { complete(VLSwiperResult::successResult(csn())); }
  void swipe(VLSwiperCompletion complete) override {
    // Popped before the operation starts, so each swipe, a retried one included, uses up exactly
    // one queued answer.
    VLSwiperResultRef next;
    if (!swipes.empty()) {
      next = swipes.front();
      swipes.pop_front();
    }
    // The answer is captured by value, so it outlives the queue entry just removed.
    doOperation([next]() -> VLSwiperResultRef { return next; }, std::move(complete));
  }
  void inputPinWithAmount(const std::string&, VLSwiperCompletion complete) override {
    doOperation([]() -> VLSwiperResultRef { return nullptr; }, std::move(complete));
  }
  void emv(std::shared_ptr<SwipeInfo>, VLSwiperCompletion complete) override {
    doOperation([]() -> VLSwiperResultRef { return nullptr; }, std::move(complete));
  }
  void stopSwiper() override {
    ++stops;
    VLBaseSwiper::stopSwiper();
  }
  // Only records the choice; the base class is not called.
  void setApplication(std::shared_ptr<CardAppObj> app) override { chosen.push_back(std::move(app)); }
};

// Builds a successful reading of kCardNo with the given service code; chip data is attached only
// when chip is set, so stripe readings carry none. An empty service code is allowed and is one of
// the table cases.
VLSwiperResultRef cardRead(const std::string& serviceCode, bool chip) {
  auto info = std::make_shared<SwipeInfo>();
  info->setPlainAccount(std::string(kCardNo));
  info->setServiceCode(serviceCode);
  info->setIcMode(chip);
  if (chip) info->setDcData(std::string("9F2608AABBCCDD"));
  return VLSwiperResult::successResult(info);
}

// The screen that runs the wizard: it keeps what it is told and answers the PIN question.
class Owner : public SwipeWizardsControllerDelegate {
 public:
  // Every finished result in arrival order; the tests expect at most one per wizard.
  std::vector<VLSwiperResultRef> results;
  int cancels = 0;
  int pinQuestions = 0;
  bool pinAnswer = true;
  void swipeControllerDidFinsishWithResult(SwipeWizardsController&, VLSwiperResultRef result) override {
    results.push_back(std::move(result));
  }
  void userDidCancelSwipeController(SwipeWizardsController&) override { ++cancels; }
  // Counts each PIN question; answering false makes the wizard pause on the swipe prompt until
  // continueWizards is called, while true lets it go straight on to the PIN step.
  std::optional<bool> swipeControllerWillShowInputPin(SwipeWizardsController&) override {
    ++pinQuestions;
    return pinAnswer;
  }
};

class SwipeIndicateTest : public AppTest {
 protected:
  // Order matters: the login must succeed before any reader is used, the scenes and the scripted
  // driver must be registered before a wizard or service is built, and a time scale of 0 keeps
  // animations from holding up the waits.
  void SetUp() override {
    AppTest::SetUp();
    locateAtOnce();
    ASSERT_TRUE(login().succ);
    platform::UIAnimation::setTimeScale(0);
    wizard_steps::registerSwiperWizardScenes();
    VLSwiperRegistry::registerDriver(kScriptedClass, [](const platform::Value& config) {
      return std::static_pointer_cast<VLBaseSwiper>(std::make_shared<ScriptedReader>(config));
    });
    window = std::make_shared<platform::Window>();
    window->makeKeyAndVisible();
    stage = std::make_shared<platform::ViewController>();
    window->setRootViewController(stage);
    screen = std::make_unique<platform::ScreenDriver>(window);
    owner = std::make_shared<Owner>();
    context()->setSwiperResultMessageMapping(platform::Value::object());
  }
  // The fake clock is undone first so the dismissal and settling run on real time; the answers
  // delegate is removed before the service is destroyed, and the driver is unregistered only after
  // the service that used it is gone.
  void TearDown() override {
    if (platform::Clock::isFake()) platform::Clock::useReal();
    if (wizard) wizard->dismissWizardWithComplete({});
    if (screen) screen->settle();
    if (context()) {
      if (answers) context()->removeDelegate(answers);
      context()->destroyService();
    }
    wizard.reset();
    screen.reset();
    stage.reset();
    window.reset();
    VLSwiperRegistry::unregisterDriver(kScriptedClass);
    AppTest::TearDown();
  }

  // The shared swiper context that every test and wizard here goes through.
  std::shared_ptr<VLSwiperContext> context() const { return GolableAttribute::swiperContext(); }

  // Switches the shared context to a device whose definition names the scripted class, so the
  // registry factory builds a ScriptedReader with this capability; the cast yields null if the
  // current reader is of another type.
  std::shared_ptr<ScriptedReader> useScriptedReader(int capability) {
    platform::Value definition{{"deviceId", "scripted"}, {"description", "scripted"}, {"swiper", kScriptedClass},
                               {"capability", capability}};
    context()->useServiceByConfigration(std::make_shared<VLSwiperDevice>(definition, "scripted"));
    return std::dynamic_pointer_cast<ScriptedReader>(context()->usingService()->currentSwiper());
  }

  // The simulated reader with a key set of its own, connected.
  std::shared_ptr<FakeSwiper> useSimulatedReader(const std::string& track2) {
    // The answers delegate is added before the simulated service is chosen and connected, so its
    // key set and track 2 are in place from the start.
    answers = std::make_shared<ReaderAnswers>();
    // Any blocks decrypt to keys: the reader only needs them to be there.
    const std::string block(48, 'A');
    answers->keySet = {{"csn", "VLT0000000000007"}, {"s13", block}, {"s14", block}, {"s15", block}, {"s16", block},
                       {"s20", std::string(48, 'B')}, {"m", std::string(32, 'C')}};
    answers->track2 = track2;
    context()->addDelegate(answers);
    // Null when the context cannot switch to the simulated reader, or when the reader is not
    // available within ten seconds of connecting; callers assert on the result.
    if (!context()->useServiceBySwiperId("FakeSwiper")) return nullptr;
    auto reader = std::dynamic_pointer_cast<FakeSwiper>(context()->usingService()->currentSwiper());
    context()->usingService()->connectSwiper();
    if (!platform::RunLoop::main().runUntil([&] { return reader->deviceAvailable(); }, std::chrono::seconds(10)))
      return nullptr;
    return reader;
  }

  // The wizard shown over the stage; the connected reader opens it on the swipe prompt.
  std::shared_ptr<SwipeIndicateViewController> openWizard(int64_t amount, bool downgrade = false) {
    // A fresh wizard per call, replacing any one the fixture still holds; an amount of 0 leaves
    // the amount unset, which gives the card-number-only case.
    wizard = SwipeWizardsController::newInstance();
    wizard->setSwiperContext(context());
    wizard->setSwipeModuleDelegate(owner);
    wizard->setEnableDowngradeDeal(downgrade);
    if (amount > 0) wizard->setPlaintAmount(amount);
    EXPECT_TRUE(wizard->startWizardWithPresentedViewController(stage));
    screen->settle();
    // Null when the top step after settling is not the swipe prompt.
    return std::dynamic_pointer_cast<SwipeIndicateViewController>(wizard->topViewController());
  }

  // Settles the screen before each check, so done only ever reads a settled screen; false after
  // ten seconds without success.
  bool waitFor(const std::function<bool()>& done) {
    return platform::RunLoop::main().runUntil([&] { return screen->settle() && done(); }, std::chrono::seconds(10));
  }
  template <class Screen>
  bool waitForTop() {
    // True once the wizard's top step is of type Screen; the wizard null check covers the moments
    // a test has reset it.
    return waitFor([&] { return wizard && std::dynamic_pointer_cast<Screen>(wizard->topViewController()) != nullptr; });
  }

  // Set only by useSimulatedReader, so TearDown removes it from the context only when a simulated
  // reader was used.
  std::shared_ptr<ReaderAnswers> answers;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::ViewController> stage;
  std::unique_ptr<platform::ScreenDriver> screen;
  std::shared_ptr<Owner> owner;
  std::shared_ptr<SwipeWizardsController> wizard;
};

// Amount 0 asks for the card number alone: the wizard is expected to finish with kCardNo as a
// success, never ask about the PIN, and leave the reader, the process and the card animation
// stopped, with the card back at its resting position.
TEST_F(SwipeIndicateTest, ACardNumberOnlyWizardReturnsTheNumberAndStopsTheReader) {
  // The stripe begins with kCardNo, followed by the separator and the rest of the track.
  auto reader = useSimulatedReader(std::string(kCardNo) + "=25121011234567890");
  ASSERT_TRUE(reader);
  auto prompt = openWizard(0);
  ASSERT_TRUE(prompt);
  EXPECT_TRUE(screen->showsText(SwipeIndicateViewController::kPromptText)) << screen->renderScreen();

  ASSERT_TRUE(waitFor([&] { return !owner->results.empty(); }));
  ASSERT_EQ(owner->results.size(), 1u);
  EXPECT_EQ(owner->results[0]->code(), VLSwiperResultSuccess);
  EXPECT_EQ(owner->results[0]->stringValue(), kCardNo);
  EXPECT_EQ(owner->pinQuestions, 0);
  EXPECT_FALSE(reader->hasOperation());
  EXPECT_TRUE(wizard->processor()->stopped());
  EXPECT_FALSE(prompt->animationRuning());
  EXPECT_DOUBLE_EQ(prompt->cardLeftConstrain(), SwipeIndicateViewController::kCardRestingLeft);
  EXPECT_TRUE(prompt->vCardImageView()->layer().animationKeys().empty());
}

// The stripe differs from the first test's by one digit, which the refused result reports as
// service code 201; with no downgrade allowed the card is refused at the swipe step instead of
// going on to the PIN.
TEST_F(SwipeIndicateTest, AChipCardSwipedOnTheStripeIsRefusedAndTheReaderStaysConnected) {
  auto reader = useSimulatedReader(std::string(kCardNo) + "=25122011234567890");
  ASSERT_TRUE(reader);
  ASSERT_TRUE(openWizard(12345));
  ASSERT_TRUE(waitFor([&] { return !owner->results.empty(); }));
  const auto& refused = owner->results[0];
  EXPECT_EQ(refused->code(), VLSwiperResultEMVFailed);
  EXPECT_EQ(refused->message(), "该卡为IC磁条卡，请插入IC卡插槽进行交易");
  // The flag is held as std::any; the pointer form of any_cast checks that it is a bool before its
  // value is read, so a wrong type fails the assertion instead of throwing.
  auto flag = refused->propertyForKey("externalInterception");
  ASSERT_TRUE(std::any_cast<bool>(&flag));
  EXPECT_TRUE(std::any_cast<bool>(flag));
  ASSERT_TRUE(refused->objectValue<SwipeInfo>());
  EXPECT_EQ(refused->objectValue<SwipeInfo>()->serviceCode(), "201");
  EXPECT_EQ(owner->pinQuestions, 0);
  EXPECT_TRUE(wizard->processor()->stopped());
  // The process stops while still on the swipe action, and the reader is left idle and connected.
  EXPECT_EQ(wizard->processor()->currentAction(), ProcessActionSwipe);
  EXPECT_FALSE(reader->hasOperation());
  EXPECT_TRUE(reader->deviceAvailable());
}

// With the owner answering false, the wizard stops on the swipe prompt after the reading and
// records it as the waiting step; the amount and currency are filled in only when continueWizards
// resumes it.
TEST_F(SwipeIndicateTest, AnOwnerThatPausesBeforeThePinResumesWithTheAmountAndCurrencySet) {
  auto reader = useSimulatedReader(std::string(kCardNo) + "=25121011234567890");
  ASSERT_TRUE(reader);
  owner->pinAnswer = false;
  auto prompt = openWizard(12345);
  ASSERT_TRUE(waitFor([&] { return owner->pinQuestions == 1; }));
  screen->settle();
  auto info = wizard->swipeInfo();
  ASSERT_TRUE(info);
  EXPECT_TRUE(wizard->processor()->stopped());
  // Before resuming, the reading has no amount yet.
  EXPECT_FALSE(SwipeInfo::hasText(info->plainAmount()));
  EXPECT_EQ(wizard->waitingController().get(), static_cast<VLSwiperWizardsStep*>(prompt.get()));
  EXPECT_EQ(wizard->topViewController(), prompt);

  // Resuming clears the waiting step and moves on to the PIN pad.
  wizard->continueWizards();
  ASSERT_TRUE(waitForTop<PasswordInputPromptViewController>());
  // The amount 12345 becomes ten digits with leading zeros, 0000012345, and the PIN pad shows the
  // same text.
  EXPECT_EQ(info->plainAmount(), "0000012345");
  EXPECT_EQ(info->plainCurrency(), "156");
  EXPECT_FALSE(wizard->waitingController());
  auto pad = std::dynamic_pointer_cast<PasswordInputPromptViewController>(wizard->topViewController());
  EXPECT_EQ(pad->plaintAmount(), "0000012345");
  EXPECT_TRUE(owner->results.empty());
}

// Each row scripts one reading on a reader of the given capability and states whether the wizard
// goes on to a PIN step, and which one, or refuses the card with an EMV failure.
TEST_F(SwipeIndicateTest, WhatFollowsTheReadCardDependsOnServiceCodeChipDowngradeAndReader) {
  struct Case {
    const char* name;
    int capability;
    const char* serviceCode;
    bool chip;
    bool downgrade;
    bool goesOn;
    bool pinOnReader;
  };
  // Only the 601 stripe reading without downgrade is refused; the same reading with downgrade
  // allowed goes on, and adding the PIN-on-reader capability switches the PIN step to the reader's
  // own screen.
  const Case cases[] = {
      {"chip card from its chip", 24, "201", true, false, true, false},
      {"stripe card", 24, "101", false, false, true, false},
      {"chip card on the stripe, downgrade allowed", 24, "601", false, true, true, false},
      {"chip card on the stripe (6xx), no downgrade", 24, "601", false, false, false, false},
      {"no service code", 24, "", false, false, true, false},
      {"reader takes the PIN", 24 | VLSwiperCapabilityPinOnReader, "101", false, false, true, true},
  };
  // Each case builds its own scripted reader and wizard and dismisses and drops the wizard at the
  // end, so the next case opens on a fresh swipe prompt; the owner is shared, so its counters are
  // reset by hand.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    owner->results.clear();
    owner->pinQuestions = 0;
    auto reader = useScriptedReader(c.capability);
    reader->swipes.push_back(cardRead(c.serviceCode, c.chip));
    auto prompt = openWizard(500, c.downgrade);
    ASSERT_TRUE(prompt);
    // The segue name follows the reader's capability and is already set when the prompt first
    // shows, before any reading arrives.
    EXPECT_EQ(prompt->swipePinViewControllerSegueName(),
              c.pinOnReader ? "toIndicateInputPinOnSwiper" : "toInputPinViewController");
    if (c.goesOn) {
      if (c.pinOnReader) {
        ASSERT_TRUE(waitForTop<BluetoothPasswordInputViewController>());
      } else {
        ASSERT_TRUE(waitForTop<PasswordInputPromptViewController>());
      }
      EXPECT_EQ(owner->pinQuestions, 1);
      EXPECT_TRUE(owner->results.empty());
      EXPECT_EQ(wizard->swipeInfo()->plainCurrency(), "156");
      // The PIN step answers the reading from now on.
      EXPECT_FALSE(context()->containDelegate(prompt));
    } else {
      ASSERT_TRUE(waitFor([&] { return !owner->results.empty(); }));
      EXPECT_EQ(owner->results[0]->code(), VLSwiperResultEMVFailed);
      EXPECT_EQ(owner->pinQuestions, 0);
      // A refusal stops the reader, so stopSwiper has run at least once.
      EXPECT_GE(reader->stops, 1);
    }
    wizard->dismissWizardWithComplete({});
    screen->settle();
    wizard.reset();
  }
}

// Two failed swipes and then a good one are queued: each failure brings up an alert, the retry
// answer makes the prompt swipe again and take the next queued answer, and the third answer leads
// to the PIN step. A second wizard then shows that cancelling from the alert reports a cancel to
// the owner.
TEST_F(SwipeIndicateTest, AFailedSwipeOffersANewSwipeOrCancels) {
  auto reader = useScriptedReader(24);
  reader->swipes.push_back(VLSwiperResult::failResultWithCode(VLSwiperResultFailed));
  reader->swipes.push_back(VLSwiperResult::failResultWithCode(VLSwiperResultFailed));
  reader->swipes.push_back(cardRead("101", false));
  ASSERT_TRUE(openWizard(500));
  ASSERT_TRUE(waitFor([&] { return screen->alert() != nullptr; }));
  // The generic failure text; the next test checks that it stays hidden when the reader sends its
  // own message.
  EXPECT_TRUE(screen->showsText("刷卡失败，请重新刷卡")) << screen->renderScreen();
  ASSERT_TRUE(screen->answerAlert("重刷")) << screen->lastFailure();
  // A second failure: a new offer, then the card is read.
  ASSERT_TRUE(waitFor([&] { return screen->alert() != nullptr; }));
  ASSERT_TRUE(screen->answerAlert("重刷")) << screen->lastFailure();
  ASSERT_TRUE(waitForTop<PasswordInputPromptViewController>());
  EXPECT_EQ(owner->cancels, 0);

  // "取消" closes the wizard's reading.
  wizard->dismissWizardWithComplete({});
  screen->settle();
  // The queue is empty again after the good reading, so the second wizard gets one fresh failure.
  reader->swipes.push_back(VLSwiperResult::failResultWithCode(VLSwiperResultFailed));
  auto prompt = openWizard(500);
  ASSERT_TRUE(waitFor([&] { return screen->alert() != nullptr; }));
  ASSERT_TRUE(screen->answerAlert("取消")) << screen->lastFailure();
  ASSERT_TRUE(waitFor([&] { return owner->cancels == 1; }));
  // After the cancel the prompt no longer listens to the context.
  EXPECT_FALSE(context()->containDelegate(prompt));
}

// A result coded as insert-the-chip carries its own message, and the alert is expected to show
// that message instead of the generic failure text.
TEST_F(SwipeIndicateTest, AnInsertTheChipResultShowsTheReadersOwnText) {
  auto reader = useScriptedReader(24);
  reader->swipes.push_back(std::make_shared<VLSwiperResult>(VLSwiperResultInsertICCard, "请插入IC卡", std::any()));
  ASSERT_TRUE(openWizard(500));
  ASSERT_TRUE(waitFor([&] { return screen->alert() != nullptr; }));
  EXPECT_TRUE(screen->showsText("请插入IC卡")) << screen->renderScreen();
  EXPECT_FALSE(screen->showsText("刷卡失败")) << screen->renderScreen();
}

// Applications are offered straight through the context's delegates, as a reader would report
// them, while the wizard is open on a scripted reader with no swipes queued.
TEST_F(SwipeIndicateTest, CardApplicationsAreChosenOnceOrRefusedWhenNoneIsAllowed) {
  auto reader = useScriptedReader(24);
  auto prompt = openWizard(500);
  ASSERT_TRUE(prompt);
  // Calls swiperLoadedCardApps on every delegate registered with the context, then settles so that
  // any screen it opens is shown.
  auto offer = [&](std::vector<std::shared_ptr<CardAppObj>> apps) {
    context()->enumerateDelgateUsingBlock(
        [&](VLSwiperContextDelegate& d) { d.swiperLoadedCardApps(reader, apps); });
    screen->settle();
  };
  const auto debit = CardAppObj::appObjWithCode("A01", "借记卡");
  const auto credit = CardAppObj::appObjWithCode("A02", "贷记卡");
  const auto ecash = CardAppObj::appObjWithCode("A03", "电子现金");

  // One application: taken without asking.
  offer({debit});
  EXPECT_EQ(reader->chosen, (std::vector<std::shared_ptr<CardAppObj>>{debit}));
  EXPECT_EQ(wizard->topViewController(), prompt);

  // Three: a row each; only the first tap counts.
  offer({debit, credit, ecash});
  // Three applications open the chooser with one row each.
  ASSERT_TRUE(waitForTop<SwipeSelectCardApplicationController>());
  auto chooser = std::dynamic_pointer_cast<SwipeSelectCardApplicationController>(wizard->topViewController());
  EXPECT_EQ(chooser->tableView()->numberOfRowsInSection(0), 3);
  ASSERT_TRUE(screen->tapRow("贷记卡")) << screen->lastFailure();
  // The second tap still lands on a row, but the chooser has already answered, so only the first
  // choice reaches the reader.
  EXPECT_TRUE(screen->tapRow("电子现金")) << screen->lastFailure();
  EXPECT_EQ(reader->chosen, (std::vector<std::shared_ptr<CardAppObj>>{debit, credit}));

  // The owner's filter leaves nothing: the card is refused and the alert cancels the wizard.
  wizard->setCardAppFilterBlock([](const std::shared_ptr<CardAppObj>&, bool*) { return false; });
  offer({debit, credit});
  ASSERT_TRUE(waitFor([&] { return screen->alert() != nullptr; }));
  EXPECT_TRUE(screen->showsText("此IC卡不支持该业务，请更换其它银行卡再尝试！")) << screen->renderScreen();
  ASSERT_TRUE(screen->answerAlert("确定")) << screen->lastFailure();
  // Confirming the refusal alert reports a cancel to the owner.
  ASSERT_TRUE(waitFor([&] { return owner->cancels == 1; }));
}

// The filter sees only the first application: setting goOn to false ends the questions, the rest
// are kept unfiltered, and with one left it is chosen at once, as in the single-application case.
TEST_F(SwipeIndicateTest, TheFilterCanStopAskingAboutTheRest) {
  auto reader = useScriptedReader(24);
  auto prompt = openWizard(500);
  ASSERT_TRUE(prompt);
  std::vector<std::string> asked;
  // Refuses the first application and keeps the rest without looking at them.
  wizard->setCardAppFilterBlock([&](const std::shared_ptr<CardAppObj>& app, bool* goOn) {
    asked.push_back(app->appCode());
    *goOn = false;
    return false;
  });
  const auto a = CardAppObj::appObjWithCode("A01", "借记卡");
  const auto b = CardAppObj::appObjWithCode("A02", "贷记卡");
  // Checked straight after the call with no settling, so the filtering and the single choice both
  // happen inside swiperLoadedCardApps.
  context()->enumerateDelgateUsingBlock([&](VLSwiperContextDelegate& d) { d.swiperLoadedCardApps(reader, {a, b}); });
  EXPECT_EQ(asked, (std::vector<std::string>{"A01"}));
  EXPECT_EQ(reader->chosen, (std::vector<std::shared_ptr<CardAppObj>>{b}));
}

// On a fake clock the prompt's card animation is stepped by hand: after a pause the card slides
// out by kCardTravel from its resting place, returns once the swipe time has passed, and a stop
// during the next pause keeps the delayed restart from running.
TEST_F(SwipeIndicateTest, TheCardSwipesAgainAfterAPauseUntilTheScreenStops) {
  platform::Clock::useFake(platform::Clock::now());
  useScriptedReader(24);  // nothing queued: the reader waits for a card
  auto prompt = openWizard(500);
  ASSERT_TRUE(prompt);
  // From here animations take their real length on the fake clock.
  platform::UIAnimation::setTimeScale(1);
  auto swiping = [&] { return !prompt->vCardImageView()->layer().animationKeys().empty(); };
  // Moves the fake clock and drains the run loop so timers due by then fire before the next check.
  auto advance = [](double seconds) {
    platform::Clock::advance(platform::seconds(seconds));
    platform::RunLoop::main().drain();
  };
  EXPECT_FALSE(swiping());  // the first swipe ran while the wizard appeared
  advance(SwipeIndicateViewController::kSwipePauseSeconds);
  EXPECT_TRUE(swiping());
  EXPECT_DOUBLE_EQ(prompt->cardLeftConstrain(),
                   SwipeIndicateViewController::kCardRestingLeft + SwipeIndicateViewController::kCardTravel);
  advance(SwipeIndicateViewController::kSwipeSeconds);
  EXPECT_FALSE(swiping());
  EXPECT_DOUBLE_EQ(prompt->cardLeftConstrain(), SwipeIndicateViewController::kCardRestingLeft);
  // Stopped during the pause: the delayed restart does nothing.
  prompt->stopAnimate();
  advance(SwipeIndicateViewController::kSwipePauseSeconds);
  EXPECT_FALSE(swiping());
  EXPECT_DOUBLE_EQ(prompt->cardLeftConstrain(), SwipeIndicateViewController::kCardRestingLeft);
  // Puts instant animations back; the fake clock itself is undone in TearDown.
  platform::UIAnimation::setTimeScale(0);
}

}  // namespace
}  // namespace velmora::test
