// Module connectors: made by class name from the defines, and opening a module from a tab bar,
// a navigation stack or a plain screen, with the define's properties set on the first screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/modules/dynamic_module_connector.h"
#include "app/core/modules/module_connector_classes.h"
#include "app/core/util/log_manager.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/property_list.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar_controller.h"
#include "tests/platform/ui/ui_test.h"

namespace {

using platform::Value;
// The storyboard name is used by every define below. It is registered in SetUp and removed in
// TearDown.
constexpr const char* kBoard = "ModuleTestStory";

// A connector of a feature subsystem: registered by name, built from its define.
class GateModuleConnector : public DynamicModuleConnector {
 public:
  explicit GateModuleConnector(const Value& define) : DynamicModuleConnector(define) {}
};
// Registration makes the class name "GateModuleConnector" usable as a define's "connector" value.
VL_REGISTER_MODULE_CONNECTOR(GateModuleConnector);

// A module's first screen with one property, "title", settable by key.
class TitledScreen : public platform::ViewController {
 public:
  // The "title" setter expects a platform::Value that holds a string.
  TitledScreen() {
    defineKey("title", [this](const std::any& v) { setTitle(std::any_cast<Value>(v).get<std::string>()); });
  }
};

class ModuleConnectorTest : public platform::test::UITest {
 protected:
  // The main bundle is pointed at a fresh sandbox directory, and the registry is reset so the
  // defines are read anew. Only the scene "records" is registered, so defines naming
  // "collectMoney" or "missing" find no scene. The defines written include one valid entry for
  // each path and one entry for each kind of rejection.
  void SetUp() override {
    UITest::SetUp();
    previousRoot_ = platform::Bundle::main().resourceRoot();
    bundleRoot_ = sandboxRoot() / "bundle";
    std::filesystem::create_directories(bundleRoot_);
    platform::Bundle::main().setResourceRoot(bundleRoot_);
    DynamicModuleConnector::resetModuleRegistry();
    platform::Storyboard::registerScene(kBoard, "records", [] { return std::make_shared<TitledScreen>(); });
    writeDefines({
        {"records", {{"connector", "DynamicModuleConnector"}, {"XibName", kBoard}, {"ctrlXibId", "records"},
                     {"moduleIdxCtrlParam", {{"title", "收款流水"}}}}},
        {"collectMoney", {{"connector", "DynamicModuleConnector"}, {"XibName", kBoard}, {"ctrlXibId", "collectMoney"}}},
        {"gate", {{"connector", "GateModuleConnector"}, {"XibName", kBoard}, {"ctrlXibId", "records"}}},
        {"noConnector", {{"XibName", kBoard}, {"ctrlXibId", "records"}}},
        {"emptyConnector", {{"connector", ""}}},
        {"laterSubsystem", {{"connector", "NotYetBuiltModuleConnector"}}},
        {"notADict", "DynamicModuleConnector"},
        {"noScene", {{"connector", "DynamicModuleConnector"}, {"XibName", kBoard}, {"ctrlXibId", "missing"}}},
        {"badParam", {{"connector", "DynamicModuleConnector"}, {"XibName", kBoard}, {"ctrlXibId", "records"},
                      {"moduleIdxCtrlParam", {{"title", "帮助"}, {"webviewUrl", "help.html"}}}}},
    });
  }
  // Undoes SetUp in reverse order and restores the bundle's earlier resource root for later tests.
  void TearDown() override {
    platform::Storyboard::removeStoryboard(kBoard);
    DynamicModuleConnector::resetModuleRegistry();
    platform::Bundle::main().setResourceRoot(previousRoot_);
    UITest::TearDown();
  }

  // Writes the defines to dynamicmodules.plist in the sandboxed bundle, where lookups read them.
  void writeDefines(const Value& defines) {
    ASSERT_TRUE(platform::writePropertyListFile(bundleRoot_ / "dynamicmodules.plist", defines));
  }

