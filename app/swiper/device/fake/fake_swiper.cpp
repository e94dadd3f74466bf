/*
 * Simulates a card reader on top of the VLBaseSwiper operation flow. connect and swipe start an
 * operation whose body returns no result and then posts a question to the context's delegates on
 * the main thread. The answer comes back through selectPOSSubDeviceDesc, selectPOSDeviceDesc,
 * selectCard or actionSheetClickedButtonAtIndex, which ends the operation with
 * operationFinishedWithResult and the kept id. A chosen key set becomes working keys through
 * FakeSwiperCrypto; each swipe then makes a fresh dynamic key and encrypts track 2 into a
 * SwipeInfo record. The pending ids and callbacks, the keys, the dynamic key and the test values
 * are all shared under mutex_.
 */
#include "app/swiper/device/fake/fake_swiper.h"

#include <algorithm>
#include <climits>

#include "app/swiper/device/fake/card_info.h"
#include "app/swiper/device/fake/csn_info.h"
#include "app/swiper/record/swipe_info.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_delegates.h"
#include "app/swiper/swiper_registry.h"
#include "app/swiper/util/swiper_util.h"
#include "platform/foundation/dispatch_queue.h"
#include "platform/foundation/user_defaults.h"

using platform::Bytes;

VL_REGISTER_SWIPER(FakeSwiper);

namespace {

// Holds before each operation, as a reader takes its time.
constexpr double kSwipeHold = 1.0;
constexpr double kKeyDataHold = 0.25;
constexpr double kPinHold = 0.2;
constexpr double kMacHold = 0.3;

constexpr const char* kKeysUnavailable = "刷卡器密钥不可用";

std::string malformedKeysText(const std::string& serial) { return "CSN文件格式错误:" + serial; }

// The text before the first '='; with no '=' the whole text is kept, so "1234=5678" gives "1234"
// and "1234" stays "1234".
std::string cardNumberOf(const std::string& track2) { return track2.substr(0, track2.find('=')); }

}  // namespace

FakeSwiper::FakeSwiper(platform::Value config) : VLBaseSwiper("FakeSwiper", std::move(config)) {
  setCapability(kCapability);
}

std::shared_ptr<FakeSwiper> FakeSwiper::self() {
  return std::static_pointer_cast<FakeSwiper>(shared_from_this());
}

// --- connection -------------------------------------------------------------------------

void FakeSwiper::connect(VLSwiperCompletion complete) {
  // The body holds only a weak pointer, so a pending connection does not keep the swiper alive; if
  // it is gone the body returns nullptr and asks nothing.
  std::weak_ptr<VLBaseSwiper> weak = weak_from_this();
  doOperation(
      [weak](VLOperationId id) -> VLSwiperResultRef {
        auto swiper = std::static_pointer_cast<FakeSwiper>(weak.lock());
        if (!swiper) return nullptr;
        {
          // The id is stored under the lock because finishConnect reads it from whichever thread
          // delivers the choice.
          std::lock_guard lock(swiper->mutex_);
          swiper->connectOperation_ = id;
        }
        // The weak pointer is locked again on the main thread, since the swiper may be released
        // between posting and running.
        platform::onMain([weak] {
          if (auto s = std::static_pointer_cast<FakeSwiper>(weak.lock())) s->showSelectCSN();
        });
        return nullptr;
      },
      std::move(complete));
}

void FakeSwiper::showSelectCSN() {
  auto context = this->context();
  if (!context) return;
  // When the definition is not an object, the delegates receive a null Value instead of a device
  // list.
  platform::Value devices = swipeConfig().is_object() ? swipeConfig().value("posDevices", platform::Value())
                                                      : platform::Value();
  auto swiper = shared_from_this();
  context->enumerateDelgateUsingBlock(
      [&](VLSwiperContextDelegate& delegate) { delegate.swiperDidChangeSearchDevices(swiper, devices); });
}

void FakeSwiper::finishConnect(VLSwiperResultRef result) {
  std::optional<VLOperationId> id;
  {
    std::lock_guard lock(mutex_);
    // Swapping takes the id and empties connectOperation_ in one locked step, so a second answer
    // finds no id and cannot end the same operation twice.
    id.swap(connectOperation_);
  }
  // Only the connection that asked for a key set is ended; with none waiting the choice
  // still loads its keys.
  if (id) operationFinishedWithResult(std::move(result), *id);
}

