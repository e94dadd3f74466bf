#pragma once
// The "send code" button: after a send it freezes for some seconds, shows the seconds left in
// its disabled title ("%d秒后重发" unless the storyboard's disabled title has its own "%d")
// and swallows taps until the countdown ends. The countdown ticks on the run loop's clock.
#include <cstdint>
#include <limits>
#include <string>

#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"

class LimitTouchButton : public platform::Button {
 public:
  static constexpr int64_t kIdleCounter = std::numeric_limits<int64_t>::max();

  explicit LimitTouchButton(platform::Rect frame = {});
  ~LimitTouchButton() override;

  void awakeFromNib() override;

  // 60 whenever the stored value is 0 or less.
  double frozenTime() const { return frozenTime_ > 0 ? frozenTime_ : 60; }
  void setFrozenTime(double seconds) { frozenTime_ = seconds; }
  // Chosen on first use: the disabled title when it holds "%d", else "%d秒后重发".
  const std::string& countdownFormatString();
  void setCountdownFormatString(std::string format) { countdownFormat_ = std::move(format); }
  bool autoFreezing() const { return autoFreezing_; }
  void setAutoFreezing(bool on) { autoFreezing_ = on; }

  // Starts a countdown of the whole seconds and answers YES, unless the button is frozen
  // already or the seconds are not between 1 and frozenTime.
  bool frozenInTimeInterval(double seconds);
  void reset();
  bool freezing() const;
  void startFrozenWithCountDown(int32_t seconds);
  // One second of the countdown.
  void countDownHandler();

  int64_t counter() const { return counter_; }
  bool hasRunningTimer() const { return timer_ != nullptr; }

 protected:
  // While frozen every action is dropped; with autoFreezing a tap first starts the countdown.
  void sendAction(const platform::ControlAction& action, platform::ControlEvent event) override;

 private:
  void stopTimer();

  double frozenTime_ = 60;
  std::string countdownFormat_;
  bool autoFreezing_ = false;
  int64_t counter_ = kIdleCounter;
  platform::CancellableRef timer_;
  // The tap that started an automatic countdown still delivers its own actions.
  bool tapStartedCountdown_ = false;
};
