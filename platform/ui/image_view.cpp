/*
 * Shows an image. The view starts at the image's size and fits to it, and it reads out only its
 * accessibility label, so an unlabelled image stays silent.
 */
#include "platform/ui/image_view.h"

#include "platform/ui/render/screen_text.h"

namespace platform {

ImageView::ImageView(ImageRef image) : image_(std::move(image)) {
  if (image_) setFrame({0, 0, image_->size().width, image_->size().height});
}

Size ImageView::sizeThatFits(Size) const { return image_ ? image_->size() : Size{}; }

void ImageView::describe(ScreenText& out) const {
  if (!accessibilityLabel().empty()) out.text("(image " + accessibilityLabel() + ")");
}

}  // namespace platform