bool FakeSwiper::selectPOSSubDeviceDesc(const std::any& desc, int64_t index) {
  // The pointer form of any_cast yields null when desc holds another type, so such a desc returns
  // false and leaves the connection waiting.
  const platform::Value* entry = std::any_cast<platform::Value>(&desc);
  if (!entry || entry->is_null()) return false;
  // A config that CSNInfo cannot parse and keys that cannot be derived fail with different
  // messages; only the second names the serial.
  auto info = CSNInfo::initWithConfig(*entry);
  if (!info) {
    finishConnect(VLSwiperResult::failResultWithMsg("CSN配置格式错误"));
    return false;
  }
  if (!loadCSNInfo(info)) {
    finishConnect(VLSwiperResult::failResultWithMsg(malformedKeysText(info->csn)));
    return false;
  }
  finishConnect(VLSwiperResult::successResult(info->csn));
  return true;
}

bool FakeSwiper::selectPOSDeviceDesc(const std::optional<std::string>& desc, int64_t index) {
  // INT64_MAX is the cancel signal and is checked before desc, so it cancels even when desc is
  // empty.
  if (index == INT64_MAX) {
    finishConnect(VLSwiperResult::failResultWithCode(VLSwiperResultCanceled));
    return false;
  }
  // An empty desc with any other index returns false and leaves the connection waiting.
  if (!desc) return false;
  // Only the text before the first '=' is the serial, e.g. "ABC=x" loads "ABC".
  finishConnect(loadCSN(desc->substr(0, desc->find('='))));
  return true;
}

void FakeSwiper::disconnect() {
  // The base disconnects first; only the key-set info is dropped here, so keys_ and dynamicKey_
  // keep their values.
  VLBaseSwiper::disconnect();
  std::lock_guard lock(mutex_);
  csnInfo_.reset();
}

// --- key sets -----------------------------------------------------------------------------

VLSwiperResultRef FakeSwiper::loadCSN(const std::string& serial) {
  // A problem text from checkAvailability becomes the failure message unchanged.
  if (auto problem = CSNInfo::checkAvailability(serial)) return VLSwiperResult::failResultWithMsg(*problem);
  auto info = CSNInfo::infoWithCSN(serial);
  // A file that does not parse and keys that do not derive both give the same malformed-keys
  // message.
  if (!info || !loadCSNInfo(info)) return VLSwiperResult::failResultWithMsg(malformedKeysText(serial));
  return VLSwiperResult::successResult(serial);
}

bool FakeSwiper::loadCSNInfo(const std::shared_ptr<CSNInfo>& info) {
  if (!info) return false;
  // Keys are derived before the lock is taken, so a failure leaves the previous keys_ and csnInfo_
  // in place.
  auto keys = FakeSwiperCrypto::deriveWorkingKeys(*info);
  if (!keys) return false;
  {
    std::lock_guard lock(mutex_);
    // Both are replaced under one lock, so a reader never sees keys of one set with the info of
    // another.
    keys_ = std::move(keys);
    csnInfo_ = info;
  }
  setCsn(info->csn);
  return true;
}

void FakeSwiper::loadFactor(std::string factor, std::string dynamicKey) {
  std::lock_guard lock(mutex_);
  // In test mode keyLocked uses these two values instead of the base factor and the last reading's
  // dynamic key.
  testMode_ = true;
  testFactor_ = std::move(factor);
  testDynamicKey_ = std::move(dynamicKey);
}

bool FakeSwiper::testMode() const {
  std::lock_guard lock(mutex_);
  return testMode_;
}

void FakeSwiper::setTestMode(bool testMode) {
  std::lock_guard lock(mutex_);
  testMode_ = testMode;
  // Turning test mode on keeps whatever test values were loaded before.
  if (!testMode) {
    testFactor_.clear();
    testDynamicKey_.clear();
  }
}

