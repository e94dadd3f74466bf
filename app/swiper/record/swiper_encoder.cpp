/*
 * Runs one encryption pass over a card-data record as a chain of asynchronous reader operations.
 * encode picks the driver and starts with the PIN or the key data, and encryptKeyData chooses by
 * amountEncType whether the amount is first encrypted by its own operation. genEncodePairArray
 * pairs plain fields with still-empty enc counterparts, and beginEncodeKeyData encrypts one pair
 * per reader call. stepCompletion wraps each reader completion and checks a pass counter so a late
 * answer does nothing. ready rechecks the weakly held record and driver before each reader call,
 * and finishedWithResult ends the pass, resets the shared state and bumps the counter.
 */
#include "app/swiper/record/swiper_encoder.h"

#include "app/core/util/log_manager.h"
#include "app/swiper/base_swiper.h"
#include "app/swiper/record/property_item.h"
#include "app/swiper/record/swipe_info.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_service.h"

namespace {

constexpr std::string_view kPlainPrefix = "plain";

SwipeInfo::Text cipherText(const VLSwiperResultRef& result) {
  return result ? result->stringValue() : std::nullopt;
}

// A null result counts as failure, and the failing path hands that null on to the caller
// unchanged.
bool succeeded(const VLSwiperResultRef& result) { return result && result->isSuccess(); }

}  // namespace

VLSwiperEncoder::VLSwiperEncoder(std::shared_ptr<VLSwiperContext> context)
    : swiperContext_(context) {}

void VLSwiperEncoder::encode(std::shared_ptr<SwipeInfo> info, VLSwiperCompletion complete) {
  // Bumping the pass first makes every completion still pending from an earlier pass stale, even
  // one whose pass never reached finishedWithResult.
  ++pass_;
  swipeInfo_ = info;
  callBack_ = std::move(complete);
  // The driver is looked up fresh each pass; when the context or its service is gone, swiper_
  // stays empty and the check below reports not connected.
  swiper_.reset();
  if (auto context = swiperContext())
    if (const auto& service = context->usingService()) swiper_ = service->currentSwiper();

  if (!info) {
    finishedWithResult(VLSwiperResult::failResultWithMsg("没有可加密的刷卡数据"));
    return;
  }
  if (!swiper_.lock()) {
    finishedWithResult(VLSwiperResult::failResultWithCode(VLSwiperResultNotConnected));
    return;
  }
  // An encPin that already holds text skips the PIN step; otherwise the plain PIN is encrypted
  // first, or an empty text when there is none.
  if (!SwipeInfo::hasText(info->encPin()))
    encryptPin();
  else
    encryptKeyData();
}

VLSwiperCompletion VLSwiperEncoder::stepCompletion(
    std::function<void(VLSwiperEncoder&, VLSwiperResultRef)> next) {
  // The pass number is captured when the completion is made; the weak self drops the answer if the
  // encoder is gone, and an empty callBack_ means the pass already finished.
  return [weak = weak_from_this(), pass = pass_, next = std::move(next)](VLSwiperResultRef result) {
    auto self = weak.lock();
    if (!self || self->pass_ != pass || !self->callBack_) return;
    next(*self, std::move(result));
  };
}

// The record and the driver are locked into the caller's shared_ptrs so they stay alive across the
// reader call; on failure the pass is already finished here, and the caller must return at once.
bool VLSwiperEncoder::ready(std::shared_ptr<SwipeInfo>& info, std::shared_ptr<VLBaseSwiper>& swiper) {
  info = swipeInfo();
  swiper = this->swiper();
  if (!swiper) {
    finishedWithResult(VLSwiperResult::failResultWithCode(VLSwiperResultNotConnected));
    return false;
  }
  if (!info) {
    finishedWithResult(VLSwiperResult::failResultWithMsg("没有可加密的刷卡数据"));
    return false;
  }
  return true;
}

void VLSwiperEncoder::encryptPin() {
  std::shared_ptr<SwipeInfo> info;
  std::shared_ptr<VLBaseSwiper> swiper;
  if (!ready(info, swiper)) return;
  swiper->encryptPin(info->plainPin().value_or(""),
                     stepCompletion([](VLSwiperEncoder& self, VLSwiperResultRef result) {
                       if (!succeeded(result)) return self.finishedWithResult(result);
                       // The record may have been released while the reader worked; the chain
                       // still continues, and the next ready check then finishes with the
                       // no-record failure.
                       if (auto info = self.swipeInfo()) info->setEncPin(cipherText(result));
                       self.encryptKeyData();
                     }));
}

void VLSwiperEncoder::encryptKeyData() {
  std::shared_ptr<SwipeInfo> info = swipeInfo();
  // With the record gone the type falls back to 0; that path ends in ready with the no-record
  // failure.
  int64_t type = info ? info->amountEncType() : 0;
  switch (type) {
    case 0:
      useVelmoraService();
      return;
    case 1:
      useUnionPayCenterService();
      return;
    default:
      // Only 0 and 1 are defined; stopping here silently would leave the reading hanging.
      VLLog("unknown amountEncType:%lld", static_cast<long long>(type));
      finishedWithResult(VLSwiperResult::failResultWithMsg("不支持的金额加密方式:" +
                                                           std::to_string(type)));
  }
}

void VLSwiperEncoder::useVelmoraService() { specialEncryptAmount(); }

void VLSwiperEncoder::useUnionPayCenterService() {
  genEncodePairArray();
  beginEncodeKeyData();
}

