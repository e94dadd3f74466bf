/*
 * Runs the phone PIN pad. loadView builds the amount label, six indicators, twelve digit keys and
 * four command keys; viewDidLoad fills in the amount, shuffles the key titles and resets the
 * entry. Key presses grow or shrink currentPwd_ one digit at a time and keep the lit indicators
 * matching its length. Submit checks for exactly pwdLength_ digits, passes them to the wizard's
 * processor and segues on, while the cancel-deal key stops the processor and ends the wizard.
 */
#include "app/swiper/steps/pin/password_input_prompt_view_controller.h"

#include <cctype>

#include "app/core/util/randomized_array.h"
#include "app/core/util/utility.h"
#include "app/swiper/steps/wizard_step_support.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_process.h"
#include "app/swiper/wizard/swipe_wizards_controller.h"
#include "app/widgets/alert/alert_data.h"
#include "app/widgets/alert/vl_alert_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/view.h"

PasswordInputPromptViewController::PasswordInputPromptViewController() {
  wizard_steps::defineContextKey(
      *this, [this](std::shared_ptr<VLSwiperContext> c) { setSwiperContext(std::move(c)); },
      [this] { return swiperContext_; });
  defineKey(
      "plaintAmount",
      [this](const std::any& value) {
        // A value that does not hold a std::string is ignored, and the last amount stays in place.
        if (auto* text = std::any_cast<std::string>(&value)) plaintAmount_ = *text;
      },
      [this]() -> std::any { return plaintAmount_; });
}

PasswordInputPromptViewController::~PasswordInputPromptViewController() = default;

void PasswordInputPromptViewController::setSwiperContext(std::shared_ptr<VLSwiperContext> context) {
  wizard_steps::switchContext(*this, swiperContext_, std::move(context));
}

std::vector<std::string> PasswordInputPromptViewController::randomizedArray(std::vector<std::string> array) {
  return ::randomizedArray(std::move(array));
}

SwipeWizardsController* PasswordInputPromptViewController::wizardCtrl() const { return wizard_steps::wizardOf(*this); }

void PasswordInputPromptViewController::loadView() {
  // The scene: the amount, six indicators, a 4 × 3 key grid and the four command keys.
  auto root = std::make_shared<platform::View>(platform::Rect{0, 0, 320, 568});
  amountLabel_ = std::make_shared<platform::Label>();
  amountLabel_->setFrame({20, 40, 280, 30});
  root->addSubview(amountLabel_);
  for (int i = 0; i < 6; ++i) {
    // Indicators sit 40 points apart starting at x 40, so the sixth is at x 240.
    auto dot = std::make_shared<platform::ImageView>(platform::Rect{40.0 + i * 40, 90, 30, 30});
    dot->setAccessibilityIdentifier("pinDigit" + std::to_string(i + 1));
    pwdIndecater_.push_back(dot);
    root->addSubview(dot);
  }
  // Buttons hold the controller only weakly, so the view's controls do not keep it alive.
  std::weak_ptr<PasswordInputPromptViewController> weak = sharedAs<PasswordInputPromptViewController>();
  for (int i = 0; i < 12; ++i) {
    // Keys fill rows of three: key 7 is in column 7 % 3 = 1 at x 115 and in row 7 / 3 = 2 at y
    // 270.
    auto key = std::make_shared<platform::Button>(platform::Rect{20.0 + (i % 3) * 95, 150.0 + (i / 3) * 60, 90, 55});
    key->addAction(platform::ControlEvent::touchUpInside, [weak](platform::Control& sender) {
      if (auto self = weak.lock()) self->numberBtnTouchHandler(static_cast<platform::Button&>(sender));
    });
    numberButtons_.push_back(key);
    root->addSubview(key);
  }
  const std::pair<const char*, void (PasswordInputPromptViewController::*)()> commands[] = {
      {kCorrectTitle, &PasswordInputPromptViewController::correctBtnTouchHandler},
      {kCancelTitle, &PasswordInputPromptViewController::cancelBtnTouchHandler},
      {kSubmitTitle, &PasswordInputPromptViewController::submitBtnTouchHandler},
      {kFinishDealTitle, &PasswordInputPromptViewController::finishDealBtnTouchHandler},
  };
  int column = 0;
  for (const auto& [title, handler] : commands) {
    // Command keys are 72 points apart starting at x 20: back-space, clear, submit and cancel-deal
    // sit at 20, 92, 164 and 236.
    auto button = std::make_shared<platform::Button>(platform::Rect{20.0 + column++ * 72, 400, 68, 50});
    button->setTitle(std::string(title));
    button->addAction(platform::ControlEvent::touchUpInside, [weak, handler = handler](platform::Control&) {
      if (auto self = weak.lock()) ((*self).*handler)();
    });
    root->addSubview(button);
  }
  setView(root);
}