void FakeSwiper::configSwiper(const std::shared_ptr<SwipeInfo>& info, VLSwiperCompletion complete) {
  // A null record gives an empty serial, which goes through the same availability check as any
  // other.
  std::string serial = info ? info->csn().value_or("") : "";
  VLSwiperResultRef result = loadCSN(serial);
  if (result->isSuccess()) {
    if (auto observer = connectObserver()) observer->connectStateChanged(VLSwiperConnectStateConnected, nullptr);
    // sessionKey needs a factor of 16 hex digits, so a 14-digit time plus "80" gives a usable
    // factor.
    loadFactor(info->time().value_or("") + "80", info->dynamicKey().value_or(""));
    result = VLSwiperResult::successResult(serial);
  }
  if (complete) complete(result);
}

std::optional<Bytes> FakeSwiper::keyWithIndex(int index) const {
  std::lock_guard lock(mutex_);
  return keyLocked(index);
}

std::optional<Bytes> FakeSwiper::keyLocked(int index) const {
  if (!keys_) return std::nullopt;
  // keyLocked expects mutex_ to be held already; it reads the test fields and dynamicKey_.
  std::string factor = testMode_ ? testFactor_ : this->factor();
  Bytes dynamicKey = dynamicKey_;
  if (testMode_) {
    auto decoded = VLSwiperUtil::hexDecode(testDynamicKey_);
    // A test dynamic key that is not hex yields no key, even for indexes other than 16 that never
    // use it.
    if (!decoded) return std::nullopt;
    dynamicKey = *decoded;
  }
  // sessionKey rejects indexes outside 13 to 16.
  return FakeSwiperCrypto::sessionKey(*keys_, index, factor, dynamicKey);
}

std::optional<std::string> FakeSwiper::encryptTrack2(const std::string& track2) const {
  auto key = keyWithIndex(16);
  if (!key) return std::nullopt;
  return FakeSwiperCrypto::encryptTrack2(track2, *key);
}

std::optional<std::string> FakeSwiper::decode(const std::string& cipher, int keyIndex) const {
  // The index is checked first, so 15 never derives a key here.
  if (keyIndex != 13 && keyIndex != 14 && keyIndex != 16) return std::nullopt;
  auto key = keyWithIndex(keyIndex);
  if (!key) return std::nullopt;
  switch (keyIndex) {
    case 13: return FakeSwiperCrypto::decodeKeyData(cipher, *key);
    case 14: return FakeSwiperCrypto::decodePin(cipher, *key);
    // Only index 16 reaches this branch.
    default: return FakeSwiperCrypto::decodeTrack2(cipher, *key);
  }
}

// --- encryption -----------------------------------------------------------------------------

void FakeSwiper::runEncryption(double hold, std::function<VLSwiperResultRef()> body,
                               VLSwiperCompletion complete) {
  // The hold is taken before doOperation is called, so the operation starts only after it.
  delay(hold);
  doOperation(VLSwiperOperation(std::move(body)), std::move(complete));
}

void FakeSwiper::encryptKeyData(const std::string& text, VLSwiperCompletion complete) {
  std::weak_ptr<VLBaseSwiper> weak = weak_from_this();
  runEncryption(kKeyDataHold, [weak, text]() -> VLSwiperResultRef {
    auto swiper = std::static_pointer_cast<FakeSwiper>(weak.lock());
    // A released swiper and a missing key give the same failure.
    auto key = swiper ? swiper->keyWithIndex(13) : std::nullopt;
    if (!key) return VLSwiperResult::failResultWithMsg(kKeysUnavailable);
    auto cipher = FakeSwiperCrypto::encryptKeyData(text, *key);
    if (!cipher) return VLSwiperResult::failResultWithMsg(kKeysUnavailable);
    return VLSwiperResult::successResult(*cipher);
  }, std::move(complete));
}

void FakeSwiper::encryptPin(const std::string& pin, VLSwiperCompletion complete) {
  std::weak_ptr<VLBaseSwiper> weak = weak_from_this();
  runEncryption(kPinHold, [weak, pin]() -> VLSwiperResultRef {
    // The PIN format is checked before any key lookup, so a malformed PIN reports its own message
    // even when no keys are loaded.
    if (!VLSwiperUtil::pinData(pin)) return VLSwiperResult::failResultWithMsg("密码须为6位数字");
    auto swiper = std::static_pointer_cast<FakeSwiper>(weak.lock());
    auto key = swiper ? swiper->keyWithIndex(14) : std::nullopt;
    auto cipher = key ? FakeSwiperCrypto::encryptPin(pin, *key) : std::nullopt;
    if (!cipher) return VLSwiperResult::failResultWithMsg(kKeysUnavailable);
    return VLSwiperResult::successResult(*cipher);
  }, std::move(complete));
}

