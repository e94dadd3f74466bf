// Storyboards: scenes by name, segues by identifier with their preparation, and the failures.
#include <gtest/gtest.h>

#include "platform/ui/navigation_controller.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/ui_log.h"
#include "tests/platform/ui/ui_test.h"

namespace platform::test {
namespace {

// The board is registered in SetUp and removed in TearDown, so each test starts from the same
// scenes and segues.
constexpr const char* kBoard = "TestWizard";

// Step records whether awakeFromNib ran and the identifier of each segue it prepares. An int
// sender is stored in lastSender, and any other sender leaves the previous value. lastSender is
// always handed to the destination under the key "amount": performSegue("toAmount", 1200) gives
// the destination amount 1200.
class Step : public ViewController {
 public:
  void awakeFromNib() override { awoken = true; }
  void prepareForSegue(StoryboardSegue& segue, const std::any& sender) override {
    prepared.push_back(segue.identifier);
    if (auto* amount = std::any_cast<int>(&sender)) lastSender = *amount;
    segue.destination->setValueForKey("amount", lastSender);
  }
  bool awoken = false;
  std::vector<std::string> prepared;
  int lastSender = 0;
};

// The setter bound to "amount" casts the value with std::any_cast<int>, which throws
// std::bad_any_cast for a non-int. Step always passes an int. amount stays -1 until the key is
// set.
class AmountStep : public Step {
 public:
  AmountStep() {
    defineKey("amount", [this](const std::any& v) { amount = std::any_cast<int>(v); });
  }
  int amount = -1;
};

// The wizard scene is a navigation controller with no screens. "choose" has three segues:
// "toAmount" of the default kind, "showAmount" that presents, and "toNowhere" whose destination
// scene is never registered.
class StoryboardTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    previousSink = setUIWarningSink([this](const std::string& w) { warnings.push_back(w); });
    Storyboard::registerScene(kBoard, "wizard", [] {
      auto nav = std::make_shared<NavigationController>();
      return nav;
    });
    Storyboard::registerScene(kBoard, "choose", [] { return std::make_shared<Step>(); });
    Storyboard::registerScene(kBoard, "amount", [] { return std::make_shared<AmountStep>(); });
    Storyboard::setInitialScene(kBoard, "wizard");
    Storyboard::registerSegue(kBoard, "choose", "toAmount", "amount");
    Storyboard::registerSegue(kBoard, "choose", "showAmount", "amount", SegueKind::present);
    Storyboard::registerSegue(kBoard, "choose", "toNowhere", "missing");
  }
  void TearDown() override {
    Storyboard::removeStoryboard(kBoard);
    setUIWarningSink(previousSink);
    UITest::TearDown();
  }
  std::vector<std::string> warnings;
  std::function<void(const std::string&)> previousSink;
};

TEST_F(StoryboardTest, ScenesAreMadeByNameAndKnowWhereTheyCameFrom) {
  // Instantiating a scene runs awakeFromNib and records the board and the scene identifier on the
  // result. An unknown scene or an unknown board gives null.
  auto step = std::dynamic_pointer_cast<Step>(Storyboard::instantiate(kBoard, "choose"));
  ASSERT_TRUE(step);
  EXPECT_TRUE(step->awoken);
  EXPECT_EQ(step->storyboardName(), kBoard);
  EXPECT_EQ(step->storyboardIdentifier(), "choose");
  EXPECT_TRUE(std::dynamic_pointer_cast<NavigationController>(Storyboard::instantiateInitial(kBoard)));
  EXPECT_FALSE(Storyboard::instantiate(kBoard, "nope"));
  EXPECT_FALSE(Storyboard::instantiate("NoSuchBoard", "choose"));
}

TEST_F(StoryboardTest, ASegueMakesTheDestinationLetsTheSourcePrepareItAndShowsIt) {
  // The static casts hold only because of the factories registered in SetUp.
  auto wizard = std::static_pointer_cast<NavigationController>(Storyboard::instantiateInitial(kBoard));
  auto step = std::static_pointer_cast<Step>(Storyboard::instantiate(kBoard, "choose"));
  wizard->setViewControllers({step});
  window->setRootViewController(wizard);

  // The default segue pushes onto the stack, and the destination is prepared by the time
  // performSegue returns, with no settle needed.
  ASSERT_TRUE(step->performSegue("toAmount", 1200));
  auto pushed = std::dynamic_pointer_cast<AmountStep>(wizard->topViewController());
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->amount, 1200);
  EXPECT_EQ(step->prepared, std::vector<std::string>{"toAmount"});

  // Settling first lets the push finish before the presenting segue runs.
  screen.settle();
  ASSERT_TRUE(step->performSegue("showAmount", 7));
  // Called from a screen inside the stack, the presenting segue presents through the stack, so the
  // wizard holds the presented screen.
  auto presented = std::dynamic_pointer_cast<AmountStep>(wizard->presentedViewController());
  ASSERT_TRUE(presented);
  EXPECT_EQ(presented->amount, 7);
}

TEST_F(StoryboardTest, AnUnknownSegueOrDestinationIsAFailureNotACrash) {
  auto step = Storyboard::instantiate(kBoard, "choose");
  window->setRootViewController(step);
  // Three failures: an identifier with no segue, a segue whose destination scene is missing, and a
  // screen not made from a board. Each answers false and adds one warning, and nothing is
  // presented.
  EXPECT_FALSE(step->performSegue("toSomewhere"));
  EXPECT_FALSE(step->performSegue("toNowhere"));
  auto plain = std::make_shared<ViewController>();
  EXPECT_FALSE(plain->performSegue("toAmount")) << "a screen made in code has no segues";
  EXPECT_EQ(warnings.size(), 3u);
  EXPECT_EQ(step->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace platform::test