void PasswordInputPromptViewController::viewDidLoad() {
  // Relies on loadView having already made amountLabel_.
  amountLabel_->setText(Utility::getFormatMoneyAndSymbol(plaintAmount_));
  currentPwd_.clear();
  pwdLength_ = 6;
  // The digits sit on other keys every time; "." and the blank are decoys.
  auto titles = randomizedArray({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", ".", " "});
  // Titles go to keys by index. Both lists hold twelve entries, and bounding on both keeps a
  // shorter list from being read past its end.
  for (size_t i = 0; i < numberButtons_.size() && i < titles.size(); ++i) numberButtons_[i]->setTitle(titles[i]);
  alerts_ = VLAlertController::initWithViewController(shared());
}

void PasswordInputPromptViewController::viewWillAppear(bool animated) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, animated);
}

void PasswordInputPromptViewController::didMoveToParentViewController(platform::ViewController* parent) {
  // Off the wizard's stack the pad no longer answers the reading session.
  if (!parent && swiperContext_) swiperContext_->removeDelegate(sharedAs<PasswordInputPromptViewController>());
}

void PasswordInputPromptViewController::numberBtnTouchHandler(platform::Button& button) {
  // Once six digits are held, further presses do nothing.
  if (static_cast<int32_t>(currentPwd_.size()) >= pwdLength_) return;
  const std::string title = button.titleForState(platform::ControlState::normal).value_or("");
  // Only a one-character digit title counts, so the "." and blank keys add nothing; a key titled
  // "7" appends 7.
  if (title.size() == 1 && std::isdigit(static_cast<unsigned char>(title[0]))) insertNewPwdNumberChart(title[0] - '0');
}

void PasswordInputPromptViewController::insertNewPwdNumberChart(int32_t digit) {
  currentPwd_ += std::to_string(digit);
  // The new digit's index is the indicator to light: the third digit lights indicator 2.
  const size_t at = currentPwd_.size() - 1;
  if (at < pwdIndecater_.size()) pwdIndecater_[at]->setHighlighted(true);
}

void PasswordInputPromptViewController::removeLastNumberChart() {
  if (currentPwd_.empty()) return;
  currentPwd_.pop_back();
  // After the removal, the size is the index of the digit just dropped: "123" becomes "12" and
  // indicator 2 goes dark.
  if (currentPwd_.size() < pwdIndecater_.size()) pwdIndecater_[currentPwd_.size()]->setHighlighted(false);
}

void PasswordInputPromptViewController::correctBtnTouchHandler() {
  if (!currentPwd_.empty()) removeLastNumberChart();
}

void PasswordInputPromptViewController::cancelBtnTouchHandler() {
  while (!currentPwd_.empty()) removeLastNumberChart();
}

void PasswordInputPromptViewController::submitBtnTouchHandler() {
  if (currentPwd_.empty()) {
    showAlert("请输入银行卡密码");
    return;
  }
  // A short entry, such as four digits, is refused with the six-digit message.
  if (static_cast<int32_t>(currentPwd_.size()) != pwdLength_) {
    showAlert("请输入6位银行卡密码");
    return;
  }
  // The digits reach the processor only when both the wizard and its processor are present, but
  // the segue happens either way.
  if (auto* wizard = wizardCtrl(); wizard && wizard->processor()) wizard->processor()->appDidInputPin(currentPwd_);
  performSegue("toLastStep");
}

void PasswordInputPromptViewController::finishDealBtnTouchHandler() {
  auto* wizard = wizardCtrl();
  if (!wizard) return;
  // The reading session is stopped before the wizard is told of the cancel.
  if (wizard->processor()) wizard->processor()->stop();
  wizard->userDidCancelSwipeFromStep();
}

void PasswordInputPromptViewController::prepareForSegue(platform::StoryboardSegue& segue, const std::any&) {
  wizard_steps::handOnContext(segue, swiperContext_);
}

void PasswordInputPromptViewController::showAlert(const std::string& message) {
  // The alert controller is made here as well, in case an alert is needed before viewDidLoad has
  // made it.
  if (!alerts_) alerts_ = VLAlertController::initWithViewController(shared());
  alerts_->showAlertWithData(AlertData::initAlertData("", message));
}
