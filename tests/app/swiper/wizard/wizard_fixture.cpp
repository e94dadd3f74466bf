#include "tests/app/swiper/wizard/wizard_fixture.h"

#include "app/core/app/golable_attribute.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_process.h"
#include "app/swiper/swiper_service.h"
#include "app/swiper/record/swipe_info.h"
#include "platform/foundation/run_loop.h"
#include "platform/location/location_services.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/storyboard.h"

namespace velmora::test {
namespace {

SwipeWizardsController* wizardOf(platform::ViewController& step) {
  return dynamic_cast<SwipeWizardsController*>(step.navigationController());
}

// Takes the wizard's context under "swiperContext" and follows it while on screen.
class StandInStep : public platform::ViewController, public VLSwiperContextDelegate, public VLSwiperWizardsStep {
 public:
  StandInStep() {
    defineKey("swiperContext", [this](const std::any& v) {
      if (auto c = std::any_cast<std::shared_ptr<VLSwiperContext>>(&v)) context = *c;
    });
  }
  std::shared_ptr<VLSwiperContextDelegate> self() { return std::dynamic_pointer_cast<VLSwiperContextDelegate>(shared()); }
  std::shared_ptr<VLSwiperContext> context;
};

class SwipeStandIn : public StandInStep {
 public:
  void viewDidAppear(bool) override {
    auto* wizard = wizardOf(*this);
    context->addDelegate(self());
    if (!wizard->processor()) wizard->setPlaintAmount(wizard->plaintAmount());
    wizard->processor()->start();
  }
  void continueWizards() override { wizardOf(*this)->processor()->continueProcess(); }
  std::optional<bool> processDidGetSwipeInfo(VLSwiperProcess&, const std::shared_ptr<SwipeInfo>& info) override {
    auto* wizard = wizardOf(*this);
    // A chip card read from its stripe is refused unless downgrade is allowed.
    if (info->serviceCode() && !info->serviceCode()->empty() && ((*info->serviceCode())[0] == '2' || (*info->serviceCode())[0] == '6') &&
        !info->isICMode() && !wizard->enableDowngradeDeal()) {
      auto refused = std::make_shared<VLSwiperResult>(VLSwiperResultEMVFailed, "该卡为IC磁条卡，请插入IC卡插槽进行交易", info);
      refused->setProperty(true, "externalInterception");
      wizard->reportResultToOwner(refused);
      return false;
    }
    const bool goOn = wizard->askOwnerWillShowInputPin(std::dynamic_pointer_cast<VLSwiperWizardsStep>(shared()));
    if (goOn) {
      if (!info->plainAmount()) info->setPlainAmount(wizard->plaintAmount(), wizard->transactionType());
      info->setPlainCurrency("156");
    }
    return goOn;
  }
  void notifyInputPin(VLSwiperProcess& process, bool) override {
    auto p = process.shared_from_this();
    platform::RunLoop::main().post([p] { p->appDidInputPin("123456"); });
  }
};

class ConnectingStandIn : public StandInStep {
 public:
  void viewDidAppear(bool) override {
    std::weak_ptr<ConnectingStandIn> weak = std::static_pointer_cast<ConnectingStandIn>(shared());
    if (!context || !context->usingService()) return;
    context->usingService()->connectSwiper([weak](VLSwiperResultRef result) {
      auto step = weak.lock();
      if (!step || !result || !result->isSuccess()) return;
      step->connected = true;
      auto* wizard = wizardOf(*step);
      if (wizard && wizard->askOwnerGotCSN(std::dynamic_pointer_cast<VLSwiperWizardsStep>(step), result->stringValue().value_or("")))
        step->continueWizards();
    });
  }
  void continueWizards() override {
    if (!connected) return;
    auto next = platform::Storyboard::instantiate("SwiperWizard", "swipeIndicate");
    next->setValueForKey("swiperContext", context);
    navigationController()->pushViewController(next, true);
  }
  bool isSuportDisconnect() override { return true; }
  bool connected = false;
};

}  // namespace

void ReaderAnswers::swiperDidChangeSearchDevices(const std::shared_ptr<VLBaseSwiper>& swiper, const platform::Value&) {
  if (!answerKeySet) return;
  auto desc = keySet;
  platform::RunLoop::main().post([swiper, desc] { swiper->selectPOSSubDeviceDesc(desc, 0); });
}

void ReaderAnswers::choiseCardForMockSwiper(const platform::Value&, const std::shared_ptr<VLBaseSwiper>& swiper) {
  auto fake = std::static_pointer_cast<FakeSwiper>(swiper);
  auto card = track2;
  platform::RunLoop::main().post([fake, card] { fake->selectCard(card, 0); });
}

void WizardTest::registerStepStandIns() {
  platform::Storyboard::registerScene("SwiperWizard", "connecting", [] { return std::make_shared<ConnectingStandIn>(); });
  platform::Storyboard::registerScene("SwiperWizard", "swipeIndicate", [] { return std::make_shared<SwipeStandIn>(); });
}

void WizardTest::SetUp() {
  AppTest::SetUp();
  auto& services = platform::LocationServices::shared();
  services.reset();
  services.setFixDelay(platform::Clock::duration::zero());
  services.setGeocodeDelay(platform::Clock::duration::zero());
  ASSERT_TRUE(login().succ);
  platform::UIAnimation::setTimeScale(0);
  window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  stage = std::make_shared<PayScreen>();
  window->setRootViewController(stage);
  screen = platform::ScreenDriver(window);
  registerStepStandIns();

  keys = reference::makeKeySet(kSerial);
  reference::writeKeyFile(kSerial, keys.fileText());
  answers = std::make_shared<ReaderAnswers>();
  answers->keySet = keys.configEntry();
  answers->track2 = kTrack2;
  context()->setSwiperResultMessageMapping(platform::Value::object());
  context()->addDelegate(answers);
  ASSERT_TRUE(context()->useServiceBySwiperId("FakeSwiper"));
}

void WizardTest::TearDown() {
  if (context()) context()->destroyService();
  stage.reset();
  window.reset();
  platform::Application::shared().reset();
  platform::UIAnimation::setTimeScale(1);
  platform::LocationServices::shared().reset();
  AppTest::TearDown();
}

std::shared_ptr<VLSwiperContext> WizardTest::context() const { return GolableAttribute::swiperContext(); }

std::shared_ptr<FakeSwiper> WizardTest::reader() const {
  auto ctx = context();
  if (!ctx || !ctx->usingService()) return nullptr;
  return std::dynamic_pointer_cast<FakeSwiper>(ctx->usingService()->currentSwiper());
}

bool WizardTest::waitForText(const std::string& text, std::chrono::milliseconds limit) {
  return pumpUntil([&] { return screen.showsText(text); }, limit);
}

}  // namespace velmora::test
