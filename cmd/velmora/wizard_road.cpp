/*
 * Drives the swipe wizard end to end with no human at the screen. A CheckoutScreen starts the
 * wizard and stores what it hands back, ReaderHolder answers the simulated reader's questions
 * about key set and card, and Person acts on each screen the ScreenDriver renders. run loops
 * pumping the main run loop, settling and rendering the screen, printing it when it changed and
 * letting the person act, until the checkout holds an outcome, a failure or a cancellation, or 120
 * seconds pass. Afterwards it unregisters the holder, restores animation speed and prints the
 * gateway's reader-status request and the payment dictionary.
 */
#include "cmd/velmora/wizard_road.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/core/app/golable_attribute.h"
#include "app/swiper/base_swiper.h"
#include "app/swiper/device/fake/fake_swiper.h"
#include "app/swiper/steps/pin/password_input_prompt_view_controller.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_result.h"
#include "app/swiper/swiper_service.h"
#include "app/swiper/wizard/support/swipe_support.h"
#include "app/swiper/wizard/swipe_wizards_controller.h"
#include "cmd/velmora/transcript.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/driver/screen_driver.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "sim/gateway/simulated_gateway.h"

namespace wizard_road {
namespace {

// Title of the row the person taps on the reader-selector screen.
constexpr const char* kReaderName = "模拟刷卡器";
// Compared with each key set's "csn" entry to pick the reader's keys.
constexpr const char* kReaderSerial = "SIM0000000000001";
// A stripe-only card (service code 101), so the reading needs no chip.
constexpr const char* kCardName = "测试贷记卡";
// Entered one digit at a time by tapping the button titled with that digit.
constexpr const char* kPin = "123456";

// The screen that takes the money: it starts the wizard and keeps what the wizard hands back.
class CheckoutScreen : public platform::ViewController, public SwipeSupport {
 public:
  // `amount` is already formatted text, shown in the label when the view loads.
  explicit CheckoutScreen(std::string amount) : amount_(std::move(amount)) { setTitle("收款"); }
  void viewDidLoad() override {
    platform::ViewController::viewDidLoad();
    auto label = std::make_shared<platform::Label>();
    label->setText("收款 " + amount_);
    view()->addSubview(label);
  }
  platform::ViewController& swipeSupportScreen() override { return *this; }
  void swipeControllerCompleteSuccWithResult(SwipeWizardsController&, VLSwiperResultRef result) override {
    outcome = std::move(result);
  }
  // Only a non-success result is kept as failure; a successful result here is not recorded, since
  // outcome is set only by the success callback. The base handler still runs afterwards.
  void swipeControllerDidFinsishWithResult(SwipeWizardsController& wizard, VLSwiperResultRef result) override {
    if (result && !result->isSuccess()) failure = result;
    SwipeSupport::swipeControllerDidFinsishWithResult(wizard, result);
  }
  void userDidCancelSwipeController(SwipeWizardsController& wizard) override {
    cancelled = true;
    SwipeSupport::userDidCancelSwipeController(wizard);
  }
  // outcome, failure and cancelled are what run's loop polls to know the wizard is done.
  VLSwiperResultRef outcome;
  VLSwiperResultRef failure;
  bool cancelled = false;

