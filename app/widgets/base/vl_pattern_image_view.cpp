/*
 * Holds the image that the view repeats as a pattern. refreshImag also asks for a redraw, while
 * setImage only stores the image.
 */
#include "app/widgets/base/vl_pattern_image_view.h"

VLPatternImageView::VLPatternImageView(platform::Rect frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clear());
}

// Delegates to the other constructor so the clear background is set as well.
VLPatternImageView::VLPatternImageView(platform::Rect frame, platform::ImageRef image) : VLPatternImageView(frame) {
  image_ = std::move(image);
}

void VLPatternImageView::refreshImag(platform::ImageRef image) {
  image_ = std::move(image);
  setNeedsDisplay();
}
