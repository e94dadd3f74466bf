/*
 * Builds a grid of ImageWithLabel buttons from an array of item dictionaries, three to a row, and
 * sizes the view to its rows. Buttons carry tags from kFirstTag up, so a tap maps back to its item
 * index, which buttonClick stores in selectedItem_ and passes to the delegate.
 */
#include "app/widgets/grid/vl_icon_and_title_view.h"

#include <cmath>

#include "app/core/util/reply_text.h"
#include "app/widgets/grid/image_with_label.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layer.h"
#include "platform/ui/screen.h"

VLIconAndTitleView::VLIconAndTitleView(platform::Value items, platform::Size buttonSize, bool hasBorder)
    : platform::View(platform::Rect{0, 0, platform::Screen::main().bounds().width, 100}),
      dataArray_(std::move(items)),
      buttonSize_(buttonSize),
      hasBorder_(hasBorder) {
  createButton();
}

VLIconAndTitleView::~VLIconAndTitleView() = default;

void VLIconAndTitleView::createButton() {
  // A second build replaces the buttons of the first.
  for (auto view : std::vector<std::shared_ptr<platform::View>>(subviews())) {
    if (view->tag() >= kFirstTag) view->removeFromSuperview();
  }
  const double w = std::trunc(buttonSize_.width);
  const double h = std::trunc(buttonSize_.height);
  // A value that is not an array gives no buttons and a frame 5 high.
  const std::size_t n = dataArray_.is_array() ? dataArray_.size() : 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto& item = dataArray_[i];
    auto button = std::make_shared<platform::Button>(
        platform::Rect{w * static_cast<double>(i % 3), h * static_cast<double>(i / 3), w, h});
    if (hasBorder_) {
      button->layer().setBorderWidth(0.5);
      button->layer().setBorderColor(platform::Color::white(0.89453125));
    }
    button->setTag(kFirstTag + static_cast<int>(i));
    button->setTitleColor(platform::Color::white(0.34375));
    ImageWithLabel::setImage(*button, platform::Image::named(reply::text(item, "iconUrl").value_or("")), reply::text(item, "title").value_or(""),
                             platform::ControlState::normal);
    // The grid owns its buttons: a raw pointer back to it is safe inside their actions.
    button->addAction(platform::ControlEvent::touchUpInside,
                      [this](platform::Control& sender) { buttonClick(static_cast<platform::Button&>(sender)); });
    addSubview(button);
  }
  // Rows round up: 7 items need 7 / 3 + 1 = 3 rows, so the view is 3h + 5 high.
  const std::size_t rows = n / 3 + (n % 3 != 0 ? 1 : 0);
  setFrame({0, 0, platform::Screen::main().bounds().width, h * static_cast<double>(rows) + 5});
}

void VLIconAndTitleView::buttonClick(platform::Button& button) {
  // The index is stored before the delegate is told, so the delegate can read selectedItem() as
  // well.
  selectedItem_ = button.tag() - kFirstTag;
  if (auto d = delegate()) d->gridView(*this, selectedItem_);
}