void FakeSwiper::encryptMac(const std::string& text, VLSwiperCompletion complete) {
  std::weak_ptr<VLBaseSwiper> weak = weak_from_this();
  runEncryption(kMacHold, [weak, text]() -> VLSwiperResultRef {
    auto swiper = std::static_pointer_cast<FakeSwiper>(weak.lock());
    auto key = swiper ? swiper->keyWithIndex(15) : std::nullopt;
    auto mac = key ? FakeSwiperCrypto::mac(text, *key) : std::nullopt;
    if (!mac) return VLSwiperResult::failResultWithMsg(kKeysUnavailable);
    return VLSwiperResult::successResult(*mac);
  }, std::move(complete));
}

// --- cards ------------------------------------------------------------------------------------

void FakeSwiper::swipe(VLSwiperCompletion complete) {
  std::weak_ptr<VLBaseSwiper> weak = weak_from_this();
  // As with the encryptions, the hold comes before the operation starts.
  delay(kSwipeHold);
  doOperation(
      [weak](VLOperationId id) -> VLSwiperResultRef {
        auto swiper = std::static_pointer_cast<FakeSwiper>(weak.lock());
        if (!swiper) return nullptr;
        // loadCard keeps this callback until answerCard runs it; a null or failed card ends the
        // swipe as it is, and a chosen card is first turned into a record by readCard.
        swiper->loadCard([weak, id](VLSwiperResultRef card) {
          auto s = std::static_pointer_cast<FakeSwiper>(weak.lock());
          if (!s) return;
          if (!card || !card->isSuccess()) {
            s->operationFinishedWithResult(std::move(card), id);
            return;
          }
          s->operationFinishedWithResult(s->readCard(card->objectValue<CardInfo>()), id);
        });
        return nullptr;
      },
      std::move(complete));
}

void FakeSwiper::loadCard(VLSwiperCompletion complete) {
  {
    std::lock_guard lock(mutex_);
    // An earlier pending callback is replaced and never runs.
    loadCardCallBack_ = std::move(complete);
  }
  std::weak_ptr<VLBaseSwiper> weak = weak_from_this();
  platform::onMain([weak] {
    if (auto s = std::static_pointer_cast<FakeSwiper>(weak.lock())) s->showSelectCard();
  });
}

void FakeSwiper::showSelectCard() {
  auto context = this->context();
  if (!context) return;
  platform::Value cards = swipeConfig().is_object() ? swipeConfig().value("cards", platform::Value())
                                                    : platform::Value();
  auto swiper = shared_from_this();
  context->enumerateDelgateUsingBlock(
      [&](VLSwiperContextDelegate& delegate) { delegate.choiseCardForMockSwiper(cards, swiper); });
}

void FakeSwiper::answerCard(VLSwiperResultRef result) {
  VLSwiperCompletion callBack;
  {
    std::lock_guard lock(mutex_);
    // The callback is moved out and cleared under the lock but run after it is released. The swipe
    // callback calls readCard, which takes the non-recursive mutex_ again and would deadlock if
    // the lock were still held.
    callBack = std::move(loadCardCallBack_);
    loadCardCallBack_ = nullptr;
  }
  if (callBack) callBack(std::move(result));
}

bool FakeSwiper::selectCard(const std::optional<std::string>& track2, int64_t index) {
  // A null text leaves the card callback pending.
  if (!track2) return false;
  auto card = CardInfo::initWithTrack2(*track2);
  if (!card) {
    answerCard(VLSwiperResult::failResultWithCode(VLSwiperResultInvalidCard));
    return false;
  }
  // The card is stored before answering, so cardInfo() already returns it when the callback runs.
  setCardInfo(card);
  answerCard(VLSwiperResult::successResult(card));
  return true;
}

