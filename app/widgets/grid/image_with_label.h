#pragma once
// Any button laid out as an icon above a title, both centred across its current frame: from
// the top a gap of 2g, the image, a gap of g, the title, where g is a fifth of the height the
// two leave free (title measured in HelveticaNeue 14).
#include <string>

#include "platform/ui/image.h"
#include "platform/ui/ui_types.h"

namespace platform {
class Button;
}

class ImageWithLabel {
 public:
  static void setImage(platform::Button& button, platform::ImageRef image, const std::string& title,
                       platform::ControlState state);
};
