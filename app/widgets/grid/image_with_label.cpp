/*
 * Lays a button out as an image above a title by setting insets from its top-left corner, so the
 * button's frame must already have its final size when setImage is called.
 */
#include "app/widgets/grid/image_with_label.h"

#include <cmath>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_metrics.h"

void ImageWithLabel::setImage(platform::Button& button, platform::ImageRef image, const std::string& title,
                              platform::ControlState state) {
  const auto frame = button.frame();
  // A null image counts as zero size.
  const platform::Size imageSize = image ? image->size() : platform::Size{};
  const auto titleSize = platform::text::measure(title, platform::Font::named("HelveticaNeue", 14), 0);
  // For a 100-high button, a 40-high image and a 17-high title, (100 - 40 - 17) / 5 = 8.6
  // truncates to 8: the image starts 16 down and the title 8 below it, at 3 × 8 + 40 = 64.
  const double gap = std::trunc((frame.height - imageSize.height - titleSize.height) / 5);

  button.setContentHorizontalAlignment(platform::ContentHorizontalAlignment::left);
  button.setContentVerticalAlignment(platform::ContentVerticalAlignment::top);
  button.setImage(image, state);
  button.setImageEdgeInsets({2 * gap, (frame.width - imageSize.width) / 2, 0, 0});

  auto& label = button.titleLabel();
  label.setBackgroundColor(platform::Color::clear());
  label.setFont(platform::Font::system(14));
  label.setTextColor(platform::Color::redColor());
  button.setTitleEdgeInsets(
      {3 * gap + imageSize.height, (frame.width - titleSize.width) / 2 - imageSize.width, 0, 0});
  button.setTitle(title, state);
}
