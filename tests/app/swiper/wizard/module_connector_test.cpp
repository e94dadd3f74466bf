// The module that connects a reader without reading a card: the merchant picks the simulated
// reader in the wizard, it connects, the wizard closes with "刷卡器连接成功" and the reader is
// remembered as the last one; a reader already connected is dropped only once the merchant
// agrees.
#include <gtest/gtest.h>

#include "app/core/app/application_data.h"
#include "app/core/modules/dynamic_module_connector.h"
#include "app/core/modules/module_connector_classes.h"
#include "app/swiper/status/pos_device_model.h"
#include "app/swiper/steps/selector/swiper_selector_view_controller.h"
#include "app/swiper/wizard/swiper_module_connector.h"
#include "tests/app/swiper/wizard/scripted_bluetooth_reader.h"
#include "tests/app/swiper/wizard/wizard_fixture.h"

namespace velmora::test {
namespace {

// Counts the simulated reader's card questions: a reading would ask one.
class CardQuestions : public VLSwiperContextDelegate {
 public:
  void choiseCardForMockSwiper(const platform::Value&, const std::shared_ptr<VLBaseSwiper>&) override { ++asked; }
  int asked = 0;
};

class ModuleConnectorTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    if (HasFatalFailure()) return;
    context()->addDelegate(cards);
  }

  // The module starts on the screen, made by class name as the module registry makes it.
  std::shared_ptr<SwiperModuleConnector> startModule() {
    auto connector = std::dynamic_pointer_cast<SwiperModuleConnector>(
        ModuleConnectorClasses::create("SwiperModuleConnector", platform::Value::object()));
    EXPECT_TRUE(connector);
    if (!connector) return nullptr;
    EXPECT_TRUE(connector->activityWithCurrentContainerController(stage));
    screen.settle();
    return connector;
  }
  std::optional<std::string> remembered(const char* key) const { return appData()->userDefaultsObjForKey(key); }
  bool wizardShown() const { return std::dynamic_pointer_cast<SwipeWizardsController>(stage->presentedViewController()) != nullptr; }

  std::shared_ptr<CardQuestions> cards = std::make_shared<CardQuestions>();
};

TEST_F(ModuleConnectorTest, TheChosenReaderConnectsIsRememberedAndConfirmedWithoutReadingACard) {
  startModule();
  ASSERT_TRUE(waitForScene(SwiperSelectorViewController::kSceneId)) << "no reader connected: the choice opens at once\n"
                                                                    << screen.renderScreen();
  ASSERT_TRUE(screen.tapRow("模拟刷卡器")) << screen.lastFailure();

  ASSERT_TRUE(waitForText("刷卡器连接成功")) << screen.renderScreen();
  EXPECT_FALSE(wizardShown()) << screen.renderScreen();
  ASSERT_TRUE(reader());
  EXPECT_EQ(reader()->csn(), kSerial);
  EXPECT_EQ(remembered(kLastSwiperIdKey), "FakeSwiper");
  EXPECT_EQ(remembered(kLastSwiperCsnKey), kSerial);
  EXPECT_EQ(remembered(kLastSwiperTypeKey), "2");
  EXPECT_FALSE(remembered(kLastSwiperDeviceNameKey));

  ASSERT_TRUE(screen.answerAlert("确定")) << screen.lastFailure();
  screen.settle();
  EXPECT_FALSE(SwiperModuleConnector::runningConnector()) << "the flow has ended";
  EXPECT_EQ(cards->asked, 0) << "no card is read";
  ASSERT_TRUE(reader());
  EXPECT_EQ(reader()->csn(), kSerial) << "the reader stays connected after the module";
}

TEST_F(ModuleConnectorTest, AConnectedReaderIsDroppedOnlyWhenTheMerchantAgrees) {
  ScriptedBluetoothReader bluetooth(context());  // a second reader model: the question is asked
  auto connected = reader();
  ASSERT_TRUE(connected);
  context()->usingService()->connectSwiper();
  ASSERT_TRUE(pumpUntil([&] { return connected->csn() == kSerial; })) << screen.renderScreen();

  startModule();
  ASSERT_TRUE(waitForText("您当前已经连接到模拟刷卡器刷卡器，要断开连接吗？")) << screen.renderScreen();
  EXPECT_FALSE(wizardShown());
  EXPECT_EQ(reader(), connected) << "nothing is dropped before the answer";

  ASSERT_TRUE(screen.answerAlert("断开并重连")) << screen.lastFailure();
  ASSERT_TRUE(waitForScene(SwiperSelectorViewController::kSceneId)) << screen.renderScreen();
  EXPECT_FALSE(context()->usingService());
  EXPECT_TRUE(connected->csn().empty()) << "the old reader is disconnected";

  // Closing the choice ends the flow with nothing more to answer.
  ASSERT_TRUE(screen.tap(SwiperSelectorViewController::kCloseTitle)) << screen.lastFailure();
  screen.settle();
  EXPECT_FALSE(wizardShown());
  EXPECT_FALSE(screen.alert()) << screen.renderScreen();
  EXPECT_FALSE(SwiperModuleConnector::runningConnector());
}

}  // namespace
}  // namespace velmora::test
