// Modal presentation: completions after the transition, refusals while one runs, children
// presenting through their container, and screens left visible beneath.
#include <gtest/gtest.h>

#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_log.h"
#include "platform/ui/view.h"
#include "tests/platform/ui/ui_test.h"

namespace platform::test {
namespace {

// SetUp installs a sink that collects UI warnings into warnings and keeps the previous sink, which
// TearDown restores before the base teardown. The sink lambda captures this, so it must be swapped
// out before the fixture goes away. The root screen is put on the window and settled, and the log
// is cleared so tests see only their own events.
class PresentationTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    previousSink = setUIWarningSink([this](const std::string& w) { warnings.push_back(w); });
    root = std::make_shared<RecordingScreen>("root", &log);
    window->setRootViewController(root);
    screen.settle();
    log.clear();
  }
  void TearDown() override {
    setUIWarningSink(previousSink);
    UITest::TearDown();
  }
  std::shared_ptr<RecordingScreen> make(const std::string& name) { return std::make_shared<RecordingScreen>(name, &log); }

  std::vector<std::string> log;
  std::vector<std::string> warnings;
  std::function<void(const std::string&)> previousSink;
  std::shared_ptr<RecordingScreen> root;
};

TEST_F(PresentationTest, CompletionsRunWhenTheTransitionHasTakenItsTime) {
  // The fake clock and a time scale of 1 make transitions take clock time, unlike the time scale
  // of 0 that UITest sets. Draining the run loop alone then cannot finish a transition.
  velmora::test::FakeClockScope clock;
  UIAnimation::setTimeScale(1);
  auto modal = make("modal");
  bool presented = false;
  // present answers true when it takes the request. The presented and presenting links are set at
  // once, long before the transition ends.
  ASSERT_TRUE(root->present(modal, true, [&] { presented = true; }));
  EXPECT_EQ(root->presentedViewController(), modal);
  EXPECT_EQ(modal->presentingViewController(), root);
  EXPECT_TRUE(modal->isBeingPresented());

  RunLoop::main().drain();
  EXPECT_FALSE(presented);
  // After 0.34 s the completion has still not run, and after a further 0.02 s it has. So the
  // presentation ends between 0.34 s and 0.36 s.
  clock.advance(seconds(0.34));
  RunLoop::main().drain();
  EXPECT_FALSE(presented);
  clock.advance(seconds(0.02));
  RunLoop::main().drain();
  EXPECT_TRUE(presented);
  // The modal's load and willAppear come before the root's willDisappear, and the two did-events
  // follow in the same order.
  EXPECT_EQ(log, (std::vector<std::string>{"modal:load", "modal:willAppear", "root:willDisappear", "modal:didAppear",
                                           "root:didDisappear"}));

  bool dismissed = false;
  // During an animated dismissal both links stay in place. They are cleared, and the modal's view
  // leaves the window, only when the dismissal's time has passed.
  modal->dismiss(true, [&] { dismissed = true; });
  EXPECT_EQ(root->presentedViewController(), modal) << "kept until the dismissal ends";
  clock.advance(seconds(0.35));
  RunLoop::main().drain();
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(modal->presentingViewController(), nullptr);
  EXPECT_EQ(modal->view()->window(), nullptr);
  EXPECT_TRUE(root->isVisible());
}

