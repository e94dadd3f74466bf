#pragma once
// A view that shows an image (by name from the bundle, or made from bytes).
#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace platform {

class ImageView : public View {
 public:
  using View::View;
  explicit ImageView(ImageRef image);

  ImageRef image() const { return image_; }
  void setImage(ImageRef image) { image_ = std::move(image); }
  void setImageNamed(const std::string& name) { image_ = Image::named(name); }
  ImageRef highlightedImage() const { return highlighted_; }
  void setHighlightedImage(ImageRef image) { highlighted_ = std::move(image); }
  bool isHighlighted() const { return isHighlighted_; }
  void setHighlighted(bool on) { isHighlighted_ = on; }
  // The image's size.
  Size sizeThatFits(Size size) const override;
  // Decorative unless it has an accessibility label.
  void describe(ScreenText& out) const override;

 private:
  ImageRef image_;
  ImageRef highlighted_;
  bool isHighlighted_ = false;
};

}  // namespace platform
