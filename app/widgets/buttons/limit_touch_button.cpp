#include "app/widgets/buttons/limit_touch_button.h"

#include "app/widgets/fields/integer_format.h"

namespace {

constexpr const char* kDefaultFormat = "%d秒后重发";

}  // namespace

LimitTouchButton::LimitTouchButton(platform::Rect frame) : platform::Button(frame, platform::ButtonType::custom) {
  // Every tap passes through sendAction, even when the screen listens to nothing but
  // touch-up-inside: the touch-down marks where one tap begins.
  addAction(platform::ControlEvent::touchDown, [](platform::Control&) {});
  addAction(platform::ControlEvent::touchUpInside, [](platform::Control&) {});
}

LimitTouchButton::~LimitTouchButton() { stopTimer(); }

void LimitTouchButton::awakeFromNib() {
  Button::awakeFromNib();
  counter_ = kIdleCounter;
}

const std::string& LimitTouchButton::countdownFormatString() {
  if (countdownFormat_.empty()) {
    auto disabled = titleForState(platform::ControlState::disabled);
    countdownFormat_ = disabled && disabled->find("%d") != std::string::npos ? *disabled : kDefaultFormat;
  }
  return countdownFormat_;
}

bool LimitTouchButton::freezing() const { return counter_ <= static_cast<int64_t>(frozenTime()); }

bool LimitTouchButton::frozenInTimeInterval(double seconds) {
  // Below one whole second there would be nothing to count down: the button would be
  // disabled with no tick left to enable it again.
  if (!(seconds >= 1) || freezing() || seconds > frozenTime()) return false;
  startFrozenWithCountDown(static_cast<int32_t>(seconds));
  return true;
}

void LimitTouchButton::reset() {
  stopTimer();
  counter_ = kIdleCounter;
  setEnabled(true);
}

void LimitTouchButton::startFrozenWithCountDown(int32_t seconds) {
  if (seconds <= 0) {
    reset();
    return;
  }
  counter_ = seconds;
  countDownHandler();
  setEnabled(false);
  stopTimer();
  // The timer keeps the button alive until the countdown ends or is reset.
  auto self = sharedAs<LimitTouchButton>();
  timer_ = platform::RunLoop::current().postRepeating(platform::seconds(1.0), [self] {
    self->tapStartedCountdown_ = false;
    self->countDownHandler();
  });
}

void LimitTouchButton::countDownHandler() {
  if (counter_ <= 0) {
    reset();
    return;
  }
  // The format comes from a storyboard title, so it is never handed to printf.
  setTitle(formatIntegers(countdownFormatString(), {counter_}), platform::ControlState::disabled);
  --counter_;
}

void LimitTouchButton::stopTimer() {
  if (timer_) timer_->cancel();
  timer_.reset();
}

void LimitTouchButton::sendAction(const platform::ControlAction& action, platform::ControlEvent event) {
  if (event == platform::ControlEvent::touchDown) tapStartedCountdown_ = false;
  if (freezing() && !tapStartedCountdown_) return;
  if (autoFreezing_ && event == platform::ControlEvent::touchUpInside && !freezing()) {
    startFrozenWithCountDown(static_cast<int32_t>(frozenTime()));
    tapStartedCountdown_ = freezing();
  }
  action(*this);
}
