/*
 * Keeps a placeholder label, added as a subview, in step with a text view. textDidChange shows the
 * label only while the text is empty and asks for layout. The setters pass font, text and colour
 * on to the label, and layoutSubviews places the label and can make the view taller. Typing
 * reaches textDidChange through a text-change notification, observed from construction until
 * destruction under observerToken_.
 */
#include "app/widgets/fields/wj_text_view.h"

#include "app/widgets/fields/done_toolbar.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/label.h"
#include "platform/ui/text_metrics.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/ui_notifications.h"

WJTextView::WJTextView(platform::Rect frame) : platform::TextView(frame) {
  // The label is held only through a weak pointer, so every later use locks it and does nothing
  // once it is gone.
  auto label = std::make_shared<platform::Label>(platform::Rect{2, 5, frame.width - 4, frame.height - 10});
  label->setNumberOfLines(0);
  addSubview(label);
  placehoderLabel_ = label;
  // These setters run after placehoderLabel_ is set, so their label branch already reaches the new
  // label.
  setPlacehoderColor(platform::Color::lightGray());
  setFont(platform::Font::system(14));
  platform::NotificationCenter::defaultCenter().addObserver(
      observerToken_, platform::kTextViewTextDidChange, [this](const platform::Notification& n) {
        // The notification is posted for any text view; only those whose view is this one count.
        if (platform::notificationView(n).get() == this) textDidChange();
      });
}

WJTextView::~WJTextView() { platform::NotificationCenter::defaultCenter().removeObserver(observerToken_.get()); }

void WJTextView::textDidChange() {
  if (auto label = placehoderLabel()) label->setHidden(!text().empty());
  // A text of another length may need another height.
  setNeedsLayout();
}

void WJTextView::setText(std::string text) {
  TextView::setText(std::move(text));
  textDidChange();
}

void WJTextView::setFont(platform::Font font) {
  TextView::setFont(font);
  if (auto label = placehoderLabel()) label->setFont(font);
  setNeedsLayout();
}

void WJTextView::setPlacehoder(const std::string& text) {
  placehoder_ = text;
  if (auto label = placehoderLabel()) label->setText(text);
  setNeedsLayout();
}

void WJTextView::setPlacehoderColor(platform::Color color) {
  placehoderColor_ = color;
  if (auto label = placehoderLabel()) label->setTextColor(color);
}

void WJTextView::setIsAutoHeight(bool on) {
  isAutoHeight_ = on;
  setNeedsLayout();
}

std::shared_ptr<platform::View> WJTextView::inputAccessoryView() const {
  std::weak_ptr<const platform::Object> weak = weak_from_this();
  return makeDoneToolbar([weak] {
    if (auto self = std::const_pointer_cast<platform::Object>(weak.lock())) {
      std::static_pointer_cast<WJTextView>(self)->resignFirstResponder();
    }
  });
}

void WJTextView::layoutSubviews() {
  TextView::layoutSubviews();
  const auto f = frame();
  if (auto label = placehoderLabel()) {
    const double placeholderHeight =
        platform::text::measure(placehoder_, label->font(), label->frame().width - 10).height;
    label->setFrame({5, 8, f.width - 10, placeholderHeight});
  }
  const double textHeight = platform::text::measure(text(), font(), f.width - 10).height;
  // It only grows: with isAutoHeight_ on and a 120-high frame, a text measuring 150 at the frame
  // width less 10 makes the frame 150 high at the same origin and width, while one measuring 100
  // leaves it at 120.
  if (textHeight > f.height && isAutoHeight_) setFrame({f.x, f.y, f.width, textHeight});
}
