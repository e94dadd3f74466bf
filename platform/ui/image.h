#pragma once
// Images by name from the bundle, or from bytes. Screens here are never drawn, so what counts
// is which image a view shows: an image the bundle lacks is still an image of that name,
// with no pixels and zero size.
#include <memory>
#include <string>

#include "platform/foundation/geometry.h"
#include "platform/foundation/value.h"
#include "platform/ui/ui_types.h"

namespace platform {

class Image {
 public:
  // The bundle image `name` (tried as given, then with ".png" and "@2x.png").
  static std::shared_ptr<const Image> named(const std::string& name);
  // An image made from encoded bytes (PNG sizes are read from the header).
  static std::shared_ptr<const Image> fromData(Bytes data, double scale = 1);
  // An image of a size with no pixels to decode (screenshots, images filled with a colour);
  // `data` is whatever stands for its content.
  static std::shared_ptr<const Image> blank(Size size, std::string name = {}, Bytes data = {});

  const std::string& name() const { return name_; }
  Size size() const { return size_; }
  double scale() const { return scale_; }
  const Bytes& data() const { return data_; }
  EdgeInsets capInsets() const { return capInsets_; }
  bool isResizable() const { return resizable_; }

  // A copy that stretches between the caps.
  std::shared_ptr<const Image> resizable(EdgeInsets capInsets) const;
  std::shared_ptr<const Image> stretchable(double leftCap, double topCap) const;

 private:
  std::string name_;
  Size size_;
  double scale_ = 1;
  Bytes data_;
  EdgeInsets capInsets_;
  bool resizable_ = false;
};

using ImageRef = std::shared_ptr<const Image>;

}  // namespace platform
