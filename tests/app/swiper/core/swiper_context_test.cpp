/*
 * Checks VLSwiperContext: it builds the device list from a property-list config, keeps a weak list
 * of delegates and prunes it, keeps the two application lists exclusive, maps result messages from
 * a resource file, and switches the in-use service between readers. It also checks
 * SwiperSelectorModelImp's tabbed lists. The fixture registers the scripted driver and points the
 * main bundle at the sandbox folder before each test. As a result, configure() and the message
 * lookup read only the files a test writes with writeResource. The config channel is set to
 * "EDITION", so each config file keeps its per-edition section under that key.
 */
#include <gtest/gtest.h>

#include "app/swiper/base_swiper.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_registry.h"
#include "app/swiper/swiper_selector_model.h"
#include "app/swiper/swiper_service.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/property_list.h"
#include "app/core/util/log_manager.h"
#include "tests/app/swiper/core/scripted_swiper.h"

namespace {

using swiper_test::RecordingDelegate;
using swiper_test::scriptedDefinition;

// Points the bundle at a folder of the test's own and restores the app's bundle afterwards.
class SwiperContextTest : public velmora::test::SandboxTest {
 protected:
  // Order matters here. The bundle root is saved before it is redirected so that TearDown can put
  // it back. The scripted driver is registered first so that devices whose definition names
  // ScriptedSwiper can build a driver.
  void SetUp() override {
    SandboxTest::SetUp();
    swiper_test::registerScriptedSwiper();
    savedRoot_ = platform::Bundle::main().resourceRoot();
    platform::Bundle::main().setResourceRoot(sandboxRoot());
    // configure() then reads SwiperConfig.plist, which writeResource places in the sandbox root.
    VLSwiperContext::setDefaultConfigFileName("SwiperConfig", "plist");
    // The edition section is read from the key "EDITION". TearDown clears this so later tests
    // start with no channel.
    VLSwiperContext::setDefaultConfigChannelId("EDITION");
  }
  void TearDown() override {
    platform::Bundle::main().setResourceRoot(savedRoot_);
    // The channel id is a static setting, so it must be reset by hand or it leaks into the next
    // test.
    VLSwiperContext::setDefaultConfigChannelId("");
    SandboxTest::TearDown();
  }
  void writeResource(const std::string& name, const platform::Value& value) {
    // An ASSERT inside a void helper returns only from the helper. The failure is still recorded,
    // but the calling test keeps running.
    ASSERT_TRUE(platform::writePropertyListFile(sandboxRoot() / (name + ".plist"), value));
  }
  // Flattens devices to their ids so whole lists compare as plain strings. A null entry shows as
  // "(null)" instead of being dereferenced.
  static std::vector<std::string> ids(const std::vector<std::shared_ptr<VLSwiperDevice>>& devices) {
    std::vector<std::string> out;
    for (const auto& d : devices) out.push_back(d ? d->deviceId() : "(null)");
    return out;
  }