void FakeSwiper::actionSheetClickedButtonAtIndex(int tag, const std::string& buttonTitle,
                                                 int64_t buttonIndex) {
  // A cancel is recognised only by its button title.
  bool cancelled = buttonTitle == kCancelTitle;
  if (tag == kSerialSheetTag) {
    // On the serial sheet the button title is itself the serial to load.
    finishConnect(cancelled ? VLSwiperResult::failResultWithCode(VLSwiperResultCanceled) : loadCSN(buttonTitle));
    return;
  }
  if (tag != kTrack2SheetTag) return;
  if (cancelled) {
    answerCard(VLSwiperResult::failResultWithCode(VLSwiperResultCanceled));
    return;
  }
  auto saved = CardInfo::savedTrack2List();
  std::shared_ptr<CardInfo> card;
  // An index outside the saved list and a saved text that no longer parses both give InvalidCard.
  if (buttonIndex >= 0 && static_cast<size_t>(buttonIndex) < saved.size())
    card = CardInfo::initWithTrack2(saved[static_cast<size_t>(buttonIndex)]);
  if (!card) {
    answerCard(VLSwiperResult::failResultWithCode(VLSwiperResultInvalidCard));
    return;
  }
  setCardInfo(card);
  answerCard(VLSwiperResult::successResult(card));
}

VLSwiperResultRef FakeSwiper::readCard(const std::shared_ptr<CardInfo>& card) {
  if (!card) return VLSwiperResult::failResultWithCode(VLSwiperResultInvalidCard);
  // An overlong track 2 is rejected before a new dynamic key replaces the stored one.
  if (card->track2().size() > FakeSwiperCrypto::kMaxTrack2Length)
    return VLSwiperResult::failResultWithMsg("磁道数据过长:" + std::to_string(card->track2().size()));

  Bytes newKey = VLSwiperUtil::genDynamicKey();
  std::string dynamicKeyText;
  {
    std::lock_guard lock(mutex_);
    // The new key must be stored before encryptTrack2, because session key 16 is built from
    // dynamicKey_ outside test mode. In test mode the record carries testDynamicKey_, the key
    // keyLocked uses instead.
    dynamicKey_ = newKey;
    dynamicKeyText = testMode_ ? testDynamicKey_ : VLSwiperUtil::hexEncode(newKey);
  }
  // The lock is released first, because encryptTrack2 takes mutex_ again through keyWithIndex.
  auto track = encryptTrack2(card->track2());
  if (!track) return VLSwiperResult::failResultWithMsg(kKeysUnavailable);

  auto info = std::make_shared<SwipeInfo>();
  info->setPlainAccount(card->cardNo);
  info->setServiceCode(card->serviceCode);
  info->setEncTrack2(*track);
  info->setDynamicKey(dynamicKeyText);
  info->setPlainExpireDate(card->expireDate);
  // The IC fields are set only for a card with dcData; otherwise the record stays magnetic-only.
  if (!card->dcData.empty()) {
    info->setIcMode(true);
    info->setDcData(card->dcData);
    info->setIcNumber(card->icNumber);
  }
  return VLSwiperResult::successResult(info);
}

bool FakeSwiper::saveTrack2(const std::string& track2) {
  if (!CardInfo::initWithTrack2(track2)) return false;
  std::vector<std::string> list = CardInfo::savedTrack2List();
  // A text that is already saved returns true without writing anything.
  if (std::find(list.begin(), list.end(), track2) != list.end()) return true;
  list.push_back(track2);
  // stable_sort orders by card number only, so two texts with the same card number keep their
  // insertion order.
  std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
    return cardNumberOf(a) < cardNumberOf(b);
  });
  auto& defaults = platform::UserDefaults::standard();
  // The whole list is written back under kTrack2ListKey, then synchronize is called.
  defaults.set(CardInfo::kTrack2ListKey, platform::Value(list));
  defaults.synchronize();
  return true;
}

std::shared_ptr<CSNInfo> FakeSwiper::csnInfo() const {
  std::lock_guard lock(mutex_);
  return csnInfo_;
}

std::shared_ptr<CardInfo> FakeSwiper::cardInfo() const {
  std::lock_guard lock(mutex_);
  return cardInfo_;
}

void FakeSwiper::setCardInfo(std::shared_ptr<CardInfo> card) {
  std::lock_guard lock(mutex_);
  cardInfo_ = std::move(card);
}

Bytes FakeSwiper::dynamicKey() const {
  std::lock_guard lock(mutex_);
  return dynamicKey_;
}
