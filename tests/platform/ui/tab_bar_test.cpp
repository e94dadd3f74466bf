// Tab bars: the first tab by default, a selection that may be none, a delegate that may refuse.
#include <gtest/gtest.h>

#include "platform/ui/tab_bar.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/tab_bar_item.h"
#include "tests/platform/ui/ui_test.h"

namespace platform::test {
namespace {

// The gate lets "首页" through at any time and any other tab only once loggedIn is set. It records
// the title of every screen it is asked about, and of every screen that gets selected.
class LoginGate : public TabBarControllerDelegate {
 public:
  bool shouldSelectViewController(TabBarController&, ViewController& c) override {
    asked.push_back(c.title());
    return loggedIn || c.title() == "首页";
  }
  void didSelectViewController(TabBarController&, ViewController& c) override { selected.push_back(c.title()); }
  bool loggedIn = false;
  std::vector<std::string> asked;
  std::vector<std::string> selected;
};

TEST_F(UITest, TabsSelectTheFirstByDefaultAndAskTheDelegateForAPersonsTap) {
  std::vector<std::string> log;
  auto home = std::make_shared<RecordingScreen>("首页", &log);
  auto mine = std::make_shared<RecordingScreen>("我的", &log);
  auto tabs = std::make_shared<TabBarController>();
  auto gate = std::make_shared<LoginGate>();
  tabs->setDelegate(gate);
  tabs->setViewControllers({home, mine});
  window->setRootViewController(tabs);
  // Setting the tabs selects index 0 without asking the gate, since asked later holds only the two
  // taps.
  EXPECT_EQ(tabs->selectedIndex(), 0u);
  EXPECT_TRUE(home->isVisible());
  EXPECT_EQ(screen.renderScreen(), "tabs: *首页* | 我的\n");

  log.clear();
  // The tab bar takes the tap even when the gate refuses, so tap answers true while the selection
  // stays on home.
  EXPECT_TRUE(screen.tap("我的")) << "the tab takes the tap ...";
  EXPECT_EQ(tabs->selectedViewController(), home) << "... but the gate says no";
  gate->loggedIn = true;
  ASSERT_TRUE(screen.tap("我的"));
  EXPECT_EQ(tabs->selectedViewController(), mine);
  // The gate was asked for each tap but told of one selection, the one it allowed.
  EXPECT_EQ(gate->asked, (std::vector<std::string>{"我的", "我的"}));
  EXPECT_EQ(gate->selected, std::vector<std::string>{"我的"});
  EXPECT_EQ(log, (std::vector<std::string>{"首页:willDisappear", "我的:load", "我的:willAppear", "首页:didDisappear",
                                           "我的:didAppear"}));
  // The selected screen's view is expected to be 568 minus TabBar::kHeight tall.
  EXPECT_EQ(mine->view()->frame().height, 568 - TabBar::kHeight);

  // No selection at all: nothing shows above the bar.
  tabs->setSelectedIndex(std::nullopt);
  EXPECT_EQ(tabs->selectedViewController(), nullptr);
  EXPECT_FALSE(mine->isVisible());
  EXPECT_EQ(screen.renderScreen(), "tabs: 首页 | 我的\n");
}

}  // namespace
}  // namespace platform::test
