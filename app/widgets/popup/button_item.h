#pragma once
// A grid button: the item's image (80 × 80, 5 below the top, centred) above its title (a grey
// line 20 high, 10 above the bottom), on white.
#include <memory>

#include "platform/ui/button.h"

class ItemInfo;

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class ButtonItem : public platform::Button {
 public:
  explicit ButtonItem(platform::Rect frame = {});
  ~ButtonItem() override;

  void createItemWith(std::shared_ptr<ItemInfo> item);
  std::shared_ptr<ItemInfo> itemInfo() const { return itemInfo_; }
  // Its own touch-up-inside action; it does nothing.
  void buttonClick() {}

  std::shared_ptr<platform::ImageView> itemImageView() const { return imageView_; }
  std::shared_ptr<platform::Label> itemTitleLabel() const { return titleLabel_; }

  void layoutSubviews() override;
  // Read as one button named by the item's title.
  bool describesSubviews() const override { return false; }

 private:
  std::shared_ptr<ItemInfo> itemInfo_;
  std::shared_ptr<platform::ImageView> imageView_;
  std::shared_ptr<platform::Label> titleLabel_;
};
