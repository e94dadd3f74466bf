#pragma once
// A view that fills itself with its image repeated as a pattern.
#include "platform/ui/image.h"
#include "platform/ui/view.h"

class VLPatternImageView : public platform::View {
 public:
  // Clear background.
  explicit VLPatternImageView(platform::Rect frame = {});
  VLPatternImageView(platform::Rect frame, platform::ImageRef image);

  platform::ImageRef image() const { return image_; }
  void setImage(platform::ImageRef image) { image_ = std::move(image); }
  // Sets the image and redraws.
  void refreshImag(platform::ImageRef image);

 private:
  platform::ImageRef image_;
};
