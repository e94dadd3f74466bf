#pragma once
// One grid item as a plain record (the popup buttons carry one); the module lists themselves
// are the {"itemId", "title", "iconUrl"} dictionaries of the registry.
#include <string>

class ItemInfo {
 public:
  const std::string& itemId() const { return itemId_; }
  void setItemId(std::string value) { itemId_ = std::move(value); }
  const std::string& itemTitle() const { return itemTitle_; }
  void setItemTitle(std::string value) { itemTitle_ = std::move(value); }
  const std::string& itemImageName() const { return itemImageName_; }
  void setItemImageName(std::string value) { itemImageName_ = std::move(value); }
  const std::string& targetName() const { return targetName_; }
  void setTargetName(std::string value) { targetName_ = std::move(value); }

 private:
  std::string itemId_;
  std::string itemTitle_;
  std::string itemImageName_;
  std::string targetName_;
};
