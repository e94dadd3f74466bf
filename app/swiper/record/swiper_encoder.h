#pragma once
// The encryption step of a card reading: the connected reader encrypts, one field at a
// time, the PIN typed on the phone, the amount and every plain field of the record whose
// encrypted counterpart is still empty; each cipher text is written into the record.
// Main thread only; one pass at a time.
#include <memory>
#include <string>
#include <vector>

#include "app/swiper/swiper_function.h"
#include "platform/foundation/value.h"

class EncodePair;
class PropertyItem;
class SwipeInfo;
class VLBaseSwiper;
class VLSwiperContext;

class VLSwiperEncoder : public std::enable_shared_from_this<VLSwiperEncoder> {
 public:
  // initWithContext: (kept weakly). Create with std::make_shared.
  explicit VLSwiperEncoder(std::shared_ptr<VLSwiperContext> context);

  // One pass over the record with the context's current driver. The completion is called
  // once: success with the record as value, the first failing reader operation's result
  // unchanged, code 8 when no driver is there, or code 3 for an amountEncType other than
  // 0 and 1.
  void encode(std::shared_ptr<SwipeInfo> info, VLSwiperCompletion complete);
  // Calls the completion, then forgets the record, the pairs, the field table and it.
  void finishedWithResult(VLSwiperResultRef result);

  // Steps of the pass.
  void encryptPin();
  void encryptKeyData();
  void useVelmoraService();
  void useUnionPayCenterService();
  void specialEncryptAmount();
  void genEncodePairArray();
  void beginEncodeKeyData();

  // The record's field table in declared order (the record is the one class reflected).
  static std::vector<std::shared_ptr<PropertyItem>> propertyArrayFromClass();
  // Field name to value for every field of the record whose value is present.
  static platform::Value dictFromObj(const SwipeInfo& obj);

  std::shared_ptr<PropertyItem> itemWithPropertyName(const std::string& name) const;
  // The first pair whose encrypted field's name ends with the item's name less its first
  // three characters.
  std::shared_ptr<EncodePair> pairWithEncItem(const PropertyItem& item) const;

  const std::shared_ptr<EncodePair>& currentPair() const { return currentPair_; }
  std::shared_ptr<VLSwiperContext> swiperContext() const { return swiperContext_.lock(); }
  const std::vector<std::shared_ptr<EncodePair>>& encodePairArray() const { return encodePairArray_; }
  const std::vector<std::shared_ptr<PropertyItem>>& propertyArray() const { return propertyArray_; }
  std::shared_ptr<SwipeInfo> swipeInfo() const { return swipeInfo_.lock(); }
  void setSwipeInfo(std::weak_ptr<SwipeInfo> info) { swipeInfo_ = std::move(info); }
  std::shared_ptr<VLBaseSwiper> swiper() const { return swiper_.lock(); }
  void setSwiper(std::weak_ptr<VLBaseSwiper> swiper) { swiper_ = std::move(swiper); }
  const VLSwiperCompletion& callBack() const { return callBack_; }
  void setCallBack(VLSwiperCompletion callBack) { callBack_ = std::move(callBack); }

 private:
  // A completion for a reader operation of the current pass; one that arrives after the
  // pass ended (or for an earlier pass) is dropped.
  VLSwiperCompletion stepCompletion(std::function<void(VLSwiperEncoder&, VLSwiperResultRef)> next);
  // The record and the driver of the pass, or a finished pass when either went away.
  bool ready(std::shared_ptr<SwipeInfo>& info, std::shared_ptr<VLBaseSwiper>& swiper);

  std::shared_ptr<EncodePair> currentPair_;
  std::weak_ptr<VLSwiperContext> swiperContext_;
  std::vector<std::shared_ptr<EncodePair>> encodePairArray_;
  std::vector<std::shared_ptr<PropertyItem>> propertyArray_;
  std::weak_ptr<SwipeInfo> swipeInfo_;
  std::weak_ptr<VLBaseSwiper> swiper_;
  VLSwiperCompletion callBack_;
  uint64_t pass_ = 0;
};