  // The root tab bar of the app: four tabs inside one navigation stack.
  struct Shell {
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<platform::TabBarController> tabs;
  };
  // Builds four tabs whose restoration identifiers match their titles; "collectMoney" is at index
  // 2. With inNavigation false the tab bar is the window root and has no navigation stack.
  Shell makeShell(bool inNavigation = true) {
    Shell shell;
    shell.tabs = std::make_shared<platform::TabBarController>();
    std::vector<platform::ViewControllerRef> children;
    for (const char* id : {"home", "receipts", "collectMoney", "mine"}) {
      auto child = std::make_shared<platform::ViewController>();
      child->setTitle(id);
      child->setRestorationIdentifier(id);
      children.push_back(child);
    }
    shell.tabs->setViewControllers(children);
    if (inNavigation) {
      shell.navigation = std::make_shared<platform::NavigationController>(shell.tabs);
      window->setRootViewController(shell.navigation);
    } else {
      window->setRootViewController(shell.tabs);
    }
    screen.settle();
    return shell;
  }

  std::filesystem::path bundleRoot_;

 private:
  std::filesystem::path previousRoot_;
};

TEST_F(ModuleConnectorTest, ConnectorsAreMadeByTheClassTheDefineNames) {
  // The connector takes its scene, board and first-screen properties from the "records" define.
  auto base = DynamicModuleConnector::moduleWithId("records");
  ASSERT_TRUE(base);
  EXPECT_EQ(base->xibName(), kBoard);
  EXPECT_EQ(base->ctrlId(), "records");
  EXPECT_EQ(base->moduleIdxCtrlParam(), (Value{{"title", "收款流水"}}));
  // A config dictionary names its module by "itemId". Other keys are ignored, and the result is
  // built as the class the define names.
  EXPECT_TRUE(std::dynamic_pointer_cast<GateModuleConnector>(
      DynamicModuleConnector::moduleConnectorWithConfig({{"itemId", "gate"}, {"title", "ignored"}})));

  // Each of these gives no connector: an unknown id, a define without a connector, an empty
  // connector name, an unregistered class, a define that is not a dictionary, and an empty id.
  for (const char* none : {"unknown", "noConnector", "emptyConnector", "laterSubsystem", "notADict", ""}) {
    EXPECT_FALSE(DynamicModuleConnector::moduleWithId(none)) << none;
  }
  // A config must be a dictionary with a string itemId. Null, a plain string, a numeric itemId and
  // an array are each refused.
  for (const Value& entry : {Value(), Value("records"), Value{{"itemId", 7}}, Value::array()}) {
    EXPECT_FALSE(DynamicModuleConnector::moduleConnectorWithConfig(entry)) << entry.dump();
  }
}

// After the defines are removed and the registry reset, nothing is found. Writing them again
// without a reset makes the next lookup find them, so a missing file is read again later.
TEST_F(ModuleConnectorTest, MissingDefinesGiveNoConnectorAndAreReadAgainLater) {
  std::filesystem::remove(bundleRoot_ / "dynamicmodules.plist");
  DynamicModuleConnector::resetModuleRegistry();
  EXPECT_FALSE(DynamicModuleConnector::moduleWithId("records"));
  writeDefines({{"records", {{"connector", "DynamicModuleConnector"}}}});
  EXPECT_TRUE(DynamicModuleConnector::moduleWithId("records"));
}

// The define's scene "collectMoney" matches the restoration identifier of tab 2, so that tab is
// selected. No scene is created and nothing is pushed.
TEST_F(ModuleConnectorTest, TabBarSelectsTheTabWhoseRestorationIdentifierIsTheModulesScene) {
  auto shell = makeShell();
  auto connector = DynamicModuleConnector::moduleWithId("collectMoney");
  ASSERT_TRUE(connector);
  EXPECT_TRUE(connector->activityWithCurrentContainerController(shell.tabs));
  screen.settle();
  EXPECT_EQ(shell.tabs->selectedIndex(), 2u);
  EXPECT_EQ(shell.navigation->viewControllers().size(), 1u) << "nothing is pushed";
}

// With no tab for "records", the first screen is pushed on the navigation stack holding the tab
// bar, titled from moduleIdxCtrlParam. A tab bar outside any stack opens nothing.
TEST_F(ModuleConnectorTest, TabBarWithoutSuchTabPushesOnItsNavigationStackOrOpensNothing) {
  auto shell = makeShell();
  auto connector = DynamicModuleConnector::moduleWithId("records");
  EXPECT_TRUE(connector->activityWithCurrentContainerController(shell.tabs));
  screen.settle();
  ASSERT_EQ(shell.navigation->viewControllers().size(), 2u);
  EXPECT_EQ(shell.navigation->topViewController()->title(), "收款流水");
  EXPECT_EQ(shell.tabs->selectedIndex(), 0u);

  auto bare = makeShell(false);
  EXPECT_FALSE(connector->activityWithCurrentContainerController(bare.tabs));
}

// Opening from the stack itself and from a screen inside it both push, giving 3 screens. A loose
// screen, null, or a define naming an absent scene opens nothing and leaves the count unchanged.
TEST_F(ModuleConnectorTest, NavigationStackOrAnyScreenInOneGetsTheFirstScreenPushed) {
  auto root = std::make_shared<platform::ViewController>();
  auto navigation = std::make_shared<platform::NavigationController>(root);
  window->setRootViewController(navigation);
  screen.settle();
  auto connector = DynamicModuleConnector::moduleWithId("records");

  EXPECT_TRUE(connector->activityWithCurrentContainerController(navigation));
  screen.settle();
  EXPECT_TRUE(connector->activityWithCurrentContainerController(root));
  screen.settle();
  EXPECT_EQ(navigation->viewControllers().size(), 3u);

  auto loose = std::make_shared<platform::ViewController>();
  EXPECT_FALSE(connector->activityWithCurrentContainerController(loose)) << "a screen outside any stack";
  EXPECT_FALSE(connector->activityWithCurrentContainerController(nullptr));

  // A define naming a scene the storyboard lacks opens nothing instead of pushing an empty screen.
  EXPECT_FALSE(DynamicModuleConnector::moduleWithId("noScene")->activityWithCurrentContainerController(navigation));
  EXPECT_EQ(navigation->viewControllers().size(), 3u);
}

// TitledScreen defines only "title". The unknown "webviewUrl" yields exactly one warning naming
// it, and the title is still set.
TEST_F(ModuleConnectorTest, APropertyTheScreenLacksIsLoggedOnceAndTheScreenStillOpens) {
  LogCapture log;
  auto screenMade = DynamicModuleConnector::moduleWithId("badParam")->createModuleIndexViewController();
  ASSERT_TRUE(screenMade);
  EXPECT_EQ(screenMade->title(), "帮助");
  int warnings = 0;
  for (const auto& entry : log.entries()) {
    if (entry.find("[warring] destination module can not define property:") != std::string::npos) {
      ++warnings;
      EXPECT_NE(entry.find("property:webviewUrl"), std::string::npos) << entry;
    }
  }
  EXPECT_EQ(warnings, 1);

  // A value the property cannot take is refused the same way, not thrown.
  auto connector = std::make_shared<DynamicModuleConnector>();
  connector->setXibName(kBoard);
  connector->setCtrlId("records");
  // A number where the title setter expects a string is logged under property:title, and the
  // screen is still created.
  connector->setModuleIdxCtrlParam({{"title", 12}});
  LogCapture typeLog;
  ASSERT_TRUE(connector->createModuleIndexViewController());
  EXPECT_TRUE(typeLog.contains("property:title"));
}

}  // namespace