 private:
  std::string amount_;
};

// The simulated reader asks the person holding it which key set it carries and which card
// is swiped; these are the demo reader bound to the demo merchant and a stripe card.
class ReaderHolder : public VLSwiperContextDelegate {
 public:
  // The selection is posted to the main run loop instead of made inline, so it runs after this
  // callback returns; the lambda holds the swiper's shared pointer until then.
  void swiperDidChangeSearchDevices(const std::shared_ptr<VLBaseSwiper>& swiper, const platform::Value& keySets) override {
    auto chosen = entryWith(keySets, "csn", kReaderSerial);
    transcript::line("  (the reader carries the key set of " + std::string(kReaderSerial) + ")");
    platform::RunLoop::main().post([swiper, chosen] { swiper->selectPOSSubDeviceDesc(chosen, 0); });
  }
  void choiseCardForMockSwiper(const platform::Value& cards, const std::shared_ptr<VLBaseSwiper>& swiper) override {
    auto card = entryWith(cards, "description", kCardName);
    auto fake = std::dynamic_pointer_cast<FakeSwiper>(swiper);
    // Only the fake reader can be handed a card; any other swiper gets no answer here.
    if (!fake) return;
    std::optional<std::string> track2;
    // When the chosen entry has no string "track2", selectCard receives an empty optional.
    if (card.is_object() && card.contains("track2") && card["track2"].is_string()) track2 = card["track2"].get<std::string>();
    transcript::line("  (a " + std::string(kCardName) + " is swiped)");
    platform::RunLoop::main().post([fake, track2] { fake->selectCard(track2, 0); });
  }

 private:
  // Returns the first object whose `key` equals `value`; with no match the first entry, so any
  // list still yields a choice; a non-array or empty list yields a default Value.
  static platform::Value entryWith(const platform::Value& list, const char* key, const std::string& value) {
    if (!list.is_array()) return {};
    for (const auto& entry : list)
      if (entry.is_object() && entry.contains(key) && entry[key] == value) return entry;
    return list.empty() ? platform::Value() : list.front();
  }
};

// What the person does when a screen is up; each screen is acted on once.
class Person {
 public:
  explicit Person(platform::ScreenDriver& screen) : screen_(screen) {}

  // Alerts are answered on every call, trying the first title and then the second; a screen is
  // acted on only if its rendering differs from the last one acted on, and lastActedOn_ is updated
  // only when an action was taken, so an unrecognised screen stays eligible next round.
  void actOn(const std::string& shown) {
    if (auto alert = screen_.alert()) {
      for (const char* answer : {"绑定", "确定"}) {
        if (screen_.findButton(answer) && screen_.answerAlert(answer)) {
          transcript::line(std::string("  > taps \"") + answer + "\"");
          return;
        }
      }
      return;
    }
    auto top = screen_.topViewController();
    if (!top || shown == lastActedOn_) return;
    const std::string& scene = top->storyboardIdentifier();
    if (scene == "swiperSelector" && screen_.tapRow(kReaderName)) {
      transcript::line(std::string("  > chooses \"") + kReaderName + "\"");
      lastActedOn_ = shown;
    } else if (scene == PasswordInputPromptViewController::kSceneId) {
      // Each digit is found by its title, so the order of the keys on the pad does not matter.
      for (char digit : std::string(kPin)) screen_.tap(std::string(1, digit));
      transcript::line("  > types the PIN on the shuffled pad and taps \"" +
                       std::string(PasswordInputPromptViewController::kSubmitTitle) + "\"");
      screen_.tap(PasswordInputPromptViewController::kSubmitTitle);
      lastActedOn_ = shown;
    }
  }

