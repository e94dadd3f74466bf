/*
 * Builds shared, read-only images. named looks a resource up in the main bundle, fromData wraps
 * bytes it is given, blank makes a sized image with no pixels, and resizable and stretchable
 * return copies that carry cap insets. When the bytes start with a PNG header, the size is read
 * from it and divided by the scale, so a 200×100-pixel @2x image reports 100×50. An image whose
 * bytes are missing or are not PNG keeps a zero size but still carries its name.
 */
#include "platform/ui/image.h"

#include "platform/foundation/bundle.h"

namespace platform {
namespace {

// Width and height from a PNG header, in pixels.
std::optional<Size> pngPixelSize(const Bytes& data) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The height is read from bytes 20 to 23, so the header must reach 24 bytes; shorter data gives
  // no size.
  if (data.size() < 24) return std::nullopt;
  // The first eight bytes must match the fixed signature exactly, or the data is not treated as
  // PNG.
  for (int i = 0; i < 8; ++i) {
    if (data[i] != signature[i]) return std::nullopt;
  }
  // Reads four bytes at `at` as a big-endian unsigned integer.
  auto be32 = [&](size_t at) {
    return (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) | (uint32_t(data[at + 2]) << 8) |
           uint32_t(data[at + 3]);
  };
  return Size{double(be32(16)), double(be32(20))};
}

}  // namespace

std::shared_ptr<const Image> Image::named(const std::string& name) {
  auto image = std::make_shared<Image>();
  image->name_ = name;
  // An empty name gives an image with no data, and the bundle is never asked.
  if (name.empty()) return image;
  auto& bundle = Bundle::main();
  // First the name exactly as given, with an empty extension.
  std::optional<Bytes> data = bundle.dataForResource(name, "");
  double scale = 1;
  // Only a name without a dot falls back to the png and @2x png files; a dotted name that is not
  // found stays without data.
  if (!data && name.find('.') == std::string::npos) {
    data = bundle.dataForResource(name, "png");
    if (!data) {
      data = bundle.dataForResource(name + "@2x", "png");
      // The @2x file holds twice the pixels per point, so scale 2 halves the size reported below.
      scale = 2;
    }
  }
  if (data) {
    image->data_ = std::move(*data);
    image->scale_ = scale;
    // Data that is found but is not PNG is kept, and the size stays zero.
    if (auto pixels = pngPixelSize(image->data_)) image->size_ = {pixels->width / scale, pixels->height / scale};
  }
  return image;
}

std::shared_ptr<const Image> Image::fromData(Bytes data, double scale) {
  auto image = std::make_shared<Image>();
  // A zero or negative scale is taken as 1, which also keeps the divisions below from dividing by
  // zero.
  image->scale_ = scale > 0 ? scale : 1;
  // The size is read before `data` is moved into the image.
  if (auto pixels = pngPixelSize(data)) image->size_ = {pixels->width / image->scale_, pixels->height / image->scale_};
  image->data_ = std::move(data);
  return image;
}

std::shared_ptr<const Image> Image::blank(Size size, std::string name, Bytes data) {
  auto image = std::make_shared<Image>();
  image->size_ = size;
  image->name_ = std::move(name);
  image->data_ = std::move(data);
  return image;
}

std::shared_ptr<const Image> Image::resizable(EdgeInsets capInsets) const {
  // The copy keeps the name, data, size and scale; the original image is left unchanged.
  auto copy = std::make_shared<Image>(*this);
  copy->capInsets_ = capInsets;
  copy->resizable_ = true;
  return copy;
}

std::shared_ptr<const Image> Image::stretchable(double leftCap, double topCap) const {
  // A stretchable image keeps one pixel column and row after the caps.
  EdgeInsets caps{topCap, leftCap, topCap > 0 ? size_.height - topCap - 1 : 0,
                  leftCap > 0 ? size_.width - leftCap - 1 : 0};
  // Caps larger than the image make the far insets negative, and they are clamped to zero. For
  // example, width 20 with leftCap 5 gives right 14, but width 10 with leftCap 12 gives 10 − 12 −
  // 1 = −3, which becomes 0.
  if (caps.bottom < 0) caps.bottom = 0;
  if (caps.right < 0) caps.right = 0;
  return resizable(caps);
}

}  // namespace platform
