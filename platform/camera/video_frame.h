#pragma once
// One picture from the camera: 8-bit RGB pixels, row by row from the top left, no padding.
// Frames are what the stand-in camera shows; a test or the executable makes them from raw
// buffers or from image files.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/foundation/value.h"

namespace platform {

struct VideoFrame {
  // Larger pictures are refused: no camera of the phones modelled here comes near, and a
  // hostile file must not make us allocate gigabytes.
  static constexpr int64_t kMaxPixels = 16'000'000;

  int width = 0;
  int height = 0;
  Bytes rgb;  // width * height * 3 bytes

  // A frame of the size, or nullopt when the size is not positive, too large, or the buffer
  // does not hold exactly width * height * 3 bytes.
  static std::optional<VideoFrame> fromRGB(int width, int height, Bytes rgb);
  // A frame of one colour (tests, placeholders).
  static std::optional<VideoFrame> filled(int width, int height, uint8_t r, uint8_t g, uint8_t b);
  // A frame from an image file: JPEG, or binary PPM (P6, maximum value 255). Nullopt for a
  // file that is missing, of another kind or malformed.
  static std::optional<VideoFrame> fromFile(const std::filesystem::path& file);
  // The same from the file's bytes.
  static std::optional<VideoFrame> fromImageData(const Bytes& data);

  bool isValid() const;
  // The pixel at (x, y) as 0xRRGGBB.
  uint32_t pixel(int x, int y) const;
};

}  // namespace platform