  std::filesystem::path savedRoot_;
  LogCapture quiet_;  // keeps the reader log out of the test output
};

// Holds the device definitions keyed by id. "a" and "c" come from scriptedDefinition with
// capabilities 25 and 26, the values the service tests call kAudio and kBluetooth. "b" is written
// out by hand with no deviceId, so its list key becomes its id.
platform::Value threeDevices() {
  return platform::Value{{"a", scriptedDefinition("a", 25)},
                         {"b", {{"description", "B reader"}, {"icon", "b.png"}, {"swiper", "ScriptedSwiper"}}},
                         {"c", scriptedDefinition("c", 26)}};
}

// With a selector model, the edition's "defualt" entry picks the starting tab. BlueTooth is tab 1,
// and section 0 of that tab lists its two devices, b and c.
TEST_F(SwiperContextTest, ConfigurationWithSelectorModelListsAudioFirst) {
  writeResource("SwiperConfig",
                {{"devices", threeDevices()},
                 {"EDITION", {{"defualt", "BlueTooth"}, {"Audio", {"a"}}, {"BlueTooth", {"b", "c"}}}}});
  auto context = VLSwiperContext::create();
  auto model = std::make_shared<SwiperSelectorModelImp>("swiperItem");
  VLSwiperContext::configure(context, model);
  // The supported list puts the Audio list before the BlueTooth list. This gives a, b, c even
  // though BlueTooth is the default tab.
  EXPECT_EQ(ids(context->supportDevices()), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(context->swiperSelectorModel(), model);
  EXPECT_EQ(model->currentSection(), 1);
  EXPECT_EQ(model->numberOfRowsInSection(0), 2);
  // config() is the devices dictionary, so each device id is one of its keys.
  EXPECT_TRUE(context->config().contains("b"));
}

// Without a model, the edition's "devices" array gives the order exactly as written. An id with no
// definition ("missing") still yields a device object.
TEST_F(SwiperContextTest, ConfigurationWithoutModelUsesTheDevicesList) {
  writeResource("SwiperConfig", {{"devices", threeDevices()}, {"EDITION", {{"devices", {"c", "a", "missing"}}}}});
  auto context = VLSwiperContext::create();
  VLSwiperContext::configure(context, nullptr);
  ASSERT_EQ(ids(context->supportDevices()), (std::vector<std::string>{"c", "a", "missing"}));
  auto missing = context->supportDevices()[2];
  // The undefined device has an empty name and no driver class.
  EXPECT_EQ(missing->displayName(), "");
  EXPECT_EQ(missing->driver(), "");
  // No driver class means no service can be made, and the failed attempt leaves nothing selected.
  EXPECT_EQ(context->useServiceByConfigration(missing), nullptr);
  EXPECT_EQ(context->selectedDevice(), nullptr);
}

// At first no file has been written, so the config is absent. Then a file without an EDITION key
// is written. Both cases leave the list empty, with or without a model.
TEST_F(SwiperContextTest, MissingFileOrEditionGivesNoDevices) {
  auto context = VLSwiperContext::create();
  VLSwiperContext::configure(context, nullptr);
  EXPECT_TRUE(context->supportDevices().empty());
  writeResource("SwiperConfig", {{"devices", threeDevices()}});
  VLSwiperContext::configure(context, std::make_shared<SwiperSelectorModelImp>("swiperItem"));
  EXPECT_TRUE(context->supportDevices().empty());
}

// When a definition has no deviceId, the list key passed to the constructor fills it in. The key
// is also written back into originDefineDic.
TEST_F(SwiperContextTest, DefinitionWithoutDeviceIdTakesItsListId) {
  VLSwiperDevice device(threeDevices()["b"], "b");
  EXPECT_EQ(device.deviceId(), "b");
  EXPECT_EQ(device.displayName(), "B reader");
  EXPECT_EQ(device.icon(), "b.png");
  EXPECT_EQ(device.originDefineDic()["deviceId"], "b");
  EXPECT_EQ(device.swiperDefineForKey("icon"), "b.png");
  // An unknown key comes back as a null value rather than an empty string.
  EXPECT_TRUE(device.swiperDefineForKey("nothing").is_null());
  // The driver takes the device id as its name and the definition's "swiper" entry as its class
  // name.
  auto driver = device.instanceSwiperDriver();
  ASSERT_TRUE(driver);
  EXPECT_EQ(driver->name(), "b");
  EXPECT_EQ(driver->className(), "ScriptedSwiper");
}

// Delegates are held weakly. Adding the same one twice, or adding null, changes nothing, and
// enumeration follows insertion order.
TEST_F(SwiperContextTest, DelegatesAreWeakUniqueAndPrunedOneAtATime) {
  auto context = VLSwiperContext::create();
  auto first = std::make_shared<RecordingDelegate>();
  auto second = std::make_shared<RecordingDelegate>();
  auto third = std::make_shared<RecordingDelegate>();
  context->addDelegate(first);
  context->addDelegate(first);
  context->addDelegate(second);
  context->addDelegate(third);
  context->addDelegate(nullptr);
  EXPECT_TRUE(context->containDelegate(second));

  std::vector<RecordingDelegate*> order;
  // The cast back to RecordingDelegate holds because only RecordingDelegate objects were added.
  // Comparing addresses checks both identity and order.
  context->enumerateDelgateUsingBlock([&](VLSwiperContextDelegate& d) { order.push_back(static_cast<RecordingDelegate*>(&d)); });
  EXPECT_EQ(order, (std::vector<RecordingDelegate*>{first.get(), second.get(), third.get()}));

  // Removing third leaves first and second in the list.
  context->removeDelegate(third);
  EXPECT_FALSE(context->containDelegate(third));
  auto gone1 = std::make_shared<RecordingDelegate>();
  auto gone2 = std::make_shared<RecordingDelegate>();
  context->addDelegate(gone1);
  context->addDelegate(gone2);
  // Dropping the only strong references leaves two expired entries in the list.
  gone1.reset();
  gone2.reset();

  int calls = 0;
  context->enumerateDelgateUsingBlock([&](VLSwiperContextDelegate&) { ++calls; });
  // Only first and second are still alive, so the block runs twice even though four entries were
  // stored.
  EXPECT_EQ(calls, 2);
  // One empty entry went; the other is still there until the next enumeration.
  auto again = std::make_shared<RecordingDelegate>();
  // again is appended after the expired entry that remains. The next pass prunes that entry and
  // visits again last.
  context->addDelegate(again);
  order.clear();
  context->enumerateDelgateUsingBlock([&](VLSwiperContextDelegate& d) { order.push_back(static_cast<RecordingDelegate*>(&d)); });
  EXPECT_EQ(order, (std::vector<RecordingDelegate*>{first.get(), second.get(), again.get()}));
}

// A delegate removing another during the enumeration does not cut the pass short. Both delegates
// are still called once each, and first is gone afterwards.
TEST_F(SwiperContextTest, DelegateMayRemoveItselfDuringAnEnumeration) {
  auto context = VLSwiperContext::create();
  auto first = std::make_shared<RecordingDelegate>();
  auto second = std::make_shared<RecordingDelegate>();
  context->addDelegate(first);
  context->addDelegate(second);
  int calls = 0;
  context->enumerateDelgateUsingBlock([&](VLSwiperContextDelegate&) {
    ++calls;
    context->removeDelegate(first);
  });
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(context->containDelegate(first));
}

// Setting one list clears the other. Black DEBIT empties white CREDIT, and setting white CREDIT
// again empties the black list.
TEST_F(SwiperContextTest, ApplicationListsExcludeEachOther) {
  auto context = VLSwiperContext::create();
  context->setMultiAppWhiteNameList({"CREDIT"});
  context->setMultiAppBlackNameList({"DEBIT"});
  EXPECT_TRUE(context->multiAppWhiteNameList().empty());
  EXPECT_EQ(context->multiAppBlackNameList(), (std::set<std::string>{"DEBIT"}));
  context->setMultiAppWhiteNameList({"CREDIT"});
  EXPECT_TRUE(context->multiAppBlackNameList().empty());
}

// A result's message is replaced by the value of the first key in swipermessage.plist that the
// message contains, with case ignored. For example, "Read TimeOut" matches both "timeout" and
// "read", and "timeout" comes first. A key whose value is not text is skipped. Results with codes
// 7, 12, 6 and 14 keep their text even when it matches.
TEST_F(SwiperContextTest, MessageMapping) {
  writeResource("swipermessage", {{"timeout", "读卡超时，请重试"}, {"busy", 42}, {"read", "读卡失败"}});
  auto context = VLSwiperContext::create();
  struct Case {
    VLSwiperResultRef result;
    std::string expected;
  };
  const Case cases[] = {
      {VLSwiperResult::failResultWithMsg("Read TimeOut"), "读卡超时，请重试"},  // first key in file order wins
      {VLSwiperResult::failResultWithMsg("device busy"), "device busy"},        // value is not a text
      {VLSwiperResult::failResultWithMsg("no answer"), "no answer"},
      {std::make_shared<VLSwiperResult>(7, "Read TimeOut", std::any()), "Read TimeOut"},
      {std::make_shared<VLSwiperResult>(12, "read timeout", std::any()), "read timeout"},
      {std::make_shared<VLSwiperResult>(6, "read timeout", std::any()), "read timeout"},
      {std::make_shared<VLSwiperResult>(14, "read timeout", std::any()), "read timeout"},
      {VLSwiperResult::failResultWithCode(4), "刷卡设备操作超时"},
  };
  for (const auto& c : cases) {
    // The mapping changes the result in place, and message() is read back from the same object.
    context->swiperResultMsgMatch(c.result);
    EXPECT_EQ(c.result->message(), c.expected);
  }
}

// When there is no swipermessage.plist, the mapping is empty and every message passes through
// unchanged.
TEST_F(SwiperContextTest, MissingMappingChangesNothing) {
  auto context = VLSwiperContext::create();
  auto result = VLSwiperResult::failResultWithMsg("Read TimeOut");
  context->swiperResultMsgMatch(result);
  EXPECT_EQ(result->message(), "Read TimeOut");
  EXPECT_TRUE(context->swiperResultMessageMapping().empty());
}

// Selecting b while a's service is in use gives up a first. a's driver loses its serial and its
// connect observer before b becomes selected. The observer sees each change of the in-use service,
// ending with null when the service is destroyed.
TEST_F(SwiperContextTest, SelectingAnotherReaderGivesUpTheOldServiceFirst) {
  auto context = VLSwiperContext::create();
  auto a = std::make_shared<VLSwiperDevice>(scriptedDefinition("a", 24), "a");
  auto b = std::make_shared<VLSwiperDevice>(scriptedDefinition("b", 24), "b");
  context->setSupportDevices({a, b});
  std::vector<std::shared_ptr<VLSwiperService>> observed;
  context->observeUsingService([&](const std::shared_ptr<VLSwiperService>& s) { observed.push_back(s); });

  auto serviceA = context->useServiceByConfigration(a);
  ASSERT_TRUE(serviceA);
  auto driverA = serviceA->currentSwiper();
  driverA->setCsn("CSN-A");
  // The service registers itself as its driver's connect observer.
  EXPECT_EQ(driverA->connectObserver(), serviceA);
  EXPECT_EQ(context->useServiceBySwiperId("a"), serviceA);
  // While a is in use, only its id returns the service. Any other id gives null rather than
  // switching.
  EXPECT_EQ(context->useServiceBySwiperId("b"), nullptr);
  EXPECT_EQ(context->selectedDevice(), a);

  auto serviceB = context->useServiceByConfigration(b);
  ASSERT_TRUE(serviceB);
  EXPECT_NE(serviceB, serviceA);
  // Choosing b cleared the old driver's serial and observer.
  EXPECT_EQ(driverA->csn(), "");
  EXPECT_EQ(driverA->connectObserver(), nullptr);
  EXPECT_EQ(context->selectedDevice(), b);

  context->destroyService();
  EXPECT_EQ(context->usingService(), nullptr);
  EXPECT_EQ(context->selectedDevice(), nullptr);
  EXPECT_EQ(serviceB->currentSwiper()->connectObserver(), nullptr);
  // There are three notifications: service a, service b, and null from destroyService.
  ASSERT_EQ(observed.size(), 3u);
  EXPECT_EQ(observed[0], serviceA);
  EXPECT_EQ(observed[1], serviceB);
  EXPECT_EQ(observed[2], nullptr);

  // Nothing in use: the id selects.
  auto again = context->useServiceBySwiperId("b");
  ASSERT_TRUE(again);
  EXPECT_EQ(context->selectedDevice(), b);
  // "x" is not among the supported devices, so it yields no service.
  EXPECT_EQ(context->useServiceBySwiperId("x"), nullptr);
}

// The model splits the config's devices into an Audio tab (index 0) and a BlueTooth tab (index 1).
// Index 2 shows every supported device. Rows are always read from section 0 of the current tab.
TEST_F(SwiperContextTest, SelectorModelLists) {
  auto context = VLSwiperContext::create();
  context->setConfig(threeDevices());
  auto edition = platform::Value{{"defualt", "Audio"}, {"Audio", {"a", "b"}}, {"BlueTooth", {"c"}}};
  SwiperSelectorModelImp model("swiperItem");
  model.initContentDataWithContext(context, edition);
  EXPECT_TRUE(model.isTabLayout());
  EXPECT_TRUE(model.defaultIsAudio());
  EXPECT_EQ(model.currentSection(), 0);
  EXPECT_EQ(model.numberOfRowsInSection(0), 2);
  // The full list is Audio followed by BlueTooth: a, b, c.
  EXPECT_EQ(ids(model.didSuportSwiper()), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(model.deviceForIndexPath({0, 1})->deviceId(), "b");

  model.setCurrentSection(1);
  EXPECT_EQ(model.numberOfRowsInSection(0), 1);
  EXPECT_EQ(model.deviceForIndexPath({0, 0})->deviceId(), "c");
  model.setCurrentSection(2);
  EXPECT_EQ(model.numberOfRowsInSection(0), 3);
  EXPECT_EQ(model.deviceForIndexPath({0, 2})->deviceId(), "c");
  // A row past the end of the current tab gives null instead of failing.
  EXPECT_EQ(model.deviceForIndexPath({0, 3}), nullptr);

  // A cell uses the reuse id passed to the constructor, the device's description as text, and its
  // icon as the image.
  auto cell = model.cellForRowAtIndexPath({0, 1});
  EXPECT_EQ(cell.reuseIdentifier, "swiperItem");
  EXPECT_EQ(cell.text, "B reader");
  EXPECT_EQ(cell.imageName, "b.png");
  EXPECT_DOUBLE_EQ(cell.red, 119.0 / 255);

  // The whole list is made once.
  model.setAudioDevices({});
  // Clearing the audio list afterwards does not shrink the full list, which still has three
  // devices.
  EXPECT_EQ(model.didSuportSwiper().size(), 3u);
}

// A tab layout needs a non-empty "defualt" entry. Without one, the model shows no rows and no
// devices even though Audio lists a.
TEST_F(SwiperContextTest, SelectorModelWithoutTabLayoutShowsNothing) {
  auto context = VLSwiperContext::create();
  context->setConfig(threeDevices());
  for (const auto& edition : {platform::Value{{"Audio", {"a"}}}, platform::Value{{"defualt", ""}, {"Audio", {"a"}}}}) {
    SwiperSelectorModelImp model("swiperItem");
    model.initContentDataWithContext(context, edition);
    EXPECT_FALSE(model.isTabLayout());
    EXPECT_EQ(model.numberOfRowsInSection(0), 0);
    EXPECT_TRUE(model.didSuportSwiper().empty());
  }
  SwiperSelectorModelImp bluetoothFirst("swiperItem");
  bluetoothFirst.initContentDataWithContext(context, {{"defualt", "BlueTooth"}, {"Audio", {"a"}}, {"BlueTooth", {"c"}}});
  // A BlueTooth default starts on tab 1, which holds only c. Switching to tab 0 shows a.
  EXPECT_EQ(bluetoothFirst.currentSection(), 1);
  EXPECT_EQ(bluetoothFirst.numberOfRowsInSection(0), 1);
  bluetoothFirst.setCurrentSection(0);
  EXPECT_EQ(bluetoothFirst.deviceForIndexPath({0, 0})->deviceId(), "a");
}

}  // namespace
