// Navigation stacks: the stack, the life cycle of the screens that come and go, the bar.
#include <gtest/gtest.h>

#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/view.h"
#include "tests/platform/ui/ui_test.h"

namespace platform::test {
namespace {

// The fixture's make gives each screen a raw pointer to the shared log. showStack makes the given
// screen the root of a new navigation controller and puts that controller on the window. It then
// settles and clears the log, so a test's expected log holds no entries from the root's own
// loading and first appearance.
class NavigationTest : public UITest {
 protected:
  std::shared_ptr<RecordingScreen> make(const std::string& name) { return std::make_shared<RecordingScreen>(name, &log); }
  std::shared_ptr<NavigationController> showStack(std::shared_ptr<ViewController> root) {
    auto nav = std::make_shared<NavigationController>(std::move(root));
    window->setRootViewController(nav);
    screen.settle();
    log.clear();
    return nav;
  }
  std::vector<std::string> log;
};

TEST_F(NavigationTest, PushChangesTheStackAtOnceAndEndsTheLifeCycleWithTheTransition) {
  auto a = make("A");
  auto nav = showStack(a);
  auto b = make("B");

  // An animated push changes the stack and the new screen's navigationController at once. Before
  // settle, only the start of the life cycle is logged: the old screen's willDisappear, then the
  // new screen's load and willAppear.
  nav->pushViewController(b, true);
  EXPECT_EQ(nav->topViewController(), b);
  EXPECT_EQ(b->navigationController(), nav.get());
  EXPECT_EQ(log, (std::vector<std::string>{"A:willDisappear", "B:load", "B:willAppear"}));

  screen.settle();
  // Once settled, both did-events follow the two will-events, and the screen that leaves gets its
  // didDisappear before the arriving screen gets didAppear.
  EXPECT_EQ(log, (std::vector<std::string>{"A:willDisappear", "B:load", "B:willAppear", "A:didDisappear",
                                           "B:didAppear"}));
  EXPECT_TRUE(b->isVisible());
  EXPECT_FALSE(a->isVisible());

  // The back button pops, titled after the screen below.
  EXPECT_TRUE(screen.showsText("‹ A"));
  // Clearing the log here makes the next expectation hold only the pop. Its order mirrors the
  // push: both will-events, then both did-events.
  log.clear();
  // goBack acts through the bar's back button. When it is refused, lastFailure gives the reason in
  // the assertion message.
  ASSERT_TRUE(screen.goBack()) << screen.lastFailure();
  EXPECT_EQ(nav->topViewController(), a);
  EXPECT_EQ(log, (std::vector<std::string>{"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));
  // The popped screen no longer has a parent.
  EXPECT_EQ(b->parentViewController(), nullptr);
}

TEST_F(NavigationTest, PopsAndReplacementsAnswerWhatLeft) {
  auto a = make("A"), b = make("B"), c = make("C"), d = make("D");
  auto nav = showStack(a);
  // The stack becomes four screens with a at the bottom. settle lets the replacement finish before
  // the pops begin.
  nav->setViewControllers({a, b, c, d});
  screen.settle();

  // A pop returns the screen it removed. popToViewController returns every screen above the
  // target, bottom first: after d is gone the stack is {a, b, c}, and popping to a returns {b, c}.
  EXPECT_EQ(nav->popViewController(false), d);
  EXPECT_EQ(nav->popToViewController(a, false), (std::vector<ViewControllerRef>{b, c}));
  // With only the root left, a pop removes nothing and returns nullptr, and popToRoot returns an
  // empty vector.
  EXPECT_EQ(nav->popViewController(false), nullptr) << "the root stays";
  EXPECT_TRUE(nav->popToRootViewController(false).empty());

  // A screen already in the stack cannot be pushed again.
  nav->pushViewController(a, false);
  // The push of a is ignored, so the stack still holds the root alone.
  EXPECT_EQ(nav->viewControllers().size(), 1u);

  // A push and a pop in the same turn leave the stack consistent and every appearance ended.
  nav->pushViewController(b, true);
  nav->popViewController(true);
  screen.settle();
  EXPECT_EQ(nav->viewControllers(), (std::vector<ViewControllerRef>{a}));
  EXPECT_TRUE(a->isVisible());
  EXPECT_EQ(b->appearance(), ViewController::Appearance::disappeared);
}

TEST_F(NavigationTest, AScreenThatDoesNotExtendUnderTheBarStartsBelowIt) {
  auto a = make("A");
  // With no extended edges, the screen's view starts at y 64 while the bar is shown and at 0 once
  // the bar is hidden. The frame changes at once, with no settle.
  a->setEdgesForExtendedLayout(RectEdge::none);
  auto nav = showStack(a);
  EXPECT_EQ(a->view()->frame().y, 64);
  nav->setNavigationBarHidden(true);
  EXPECT_EQ(a->view()->frame().y, 0);

  auto b = make("B");
  nav->setNavigationBarHidden(false);
  nav->pushViewController(b, false);
  // b keeps the default extended edges, so its view starts at 0 even with the bar shown.
  EXPECT_EQ(b->view()->frame().y, 0) << "extends under the bar by default";
}

TEST_F(NavigationTest, TheBarShowsTheTopItemAndItsButtons) {
  auto a = make("A");
  auto nav = showStack(a);
  // closed counts how often the right button's action runs, so a single tap must leave it at 1.
  int closed = 0;
  auto b = make("B");
  b->navigationItem().setRightBarButtonItem(
      std::make_shared<BarButtonItem>("关闭", BarButtonItemStyle::plain, [&] { ++closed; }));
  nav->pushViewController(b, false);
  // The rendered bar lists the left side first. On a pushed screen the left side is the back
  // button, titled after the screen below.
  EXPECT_EQ(screen.renderScreen(), "== B ==\nbar: left [‹ A]; right [关闭]\n");
  ASSERT_TRUE(screen.tap("关闭"));
  EXPECT_EQ(closed, 1);

  // Left items replace the back button; a changed title shows at once.
  b->navigationItem().setLeftBarButtonItem(std::make_shared<BarButtonItem>("取消", BarButtonItemStyle::plain, [] {}));
  // The title line follows setTitle without any new push or settle.
  b->setTitle("选择");
  EXPECT_EQ(screen.renderScreen(), "== 选择 ==\nbar: left [取消]; right [关闭]\n");
  EXPECT_FALSE(nav->navigationBar().backButton());
}

}  // namespace
}  // namespace platform::test
