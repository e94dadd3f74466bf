/*
 * Runs the `FakeSwiper` driver through the fixture from key loading to results. It loads key files
 * by serial, answers card and device questions through the delegate, and checks each output
 * against the reference key set. The session key index sets the use: 16 for the track record, 14
 * for the PIN, 13 for key data and 15 for the MAC. Most expected values depend on the factor
 * returned by `resetFactor`, so each test resets it after loading keys and before operating. The
 * tests also cover replaying a recorded reading in test mode, failed or cancelled connections, the
 * timeout, and the stored list of track 2 strings.
 */
#include <gtest/gtest.h>

#include <climits>

#include "app/swiper/device/fake/card_info.h"
#include "app/swiper/device/fake/csn_info.h"
#include "app/swiper/record/swipe_info.h"
#include "app/swiper/swiper_registry.h"
#include "platform/foundation/user_defaults.h"
#include "tests/app/swiper/fake/fake_swiper_fixture.h"

namespace {

using platform::Bytes;
using reference::fromHex;
using reference::macBlock;
using reference::toHex;

TEST_F(FakeSwiperTest, IsARegisteredStripeAndChipReader) {
  auto driver = VLSwiperRegistry::create("FakeSwiper", definition());
  ASSERT_TRUE(driver);
  // Building through the registry by name gives a reader that reports itself connected without a
  // `connect` call.
  EXPECT_EQ(driver->capability(), 24);
  EXPECT_TRUE(driver->isConnected());
}

TEST_F(FakeSwiperTest, ReadsAStripeCardAndEncryptsLikeAReader) {
  ASSERT_TRUE(swiper_->loadCSN(kSerial)->isSuccess());
  answerCardsWith();
  // The factor is read here because the later expected session keys are rebuilt from it.
  std::string factor = swiper_->resetFactor();
  ASSERT_EQ(factor.size(), 16u);

  auto swiped = run([&](VLSwiperCompletion done) { swiper_->swipe(done); });
  ASSERT_TRUE(swiped && swiped->isSuccess()) << (swiped ? swiped->message() : "no result");
  auto info = swiped->objectValue<SwipeInfo>();
  ASSERT_TRUE(info);
  EXPECT_EQ(questions_->cardQuestions, 1);
  EXPECT_EQ(info->plainAccount(), "6222021234567890123");
  EXPECT_EQ(info->plainExpireDate(), "2512");
  EXPECT_EQ(info->serviceCode(), "101");
  EXPECT_FALSE(info->isICMode());
  // The reading's dynamic key is 8 bytes (16 hex characters) and matches the reader's current one.
  ASSERT_EQ(info->dynamicKey()->size(), 16u);
  EXPECT_EQ(*info->dynamicKey(), toHex(swiper_->dynamicKey()));

  Bytes dynamicKey = fromHex(*info->dynamicKey());
  // Only the track record's key, index 16, takes the dynamic key as well as the factor.
  EXPECT_EQ(info->encTrack2(), reference::track2Record(kTrack2, keys_.sessionKey(16, factor, dynamicKey)));

  auto pin = run([&](VLSwiperCompletion done) { swiper_->encryptPin("123456", done); });
  ASSERT_TRUE(pin->isSuccess());
  EXPECT_EQ(pin->stringValue(), toHex(reference::des(keys_.sessionKey(14, factor, {}), fromHex("06123456FFFFFFFF"))));

  auto amount = run([&](VLSwiperCompletion done) { swiper_->encryptKeyData("000000001000", done); });
  ASSERT_TRUE(amount->isSuccess());
  // The 12 amount characters become 16 bytes with zero padding, so they encrypt as two blocks.
  EXPECT_EQ(amount->stringValue(), toHex(reference::des(keys_.sessionKey(13, factor, {}),
                                                        fromHex("3030303030303030" "3130303000000000"))));

  // The MAC input joins a date string, the encrypted amount and the serial with spaces.
  const std::string macInput = "20231114 " + *amount->stringValue() + " " + kSerial;
  auto mac = run([&](VLSwiperCompletion done) { swiper_->encryptMac(macInput, done); });
  ASSERT_TRUE(mac->isSuccess());
  EXPECT_EQ(mac->stringValue(), toHex(reference::cbcMac4(keys_.sessionKey(15, factor, {}), macBlock(macInput))));

  // The inverses give the plain values back under the same factor and dynamic key.
  EXPECT_EQ(swiper_->decode(*info->encTrack2(), 16), kTrack2);
  EXPECT_EQ(swiper_->decode(*pin->stringValue(), 14), "123456");
  EXPECT_EQ(swiper_->decode(*amount->stringValue(), 13), "000000001000");
  // A MAC cannot be reversed, so index 15 decodes to nothing, and index 12 has no key at all.
  EXPECT_FALSE(swiper_->decode(*mac->stringValue(), 15));
  EXPECT_FALSE(swiper_->decode(*amount->stringValue(), 12));
}

TEST_F(FakeSwiperTest, ARecordedReadingCanBeDecodedInTestMode) {
  ASSERT_TRUE(swiper_->loadCSN(kSerial)->isSuccess());
  answerCardsWith();
  std::string factor = swiper_->resetFactor();
  auto info = run([&](VLSwiperCompletion done) { swiper_->swipe(done); })->objectValue<SwipeInfo>();
  ASSERT_TRUE(info);
  // The recorded time is the factor's first 14 characters, which lets a later reader rebuild the
  // same factor.
  info->setTime(factor.substr(0, 14));
  info->setCsn(kSerial);

  // Another reader object, later: the reading's own time and dynamic key bring the keys back.
  clock_->advance(std::chrono::hours(30));
  auto replay = std::make_shared<FakeSwiper>(definition());
  replay->resetFactor();
  struct Events : VLSwiperConnectObserver {
    std::vector<VLSwiperConnectState> states;
    void connectStateChanged(VLSwiperConnectState state, VLSwiperResultRef) override { states.push_back(state); }
  };
  auto events = std::make_shared<Events>();
  replay->setConnectObserver(events);
  VLSwiperResultRef configured;
  // The result is checked straight away without pumping, so `configSwiper` answers before it
  // returns.
  replay->configSwiper(info, [&](VLSwiperResultRef result) { configured = result; });
  ASSERT_TRUE(configured && configured->isSuccess());
  EXPECT_EQ(configured->stringValue(), kSerial);
  EXPECT_EQ(events->states, std::vector<VLSwiperConnectState>{VLSwiperConnectStateConnected});
  EXPECT_TRUE(replay->testMode());
  EXPECT_EQ(replay->decode(*info->encTrack2(), 16), kTrack2);

  replay->setTestMode(false);
  // With test mode off, decoding uses the replay reader's own factor and no longer gives the track
  // back.
  EXPECT_NE(replay->decode(*info->encTrack2(), 16), kTrack2);
}

TEST_F(FakeSwiperTest, UnusableKeyFilesFailClearlyAndKeepTheLoadedKeys) {
  ASSERT_TRUE(swiper_->loadCSN(kSerial)->isSuccess());
  swiper_->resetFactor();
  auto keyBefore = swiper_->keyWithIndex(13);
  ASSERT_TRUE(keyBefore);

  auto other = reference::makeKeySet("X");
  struct Case {
    std::string serial;
    std::optional<std::string> fileText;  // nullopt: no file
    std::string message;
  };
  // These two strings are the message prefixes that `loadCSN` puts before the serial.
  const std::string missing = "CSN文件不存在:";
  const std::string malformed = "CSN文件格式错误:";
  const Case cases[] = {
      {"NOFILE", std::nullopt, missing + "NOFILE"},
      {"../escape", std::nullopt, missing + "../escape"},
      {"", std::nullopt, missing},
      {"EMPTY", "", malformed + "EMPTY"},
      {"SHORT", "SHORT|" + other.s13 + "|" + other.s14, malformed + "SHORT"},
      {"WRONGID", "OTHER|" + other.s13 + "|" + other.s14 + "|" + other.s15 + "|" + other.s16 + "|" + other.s20 + "|" + other.m,
       malformed + "WRONGID"},
      {"NOTHEX", "NOTHEX|" + other.s13 + "|ZZ" + other.s14 + "|" + other.s15 + "|" + other.s16 + "|" + other.s20 + "|" + other.m,
       malformed + "NOTHEX"},
      {"EMPTYKEY", "EMPTYKEY|" + other.s13 + "||" + other.s15 + "|" + other.s16 + "|" + other.s20 + "|" + other.m,
       malformed + "EMPTYKEY"},
      {"SHORTBLOCK", "SHORTBLOCK|" + other.s13 + "|" + other.s14 + "|" + other.s15 + "|" + other.s16 + "|" +
                         other.s20.substr(0, 16) + "|" + other.m,
       malformed + "SHORTBLOCK"},
      {"BINARY", std::string("BINARY|\x01\xff\0|", 11), malformed + "BINARY"},
  };
  // A file just outside the key folder must not be read through a crafted serial.
  reference::writeKeyFile("../escape", "../escape|" + other.fileText().substr(2));
  // The loaded serial `kSerial` and its key 13 must survive every failed load below.
  for (const Case& c : cases) {
    if (c.fileText) reference::writeKeyFile(c.serial, *c.fileText);
    auto result = swiper_->loadCSN(c.serial);
    ASSERT_TRUE(result) << c.serial;
    EXPECT_EQ(result->code(), VLSwiperResultFailed) << c.serial;
    EXPECT_EQ(result->message(), c.message) << c.serial;
    // Only the SHORTBLOCK file passes the availability check. Its fields parse, but its transport
    // block is too short for key derivation, so the load still fails. The file placed outside the
    // key folder is not found.
    EXPECT_EQ(CSNInfo::checkAvailability(c.serial).has_value(), c.serial != "SHORTBLOCK") << c.serial;
  }
  EXPECT_EQ(swiper_->csn(), kSerial);
  EXPECT_EQ(swiper_->keyWithIndex(13), keyBefore);
}

TEST_F(FakeSwiperTest, KeyFileFormattingIsForgiven) {
  auto set = reference::makeKeySet("CSN0002");
  std::string text = set.fileText() + "|extra field";
  // A CR/LF and spaces are inserted inside the text and an extra trailing field is added. Loading
  // must still succeed and give the same master key.
  text.insert(8, "\r\n ");
  text.insert(40, " \n");
  reference::writeKeyFile("CSN0002", text);
  auto result = swiper_->loadCSN("CSN0002");
  ASSERT_TRUE(result->isSuccess()) << result->message();
  EXPECT_EQ(result->stringValue(), "CSN0002");
  EXPECT_EQ(swiper_->csn(), "CSN0002");
  EXPECT_EQ(swiper_->csnInfo()->m, set.m);
}

TEST_F(FakeSwiperTest, CardAnswersThatCannotBeReadEndTheSwipe) {
  ASSERT_TRUE(swiper_->loadCSN(kSerial)->isSuccess());
  swiper_->resetFactor();
  struct Case {
    std::string track2;
    int32_t code;
    std::string message;
  };
  const Case cases[] = {
      {"6222021234567890123=2512101123456789012", VLSwiperResultFailed, "磁道数据过长:39"},
      {"not a track", VLSwiperResultInvalidCard, "无效卡"},
      {"6222=2512", VLSwiperResultInvalidCard, "无效卡"},
  };
  for (const Case& c : cases) {
    answerCardsWith(c.track2);
    auto result = run([&](VLSwiperCompletion done) { swiper_->swipe(done); });
    ASSERT_TRUE(result) << c.track2;
    EXPECT_EQ(result->code(), c.code) << c.track2;
    EXPECT_EQ(result->message(), c.message) << c.track2;
  }
}

TEST_F(FakeSwiperTest, WithoutKeysTheReaderRefusesToEncrypt) {
  swiper_->resetFactor();
  // No key set has been loaded here, so both encryptions fail even though a factor exists.
  auto result = run([&](VLSwiperCompletion done) { swiper_->encryptKeyData("156", done); });
  EXPECT_EQ(result->code(), VLSwiperResultFailed);
  auto pin = run([&](VLSwiperCompletion done) { swiper_->encryptPin("12", done); });
  EXPECT_EQ(pin->code(), VLSwiperResultFailed);
}

TEST_F(FakeSwiperTest, ConnectLoadsTheChosenKeySet) {
  questions_->onDevices = [](const std::shared_ptr<VLBaseSwiper>& swiper, const platform::Value& devices) {
    // Choosing the first device entry loads that entry's serial and ends `connect` with it.
    EXPECT_TRUE(swiper->selectPOSSubDeviceDesc(devices.at(0), 0));
  };
  auto result = run([&](VLSwiperCompletion done) { swiper_->connect(done); });
  ASSERT_TRUE(result && result->isSuccess());
  EXPECT_EQ(result->stringValue(), kSerial);
  EXPECT_EQ(swiper_->csn(), kSerial);
  EXPECT_TRUE(swiper_->deviceAvailable());

  // Disconnecting clears the serial and key info.
  swiper_->disconnect();
  EXPECT_EQ(swiper_->csn(), "");
  EXPECT_FALSE(swiper_->csnInfo());
  swiper_->resetFactor();
  EXPECT_TRUE(swiper_->keyWithIndex(13));  // the working keys stay until the next load
}

TEST_F(FakeSwiperTest, ConnectChoicesThatEndTheConnection) {
  struct Case {
    const char* name;
    std::function<void(FakeSwiper&, const platform::Value&)> answer;
    int32_t code;
  };
  const Case cases[] = {
      {"entry without all keys",
       [](FakeSwiper& s, const platform::Value& devices) {
         platform::Value entry = devices.at(0);
         entry.erase("s15");
         // An entry missing a key block is refused, and the connection ends as failed.
         EXPECT_FALSE(s.selectPOSSubDeviceDesc(entry, 0));
       },
       VLSwiperResultFailed},
      {"cancelled choice",
       [](FakeSwiper& s, const platform::Value&) { EXPECT_FALSE(s.selectPOSDeviceDesc("x", INT64_MAX)); },
       VLSwiperResultCanceled},
      {"serial choice", [](FakeSwiper& s, const platform::Value&) { EXPECT_TRUE(s.selectPOSDeviceDesc(std::string(kSerial) + "=test", 3)); },
       VLSwiperResultSuccess},
      {"sheet cancel", [](FakeSwiper& s, const platform::Value&) { s.actionSheetClickedButtonAtIndex(1, "取消", 0); },
       VLSwiperResultCanceled},
      {"sheet serial missing", [](FakeSwiper& s, const platform::Value&) { s.actionSheetClickedButtonAtIndex(1, "NOPE", 0); },
       VLSwiperResultFailed},
  };
  for (const Case& c : cases) {
    // The handler is replaced each time round the loop, so each connect sees only that case's
    // answer.
    questions_->onDevices = [&](const std::shared_ptr<VLBaseSwiper>& swiper, const platform::Value& devices) {
      c.answer(*std::static_pointer_cast<FakeSwiper>(swiper), devices);
    };
    auto result = run([&](VLSwiperCompletion done) { swiper_->connect(done); });
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result->code(), c.code) << c.name;
  }
}

