/*
 * Fills a custom button with an image view and a centred grey title taken from an ItemInfo.
 * createItemWith builds both, replacing any from an earlier call, and layoutSubviews places them
 * from the bounds.
 */
#include "app/widgets/popup/button_item.h"

#include "app/core/modules/item_info.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

ButtonItem::ButtonItem(platform::Rect frame) : platform::Button(frame, platform::ButtonType::custom) {}

ButtonItem::~ButtonItem() = default;

void ButtonItem::createItemWith(std::shared_ptr<ItemInfo> item) {
  itemInfo_ = std::move(item);
  addAction(platform::ControlEvent::touchUpInside, [this](platform::Control&) { buttonClick(); });
  setBackgroundColor(platform::Color::white(1));

  if (imageView_) imageView_->removeFromSuperview();
  if (titleLabel_) titleLabel_->removeFromSuperview();
  imageView_ = std::make_shared<platform::ImageView>();
  // With no item, the image view and label stay empty and the accessibility label is an empty
  // string.
  if (itemInfo_) imageView_->setImageNamed(itemInfo_->itemImageName());
  addSubview(imageView_);

  titleLabel_ = std::make_shared<platform::Label>();
  titleLabel_->setBackgroundColor(platform::Color::clear());
  titleLabel_->setTextColor(platform::Color::white(0.5859375));
  titleLabel_->setTextAlignment(platform::TextAlignment::center);
  titleLabel_->setFont(platform::Font::system(14));
  if (itemInfo_) titleLabel_->setText(itemInfo_->itemTitle());
  addSubview(titleLabel_);
  setAccessibilityLabel(itemInfo_ ? itemInfo_->itemTitle() : std::string());
  // Called directly so the new subviews have frames as soon as this returns.
  layoutSubviews();
}

void ButtonItem::layoutSubviews() {
  const auto b = bounds();
  // For bounds 100 × 120 the image sits at x 10 and the title at y 120 - 30 = 90.
  if (imageView_) imageView_->setFrame({(b.width - 80) / 2, 5, 80, 80});
  if (titleLabel_) titleLabel_->setFrame({0, b.height - 10 - 20, b.width, 20});
}