// A second present on a presenter that is already presenting answers false, and its completion
// never runs.
TEST_F(PresentationTest, RequestsDuringATransitionOrOnABusyPresenterAreRefused) {
  auto first = make("first");
  auto second = make("second");
  int completions = 0;
  ASSERT_TRUE(root->present(first, true, [&] { ++completions; }));
  EXPECT_FALSE(root->present(second, true, [&] { ++completions; })) << "already presenting";
  // A dismissal asked for while the presentation runs is dropped, completion and all.
  first->dismiss(true, [&] { completions += 10; });
  screen.settle();
  // The weight of 10 tells the two completions apart: 1 means only the presentation's completion
  // ran, and 11 would mean the dropped dismissal's completion ran too.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(root->presentedViewController(), first);
  // Each of the two refused requests is expected to produce one warning.
  EXPECT_EQ(warnings.size(), 2u);

  // The same for a second dismissal while the first one runs.
  int dismissals = 0;
  // first's dismissal starts, so root's dismissal asked for in the same turn is refused. A count
  // of 1 shows only the first completion ran, where 11 or 10 would show the other.
  first->dismiss(true, [&] { ++dismissals; });
  root->dismiss(true, [&] { dismissals += 10; });
  screen.settle();
  EXPECT_EQ(dismissals, 1);

  // With nothing to dismiss the completion still runs.
  root->dismiss(false, [&] { ++dismissals; });
  screen.settle();
  EXPECT_EQ(dismissals, 2);
}

// nav is presented without animation and settled, so no presentation is running when inner
// presents.
TEST_F(PresentationTest, AScreenInsideAStackPresentsThroughTheStack) {
  auto inner = make("inner");
  auto nav = std::make_shared<NavigationController>(inner);
  ASSERT_TRUE(root->present(nav, false));
  screen.settle();

  auto modal = make("modal");
  // A request made by a screen inside the stack is carried out by the stack. nav becomes the
  // presenter, inner reports the same modal, and the modal's presentingViewController is nav.
  ASSERT_TRUE(inner->present(modal, false));
  screen.settle();
  EXPECT_EQ(nav->presentedViewController(), modal);
  EXPECT_EQ(inner->presentedViewController(), modal);
  EXPECT_EQ(modal->presentingViewController(), nav);
  // nav's visible screen is now the modal, and inner is no longer visible.
  EXPECT_EQ(nav->visibleViewController(), modal);
  EXPECT_FALSE(inner->isVisible());

  // Dismissing from the stack's screen takes the modal away and brings the stack back.
  inner->dismiss(false);
  screen.settle();
  EXPECT_EQ(nav->presentedViewController(), nullptr);
  EXPECT_TRUE(inner->isVisible());
  // Only the modal goes away: root still presents the stack.
  EXPECT_EQ(root->presentedViewController(), nav);
}

TEST_F(PresentationTest, DismissingAScreenTakesEveryScreenAboveIt) {
  auto middle = make("middle");
  auto top = make("top");
  ASSERT_TRUE(root->present(middle, false));
  screen.settle();
  ASSERT_TRUE(middle->present(top, false));
  screen.settle();
  log.clear();

  bool done = false;
  // root dismisses from the bottom of a chain root → middle → top, and the whole chain goes. The
  // completion runs once.
  root->dismiss(false, [&] { done = true; });
  screen.settle();
  EXPECT_TRUE(done);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(middle->presentedViewController(), nullptr);
  EXPECT_EQ(top->view()->window(), nullptr);
  // The log holds events only for top and root. middle logs nothing, because it was not visible
  // when the dismissal began.
  EXPECT_EQ(log, (std::vector<std::string>{"top:willDisappear", "root:willAppear", "top:didDisappear",
                                           "root:didAppear"}));
}

// With overFullScreen, the presenter stays visible and gets no willDisappear.
TEST_F(PresentationTest, AScreenPresentedOverTheOtherLeavesItVisibleBeneath) {
  auto label = std::make_shared<Label>();
  label->setText("beneath");
  root->view()->addSubview(label);
  auto popup = make("popup");
  popup->setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
  auto note = std::make_shared<Label>();
  note->setText("over");
  popup->view()->addSubview(note);
  ASSERT_TRUE(root->present(popup, true));
  screen.settle();
  EXPECT_TRUE(root->isVisible());
  // The renderer prints what lies beneath, then a "--" separator, then the screen presented over
  // it.
  EXPECT_EQ(screen.renderScreen(), "beneath\n--\nover\n");
  EXPECT_EQ(std::count(log.begin(), log.end(), "root:willDisappear"), 0);
}

}  // namespace
}  // namespace platform::test