 private:
  platform::ScreenDriver& screen_;
  std::string lastActedOn_;
};

// Splits on newlines into framed rows; a trailing newline adds no empty row, e.g. "a\nb\n" gives
// two rows, and empty text gives only the frame.
void printScreen(const std::string& shown) {
  transcript::line("  ┌──────────────────────────────");
  std::string::size_type start = 0;
  while (start < shown.size()) {
    auto end = shown.find('\n', start);
    if (end == std::string::npos) end = shown.size();
    transcript::line("  │ " + shown.substr(start, end - start));
    start = end + 1;
  }
  transcript::line("  └──────────────────────────────");
}

void printResult(const VLSwiperResultRef& result) {
  transcript::heading("Payment dictionary");
  // any_cast to a pointer yields null when the result does not hold a Value, which is reported
  // like a non-object.
  const auto* dict = std::any_cast<platform::Value>(&result->value());
  if (!dict || !dict->is_object()) {
    transcript::line("  (the reading returned no dictionary)");
    return;
  }
  for (const auto& [key, value] : dict->items())
    transcript::keyValue("  " + key, value.is_string() ? value.get<std::string>() : value.dump());

  // What the acquirer will find when it decrypts the fields with the reader's keys.
  auto context = GolableAttribute::swiperContext();
  auto service = context ? context->usingService() : nullptr;
  auto reader = service ? std::dynamic_pointer_cast<FakeSwiper>(service->currentSwiper()) : nullptr;
  // Any missing link from context to service to a fake reader ends the output before the decrypted
  // section.
  if (!reader) return;
  transcript::heading("Decrypted with the reader's keys");
  // Each field is decoded with the index paired with it here; a missing or non-string field is
  // skipped, and a failed decode prints "(undecodable)".
  for (auto [key, index] : {std::pair{"pin", 14}, std::pair{"amount", 13}, std::pair{"track2", 16}}) {
    if (!dict->contains(key) || !(*dict)[key].is_string()) continue;
    transcript::keyValue(std::string("  ") + key, reader->decode((*dict)[key].get<std::string>(), index).value_or("(undecodable)"));
  }
}

}  // namespace

bool run(int64_t amountInFen, const sim::SimulatedGateway* gateway) {
  char amount[32];
  // Splits fen into yuan and two-digit fen, e.g. 12345 becomes "¥123.45".
  std::snprintf(amount, sizeof amount, "¥%lld.%02lld", static_cast<long long>(amountInFen / 100),
                static_cast<long long>(amountInFen % 100));
  transcript::heading(std::string("Card reading for ") + amount);

  // Screens change at once: the road is about what is shown, not how it slides in.
  platform::UIAnimation::setTimeScale(0);
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  auto checkout = std::make_shared<CheckoutScreen>(amount);
  window->setRootViewController(checkout);
  platform::ScreenDriver screen(window);
  Person person(screen);
  auto holder = std::make_shared<ReaderHolder>();
  // Without a swiper context the holder is never registered and the reader's questions go
  // unanswered by it.
  if (auto context = GolableAttribute::swiperContext()) context->addDelegate(holder);

  checkout->showSwipeWizardWithWhiteAppNames({}, [amountInFen](SwipeWizardsController& wizard) {
    wizard.setPlaintAmount(amountInFen);
  });

  std::string lastShown;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // Shared by the loop and runUntil, so the run loop returns early as soon as the wizard reports.
  auto finished = [&] { return checkout->outcome || checkout->failure || checkout->cancelled; };
  while (!finished() && std::chrono::steady_clock::now() < deadline) {
    platform::RunLoop::main().runUntil(finished, std::chrono::milliseconds(50));
    // Settling before rendering lets the screen reach a steady state, so a half-built screen is
    // neither printed nor acted on.
    screen.settle(std::chrono::milliseconds(200));
    const std::string shown = screen.renderScreen();
    if (shown != lastShown) {
      printScreen(shown);
      lastShown = shown;
    }
    person.actOn(shown);
  }
  // A last settle catches the screen left after the wizard finished, printed only if it differs
  // from the last one shown.
  screen.settle(std::chrono::milliseconds(500));
  if (screen.renderScreen() != lastShown) printScreen(screen.renderScreen());

  // The holder is removed and the time scale restored even when the loop ended by timeout.
  if (auto context = GolableAttribute::swiperContext()) context->removeDelegate(holder);
  platform::UIAnimation::setTimeScale(1);
  if (gateway) {
    // An empty result means the reader-status request never reached the gateway, and the section
    // is left out.
    if (auto request = gateway->lastRequest("tvkGetSwiperStatus.do")) {
      transcript::heading("Reader serial check");
      transcript::request(*request);
    }
  }
  if (checkout->outcome) {
    printResult(checkout->outcome);
    return true;
  }
  // Reports the failure first, then a cancellation, and otherwise the 120-second timeout.
  transcript::line(checkout->failure ? "  the reading failed: " + checkout->failure->message()
                                     : checkout->cancelled ? "  the reading was cancelled" : "  (the reading did not finish)");
  return false;
}

}  // namespace wizard_road