TEST_F(FakeSwiperTest, AnUnansweredConnectionTimesOut) {
  questions_->onDevices = [](const std::shared_ptr<VLBaseSwiper>& swiper, const platform::Value&) {
    // An empty value is refused and the reader is left waiting.
    EXPECT_FALSE(swiper->selectPOSSubDeviceDesc(std::any(), 0));
  };
  VLSwiperResultRef outcome;
  swiper_->connect([&](VLSwiperResultRef result) { outcome = result; });
  ASSERT_TRUE(velmora::test::pumpUntil([&] { return questions_->deviceQuestions == 1; }));
  // Draining the run loop shows no result can come while the clock stands still.
  platform::RunLoop::main().drain();
  EXPECT_FALSE(outcome);
  // Sixty seconds of fake time is enough to reach the timeout.
  clock_->advance(std::chrono::seconds(60));
  ASSERT_TRUE(velmora::test::pumpUntil([&] { return outcome != nullptr; }));
  EXPECT_EQ(outcome->code(), VLSwiperResultTimeout);
}

TEST_F(FakeSwiperTest, SavedTrack2ListStaysSortedAndUnique) {
  EXPECT_TRUE(FakeSwiper::saveTrack2("6222=25121011"));
  EXPECT_TRUE(FakeSwiper::saveTrack2("4000123=2612201"));
  // Saving a duplicate still reports success but adds nothing, and the list is kept in sorted
  // order.
  EXPECT_TRUE(FakeSwiper::saveTrack2("6222=25121011"));
  EXPECT_TRUE(FakeSwiper::saveTrack2("5100=2701101"));
  EXPECT_FALSE(FakeSwiper::saveTrack2("no track"));
  EXPECT_EQ(CardInfo::savedTrack2List(),
            (std::vector<std::string>{"4000123=2612201", "5100=2701101", "6222=25121011"}));

  // After the reload the three entries are still there, so each save reached storage.
  platform::UserDefaults::standard().reload();  // written to disk
  EXPECT_EQ(CardInfo::savedTrack2List().size(), 3u);

  // The lookup matches on a card-number prefix and splits the stored track into card number, the
  // four characters after `=`, and the next three.
  auto card = CardInfo::cardInfoWithCardNo("51");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->cardNo, "5100");
  EXPECT_EQ(card->expireDate, "2701");
  EXPECT_EQ(card->serviceCode, "101");
  EXPECT_FALSE(CardInfo::cardInfoWithCardNo("9"));
}

TEST_F(FakeSwiperTest, SavedCardSheetAnswersTheCardQuestion) {
  FakeSwiper::saveTrack2(kTrack2);
  ASSERT_TRUE(swiper_->loadCSN(kSerial)->isSuccess());
  swiper_->resetFactor();
  questions_->onCards = [](const platform::Value&, const std::shared_ptr<VLBaseSwiper>& swiper) {
    // Button 2 of the sheet takes the saved track `kTrack2` instead of a track chosen by the test.
    std::static_pointer_cast<FakeSwiper>(swiper)->actionSheetClickedButtonAtIndex(2, "saved", 0);
  };
  auto result = run([&](VLSwiperCompletion done) { swiper_->swipe(done); });
  ASSERT_TRUE(result && result->isSuccess());
  EXPECT_EQ(result->objectValue<SwipeInfo>()->plainAccount(), "6222021234567890123");
  EXPECT_EQ(swiper_->cardInfo()->track2(), kTrack2);
}

}  // namespace
