// The reader choice and the Bluetooth search inside a presented wizard: where each kind of
// reader leads, what choosing a reader does to the one used before, the tabs of the selector
// model, the one pick the search accepts, and what closing each screen leaves behind.
#include <gtest/gtest.h>

#include "app/swiper/steps/connecting/swipe_connecting_view_controller.h"
#include "app/swiper/steps/selector/swiper_selector_view_controller.h"
#include "app/swiper/steps/selector/vl_swipe_search_result_view_controller.h"
#include "app/swiper/swiper_selector_model.h"
#include "app/swiper/swiper_service.h"
#include "app/swiper/wizard/support/swipe_support.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/table_view.h"
#include "tests/app/swiper/steps/reader_steps_fixture.h"

namespace reader_steps_test {
namespace {

using SelectorTest = ReaderStepsTest;

TEST_F(SelectorTest, AnAudioReaderGoesToConnectingABluetoothReaderToTheSearch) {
  struct Case {
    const char* row;
    const char* scene;
  };
  // Both rows share one fixture, so each pass dismisses the wizard and destroys the service. The
  // next pass then starts with no reader in use and opens on the selector.
  for (const Case& c : {Case{kJack, SwipeConnectingViewController::kSceneId},
                        Case{kAir, VLSwipeSearchResultViewController::kSceneId}}) {
    SCOPED_TRACE(c.row);
    openWizard();
    ASSERT_TRUE(std::dynamic_pointer_cast<SwiperSelectorViewController>(top()));
    EXPECT_TRUE(screen.showsText(SwiperSelectorViewController::kListTitle)) << screen.renderScreen();
    ASSERT_TRUE(screen.tapRow(c.row)) << screen.lastFailure();
    settle();
    // The chosen step is pushed on top of the selector, which gives two controllers.
    ASSERT_EQ(wizard->viewControllers().size(), 2u);
    EXPECT_EQ(top()->storyboardIdentifier(), c.scene);
    ASSERT_TRUE(context->usingService());
    EXPECT_EQ(context->selectedDevice()->displayName(), c.row);
    // The next step works on the wizard's session.
    EXPECT_EQ(std::any_cast<std::shared_ptr<VLSwiperContext>>(top()->valueForKey("swiperContext")), context);
    // Only the Bluetooth pass has an air driver. For the jack row `air()` is null and the search
    // count is skipped.
    if (auto reader = air()) {
      EXPECT_EQ(reader->searches, 1);  // the search started
    }
    wizard->dismissWizardWithComplete({});
    settle();
    context->destroyService();
  }
}

TEST_F(SelectorTest, ChoosingAReaderDisconnectsTheOneUsedBefore) {
  useReader("jack");
  auto previous = jack();
  openWizard(step(SwiperSelectorViewController::kSceneId));
  // With jack in use, tapping the air row calls disconnect on the jack driver once before the
  // search opens.
  ASSERT_TRUE(screen.tapRow(kAir)) << screen.lastFailure();
  settle();
  EXPECT_EQ(previous->disconnects, 1);
  ASSERT_TRUE(air());
  // Nothing found yet: an empty list under the name of the reader searched for.
  auto search = std::dynamic_pointer_cast<VLSwipeSearchResultViewController>(top());
  ASSERT_TRUE(search);
  EXPECT_TRUE(screen.showsText(std::string("正在查找") + kAir)) << screen.renderScreen();
  EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(screen.showsText(VLSwipeSearchResultViewController::kTitle));
}

TEST_F(SelectorTest, TheTabsOfTheSelectorModelShowTheirReadersAndTips) {
  auto model = std::make_shared<SwiperSelectorModelImp>("swiperItem");
  // The config lists jack under Audio and air under BlueTooth, with BlueTooth as the default tab.
  // The wizard therefore opens on the Bluetooth tip and shows only the air row.
  model->initContentDataWithContext(
      context, platform::Value{{"defualt", "BlueTooth"}, {"Audio", {"jack"}}, {"BlueTooth", {"air"}}});
  context->setSwiperSelectorModel(model);
  // The supported devices come from the model, so the selector's rows follow its tabs.
  context->setSupportDevices(model->didSuportSwiper());
  openWizard();

  EXPECT_TRUE(screen.showsText("1.若需要连接蓝牙刷卡器，请先确保手机蓝牙通信处于打开状态。")) << screen.renderScreen();
  EXPECT_TRUE(screen.findRow(kAir));
  EXPECT_FALSE(screen.findRow(kJack));

  // Tapping the audio tab makes section 0 current and swaps both the tips and the rows.
  ASSERT_TRUE(screen.tap(SwiperSelectorViewController::kAudioTabId)) << screen.lastFailure();
  EXPECT_EQ(model->currentSection(), 0);
  EXPECT_TRUE(screen.showsText("1.请将手机音量调整至最大，以方便刷卡器的识别连接。")) << screen.renderScreen();
  EXPECT_TRUE(screen.showsText("2.连接其他刷卡器将断开现连接的刷卡器"));
  EXPECT_FALSE(screen.findRow(kAir));
  ASSERT_TRUE(screen.tapRow(kJack));
  settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<SwipeConnectingViewController>(top()));
}

TEST_F(SelectorTest, ClosingTheChoiceKeepsTheReaderCancellingTheSearchForgetsIt) {
  useReader("jack");
  auto kept = context->usingService();
  openWizard(step(SwiperSelectorViewController::kSceneId));
  // Closing the selector reports a cancel but keeps jack in use and does not disconnect it.
  ASSERT_TRUE(screen.tap(SwiperSelectorViewController::kCloseTitle)) << screen.lastFailure();
  EXPECT_EQ(owner->cancels, 1);
  EXPECT_EQ(context->usingService(), kept);
  EXPECT_EQ(jack()->disconnects, 0);
  wizard->dismissWizardWithComplete({});
  settle();

  // The service is destroyed so the next wizard opens on the search for an unconnected air reader.
  // Cancelling that search then drops the service and the selected device and disconnects the air
  // driver.
  context->destroyService();
  useReader("air");
  auto searched = air();
  openWizard();  // an unconnected Bluetooth reader opens on the search
  ASSERT_TRUE(std::dynamic_pointer_cast<VLSwipeSearchResultViewController>(top()));
  ASSERT_TRUE(screen.tap(VLSwipeSearchResultViewController::kCancelTitle)) << screen.lastFailure();
  EXPECT_EQ(owner->cancels, 2);
  EXPECT_FALSE(context->usingService());
  EXPECT_FALSE(context->selectedDevice());
  EXPECT_EQ(searched->disconnects, 1);
}

TEST_F(SelectorTest, OnlyTheFirstPickOfTheSearchConnectsAndIsAnnounced) {
  useReader("air");
  std::vector<std::string> announced;
  // The token identifies this observer for `removeObserver` at the end of the test.
  auto token = std::make_shared<int>(0);
  platform::NotificationCenter::defaultCenter().addObserver(
      token, SwipeSupport::kNtfBLTDeviceDidSelect, [&](const platform::Notification& note) {
        auto* name = std::any_cast<std::string>(&note.object);
        announced.push_back(name ? *name : "<none>");
      });
  openWizard();
  auto search = std::dynamic_pointer_cast<VLSwipeSearchResultViewController>(top());
  ASSERT_TRUE(search);
  auto reader = air();
  // The rows show the driver's names, not the descriptions it lists.
  reader->simulateFound({"AIR-0001", "AIR-0002"}, {platform::Value("desc-1"), platform::Value("desc-2")});
  settle();
  EXPECT_TRUE(screen.findRow("AIR-0001")) << screen.renderScreen();
  EXPECT_FALSE(screen.findRow("desc-1"));

  ASSERT_TRUE(screen.tapRow("AIR-0002")) << screen.lastFailure();
  settle();
  auto connecting = std::dynamic_pointer_cast<SwipeConnectingViewController>(top());
  ASSERT_TRUE(connecting);
  ASSERT_EQ(reader->picks.size(), 1u);
  EXPECT_EQ(reader->picks[0].index, 1);
  auto* desc = std::any_cast<platform::Value>(&reader->picks[0].desc);
  ASSERT_TRUE(desc);
  EXPECT_EQ(*desc, "desc-2");
  EXPECT_EQ(announced, std::vector<std::string>{"AIR-0002"});
  // After the pick, a further tap on row 0 leaves the stack, the picks and the announcements
  // unchanged.
  EXPECT_TRUE(search->didSelected());

  // A second tap in the list (still beneath the connecting step) does nothing.
  EXPECT_TRUE(search->tableView()->tapRow({0, 0}));
  settle();
  EXPECT_EQ(wizard->viewControllers().size(), 2u);
  EXPECT_EQ(top(), connecting);
  EXPECT_EQ(reader->picks.size(), 1u);
  EXPECT_EQ(announced.size(), 1u);

  // The chosen device connects: the owner hears its serial and the swipe prompt follows.
  reader->simulateConnected("AIR0000000000002");
  settle();
  // The owner hears the serial the driver reports when it connects, once.
  EXPECT_EQ(owner->csns, std::vector<std::string>{"AIR0000000000002"});
  auto prompt = std::dynamic_pointer_cast<SwipePromptStandIn>(top());
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->context, context);
  // Removed by the same token's address that keyed the observer when it was added.
  platform::NotificationCenter::defaultCenter().removeObserver(token.get());
}

}  // namespace
}  // namespace reader_steps_test
