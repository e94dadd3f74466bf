// The resend button: its countdown on the clock, its disabled title, the taps it swallows.
#include <gtest/gtest.h>

#include "app/widgets/buttons/limit_touch_button.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/view_controller.h"
#include "tests/platform/ui/ui_test.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Each test gets a button titled 获取验证码 on a root screen, with a touchUpInside action that counts
// sends. A fake clock means the countdown moves only when advance is called.
class CountdownTest : public platform::test::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    stage = std::make_shared<platform::ViewController>();
    window->setRootViewController(stage);
    button = std::make_shared<LimitTouchButton>(platform::Rect{20, 100, 120, 40});
    button->setTitle("获取验证码");
    // awakeFromNib reads whatever disabled title was set before it, as the storyboard-title test
    // shows. So titles meant to act as a format must be set before this call.
    button->awakeFromNib();
    button->addAction(platform::ControlEvent::touchUpInside, [this](platform::Control&) { ++sends; });
    stage->view()->addSubview(button);
  }
  void TearDown() override {
    // reset ends any countdown a test left running, so no tick is still pending when the fixture's
    // clock goes away.
    button->reset();
    UITest::TearDown();
  }
  // Moves the fake clock and runs the ticks that fell due.
  void advance(platform::Clock::duration by) {
    clock.advance(by);
    // drain runs the timer ticks that the moved clock made due. Titles and the enabled state are
    // therefore already updated when advance returns.
    platform::RunLoop::main().drain();
  }
  std::string disabledTitle() const { return button->titleForState(platform::ControlState::disabled).value_or(""); }

  velmora::test::FakeClockScope clock;
  std::shared_ptr<platform::ViewController> stage;
  std::shared_ptr<LimitTouchButton> button;
  int sends = 0;
};

// A freeze is accepted only for 1 through 60 seconds. Zero, negative values, 61, 0.5 and 60.5 are
// all refused, even though 60.5 cut to whole seconds would be 60. Each accepted case leaves the
// button disabled, and reset makes it idle before the next case. After setFrozenTime(0),
// frozenTime still reads 60.
TEST_F(CountdownTest, AFreezeIsAcceptedOnlyForOneToFrozenTimeSecondsOnAnIdleButton) {
  struct Case {
    double seconds;
    bool accepted;
  } cases[] = {{0, false}, {-3, false}, {61, false}, {60.5, false},
               // Below one whole second nothing would count down and enable the button again.
               {0.5, false},
               {1, true}, {60, true}};
  for (const auto& c : cases) {
    button->reset();
    EXPECT_EQ(button->frozenInTimeInterval(c.seconds), c.accepted) << c.seconds;
    EXPECT_EQ(button->isEnabled(), !c.accepted) << c.seconds;
  }
  EXPECT_FALSE(button->frozenInTimeInterval(30)) << "not while a countdown runs";
  button->setFrozenTime(0);
  EXPECT_EQ(button->frozenTime(), 60);
}

// A 2.9-second freeze shows 2 and counts once per full second. At 999 ms the title still shows 2,
// and at 1000 ms it shows 1. At 2000 ms the button is enabled again, with no timer and the counter
// back at kIdleCounter.
TEST_F(CountdownTest, TheDisabledTitleCountsDownOncePerSecondAndTheButtonComesBack) {
  ASSERT_TRUE(button->frozenInTimeInterval(2.9));
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(disabledTitle(), "2秒后重发") << "the seconds are cut to whole ones";
  EXPECT_EQ(screen.renderScreen(), "[2秒后重发] (disabled)\n");
  EXPECT_FALSE(screen.tap("2秒后重发")) << "a disabled button takes no tap";

  advance(milliseconds(999));
  EXPECT_EQ(disabledTitle(), "2秒后重发");
  advance(milliseconds(1));
  EXPECT_EQ(disabledTitle(), "1秒后重发");
  advance(milliseconds(999));
  EXPECT_FALSE(button->isEnabled());
  advance(milliseconds(1));
  EXPECT_TRUE(button->isEnabled());
  EXPECT_FALSE(button->hasRunningTimer());
  EXPECT_EQ(button->counter(), LimitTouchButton::kIdleCounter);
  ASSERT_TRUE(screen.tap("获取验证码")) << screen.lastFailure();
  EXPECT_EQ(sends, 1);
}