void VLSwiperEncoder::specialEncryptAmount() {
  std::shared_ptr<SwipeInfo> info;
  std::shared_ptr<VLBaseSwiper> swiper;
  if (!ready(info, swiper)) return;
  swiper->encryptAmount(info->plainAmount().value_or(""),
                        stepCompletion([](VLSwiperEncoder& self, VLSwiperResultRef result) {
                          if (!succeeded(result)) return self.finishedWithResult(result);
                          if (auto info = self.swipeInfo()) info->setEncAmount(cipherText(result));
                          // Pairs are built only after encAmount is set, so plainAmount counts as
                          // already encoded and is not encrypted a second time.
                          self.genEncodePairArray();
                          self.beginEncodeKeyData();
                        }));
}

void VLSwiperEncoder::genEncodePairArray() {
  encodePairArray_.clear();
  propertyArray_ = propertyArrayFromClass();
  std::shared_ptr<SwipeInfo> info = swipeInfo();
  if (!info) return;

  for (const auto& item : propertyArray_) {
    // Only fields named "plain..." that hold text become pairs; for example, plainAccount2 is
    // matched to encAccount2 in the next loop.
    if (!item->propertyName().starts_with(kPlainPrefix)) continue;
    if (SwipeInfo::hasText(item->getValueFromObj(*info)))
      encodePairArray_.push_back(std::make_shared<EncodePair>(item, info));
  }
  for (const auto& pair : encodePairArray_) {
    std::string encName = "enc" + pair->plainItem()->propertyName().substr(kPlainPrefix.size());
    if (auto encItem = itemWithPropertyName(encName)) {
      pair->setEncItem(encItem);
      pair->setEncoded(SwipeInfo::hasText(encItem->getValueFromObj(*info)));
    }
  }
  // Walks backward so that erasing index i leaves the indexes still to visit unchanged. Pairs
  // without an enc field are dropped, and so are pairs whose enc field already holds text, such as
  // plainPin after the PIN step.
  for (size_t i = encodePairArray_.size(); i-- > 0;) {
    const auto& pair = encodePairArray_[i];
    if (!pair->encItem() || pair->isEncoded()) encodePairArray_.erase(encodePairArray_.begin() + i);
  }
}

void VLSwiperEncoder::beginEncodeKeyData() {
  std::shared_ptr<SwipeInfo> info;
  std::shared_ptr<VLBaseSwiper> swiper;
  if (!ready(info, swiper)) return;
  if (encodePairArray_.empty()) {
    finishedWithResult(VLSwiperResult::successResult(info));
    return;
  }
  // Takes the last pair, so pairs go out in reverse declared order: with plainMerchantID and
  // plainAmount pending, plainAmount is encrypted first.
  currentPair_ = encodePairArray_.back();
  swiper->encryptKeyData(currentPair_->getPlainValue().value_or(""),
                         stepCompletion([](VLSwiperEncoder& self, VLSwiperResultRef result) {
                           if (!succeeded(result) || !self.currentPair_)
                             return self.finishedWithResult(result);
                           self.currentPair_->setEncValue(cipherText(result));
                           // The pair is popped only after its cipher text is stored; on failure
                           // it stays until finishedWithResult clears the list.
                           self.encodePairArray_.pop_back();
                           // Each completion starts the next call; the empty list ends the pass
                           // with success and the record as its value.
                           self.beginEncodeKeyData();
                         }));
}

void VLSwiperEncoder::finishedWithResult(VLSwiperResultRef result) {
  // Forget the pass before calling out, so that the completion may start the next one.
  VLSwiperCompletion callBack = std::move(callBack_);
  // A moved-from std::function is in a valid but unspecified state, so it is emptied here;
  // stepCompletion relies on an empty callBack_ to spot an ended pass.
  callBack_ = nullptr;
  swipeInfo_.reset();
  encodePairArray_.clear();
  propertyArray_.clear();
  currentPair_.reset();
  // The bump makes any pending completion of this pass stale before the caller sees the result.
  ++pass_;
  if (callBack) callBack(std::move(result));
}

std::vector<std::shared_ptr<PropertyItem>> VLSwiperEncoder::propertyArrayFromClass() {
  std::vector<std::shared_ptr<PropertyItem>> items;
  // A fresh item is made for each field on every call, so items are never shared between passes.
  for (const SwipeInfo::Field& field : SwipeInfo::fields()) items.push_back(std::make_shared<PropertyItem>(field));
  return items;
}

platform::Value VLSwiperEncoder::dictFromObj(const SwipeInfo& obj) {
  platform::Value dict = platform::Value::object();
  for (const SwipeInfo::Field& field : SwipeInfo::fields())
    if (SwipeInfo::Text value = field.get(obj)) dict[field.name] = *value;
  return dict;
}

std::shared_ptr<PropertyItem> VLSwiperEncoder::itemWithPropertyName(const std::string& name) const {
  for (const auto& item : propertyArray_)
    if (item->propertyName() == name) return item;
  return nullptr;
}

std::shared_ptr<EncodePair> VLSwiperEncoder::pairWithEncItem(const PropertyItem& item) const {
  const std::string& name = item.propertyName();
  // The first three characters are dropped whatever they are, so "encAmount" looks for a pair
  // whose enc name ends with "Amount".
  if (name.size() < 3) return nullptr;
  std::string tail = name.substr(3);
  for (const auto& pair : encodePairArray_)
    if (pair->encItem() && pair->encItem()->propertyName().ends_with(tail)) return pair;
  return nullptr;
}
