#pragma once
// The field encoder's view of the card-data record: one entry of its field table
// (PropertyItem) and one plain field waiting for encryption (EncodePair).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/swiper/record/swipe_info.h"

class PropertyItem {
 public:
  explicit PropertyItem(const SwipeInfo::Field& field);

  SwipeInfo::Text getValueFromObj(const SwipeInfo& obj) const { return field_->get(obj); }
  void setValue(SwipeInfo::Text value, SwipeInfo& obj) const { field_->set(obj, std::move(value)); }

  const std::string& propertyName() const { return propertyName_; }
  const std::string& typeEncoding() const { return typeEncoding_; }
  // Name of the field's storage.
  const std::string& ivarName() const { return ivarName_; }

 private:
  const SwipeInfo::Field* field_;
  std::string propertyName_;
  std::string typeEncoding_;
  std::string ivarName_;
};

class EncodePair {
 public:
  EncodePair(std::shared_ptr<PropertyItem> plainItem, std::shared_ptr<SwipeInfo> obj)
      : plainItem_(std::move(plainItem)), obj_(std::move(obj)) {}

  SwipeInfo::Text getPlainValue() const { return plainItem_->getValueFromObj(*obj_); }
  SwipeInfo::Text getEncValue() const;
  void setEncValue(SwipeInfo::Text value);

  // The encrypted field already held a value when the pair was built.
  bool isEncoded() const { return encoded_; }
  void setEncoded(bool encoded) { encoded_ = encoded; }
  const std::shared_ptr<PropertyItem>& plainItem() const { return plainItem_; }
  const std::shared_ptr<PropertyItem>& encItem() const { return encItem_; }
  void setEncItem(std::shared_ptr<PropertyItem> item) { encItem_ = std::move(item); }
  const std::shared_ptr<SwipeInfo>& obj() const { return obj_; }

 private:
  bool encoded_ = false;
  std::shared_ptr<PropertyItem> plainItem_;
  std::shared_ptr<PropertyItem> encItem_;
  std::shared_ptr<SwipeInfo> obj_;
};
