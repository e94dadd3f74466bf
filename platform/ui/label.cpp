/*
 * A label marks itself for redisplay when its text or font changes, measures itself through
 * text::measure, and reads out its text unless the output folds labels.
 */
#include "platform/ui/label.h"

#include "platform/ui/render/screen_text.h"
#include "platform/ui/text_metrics.h"

namespace platform {

void Label::setText(std::string text) {
  text_ = std::move(text);
  setNeedsDisplay();
}

void Label::setFont(Font font) {
  font_ = std::move(font);
  setNeedsDisplay();
}

Size Label::sizeThatFits(Size size) const {
  // A one-line label is measured with width 0, that is unwrapped, whatever width is offered.
  const double maxWidth = numberOfLines_ == 1 ? 0 : size.width;
  return text::measure(text_, font_, maxWidth, numberOfLines_);
}

void Label::describe(ScreenText& out) const {
  if (text_.empty() || out.foldsLabels()) return;
  out.text(text_);
}

}  // namespace platform