// A storyboard disabled title that holds %d becomes the format, with the seconds put in its place.
// A title without %d, or an empty one, gives way to 5秒后重发. Only %d is filled; %s and %n stay as
// plain text.
TEST_F(CountdownTest, TheStoryboardsDisabledTitleIsTheFormatWhenItHoldsACount) {
  struct Case {
    std::string storyboardTitle;
    std::string shown;
  } cases[] = {{"重新发送(%d)", "重新发送(5)"}, {"请稍候", "5秒后重发"}, {"", "5秒后重发"},
               // The title is a text, never a printf format of its own.
               {"%s%n%d秒", "%s%n5秒"}};
  for (const auto& c : cases) {
    auto fresh = std::make_shared<LimitTouchButton>();
    fresh->setTitle(c.storyboardTitle, platform::ControlState::disabled);
    fresh->awakeFromNib();
    ASSERT_TRUE(fresh->frozenInTimeInterval(5));
    EXPECT_EQ(fresh->titleForState(platform::ControlState::disabled), c.shown);
    fresh->reset();
  }
}

// With auto-freezing, the first tap is still delivered and then starts a 60-second countdown.
// While it runs, even a button enabled again by hand counts neither a tap nor a directly sent
// action. After 60 seconds the button is enabled and the next tap sends again.
TEST_F(CountdownTest, WithAutoFreezingATapSendsAndFreezesAndLaterTapsSendNothing) {
  button->setAutoFreezing(true);
  ASSERT_TRUE(screen.tap("获取验证码")) << screen.lastFailure();
  EXPECT_EQ(sends, 1) << "the tap that starts the countdown is still delivered";
  EXPECT_TRUE(button->freezing());
  EXPECT_EQ(disabledTitle(), "60秒后重发");

  // Even a button that a screen enabled again swallows taps while the countdown runs.
  button->setEnabled(true);
  EXPECT_TRUE(button->tap());
  button->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
  EXPECT_EQ(sends, 1);

  advance(seconds(60));
  EXPECT_TRUE(button->isEnabled());
  EXPECT_FALSE(button->freezing());
  ASSERT_TRUE(screen.tap("获取验证码"));
  EXPECT_EQ(sends, 2);
}

// After 3 seconds of a 60-second freeze, reset enables the button at once and stops the ticks. The
// disabled title keeps its last count, 57, and a new freeze is accepted straight away.
TEST_F(CountdownTest, ResetEndsTheCountdownAtOnceAndKeepsTheLastText) {
  ASSERT_TRUE(button->frozenInTimeInterval(60));
  advance(seconds(3));
  EXPECT_EQ(disabledTitle(), "57秒后重发");
  button->reset();
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(disabledTitle(), "57秒后重发");
  advance(seconds(5));
  EXPECT_EQ(disabledTitle(), "57秒后重发") << "no tick after the reset";
  EXPECT_TRUE(button->frozenInTimeInterval(60));
}

// The button has no owner outside the block, yet it lives as long as its 2-second countdown runs.
// It is freed once the countdown ends within the 3-second advance.
TEST_F(CountdownTest, TheRunningCountdownKeepsTheButtonAliveUntilItEnds) {
  std::weak_ptr<LimitTouchButton> weak;
  {
    auto orphan = std::make_shared<LimitTouchButton>();
    orphan->awakeFromNib();
    ASSERT_TRUE(orphan->frozenInTimeInterval(2));
    weak = orphan;
  }
  EXPECT_FALSE(weak.expired());
  advance(seconds(3));
  EXPECT_TRUE(weak.expired());
}

}  // namespace
