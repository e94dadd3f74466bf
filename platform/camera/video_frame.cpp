/*
 * Builds and checks VideoFrame values from a raw RGB buffer, from one colour, or from image bytes.
 * fromFile caps the file size, reads the bytes and passes them to fromImageData. fromImageData
 * sends data that starts with FF D8 to decodeJpeg and everything else to PpmReader. PpmReader and
 * filled both end in fromRGB, and decodeJpeg checks isValid on its result, so each frame returned
 * has passed the same size limit and buffer-length check.
 */
#include "platform/camera/video_frame.h"

#include <cctype>

#include "platform/camera/jpeg_codec.h"
#include "platform/foundation/atomic_file.h"

namespace platform {
namespace {

// The int64_t parameters keep width * height from overflowing int; 4000 x 4000 = 16,000,000 is
// accepted, while 4001 x 4000 is refused.
bool sizeAcceptable(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width * height <= VideoFrame::kMaxPixels;
}

// Binary PPM: "P6", width, height and maximum value as decimal text separated by white space
// (with "#" comments to the end of a line), one white-space byte, then the pixels.
class PpmReader {
 public:
  explicit PpmReader(const Bytes& data) : data_(data) {}

  // The fields are read in order from offset 2. The maximum value must be exactly 255 so that each
  // sample is one byte. Bytes after the pixels are ignored.
  std::optional<VideoFrame> read() {
    if (data_.size() < 2 || data_[0] != 'P' || data_[1] != '6') return std::nullopt;
    at_ = 2;
    auto width = number();
    auto height = number();
    auto maxValue = number();
    if (!width || !height || !maxValue || *maxValue != 255) return std::nullopt;
    if (!sizeAcceptable(*width, *height)) return std::nullopt;
    // One white-space byte must close the header; its absence means the data ended or other text
    // follows the maximum value.
    if (at_ >= data_.size() || !std::isspace(data_[at_])) return std::nullopt;
    ++at_;
    // The product is already capped at kMaxPixels, so this cannot overflow; 640 x 480 needs
    // 921,600 bytes.
    const size_t needed = static_cast<size_t>(*width) * static_cast<size_t>(*height) * 3;
    // at_ is at most data_.size() here, so the subtraction cannot wrap.
    if (data_.size() - at_ < needed) return std::nullopt;
    return VideoFrame::fromRGB(static_cast<int>(*width), static_cast<int>(*height),
                               Bytes(data_.begin() + at_, data_.begin() + at_ + needed));
  }

 private:
  void skipSpaceAndComments() {
    while (at_ < data_.size()) {
      // A comment is skipped up to its newline, and the newline itself is then consumed on the
      // next pass as white space.
      if (data_[at_] == '#') {
        while (at_ < data_.size() && data_[at_] != '\n') ++at_;
      } else if (std::isspace(data_[at_])) {
        ++at_;
      } else {
        return;
      }
    }
  }

  std::optional<int64_t> number() {
    skipSpaceAndComments();
    int64_t value = 0;
    size_t digits = 0;
    while (at_ < data_.size() && std::isdigit(data_[at_])) {
      // Nine digits keep value below 10^9, so neither this sum nor the later width * height
      // product in int64_t can overflow; "1234567890" gives nullopt.
      if (++digits > 9) return std::nullopt;  // no picture side or maximum needs more
      value = value * 10 + (data_[at_++] - '0');
    }
    // A non-digit or the end of data where a number belongs means the header is malformed.
    if (digits == 0) return std::nullopt;
    return value;
  }

  // This holds a reference to the caller's bytes, so the reader must not outlive them;
  // fromImageData uses it only as a temporary.
  const Bytes& data_;
  size_t at_ = 0;
};

}  // namespace

std::optional<VideoFrame> VideoFrame::fromRGB(int width, int height, Bytes rgb) {
  if (!sizeAcceptable(width, height)) return std::nullopt;
  // The buffer must match the size exactly; neither a shorter nor a longer buffer is cut or
  // padded.
  if (rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) return std::nullopt;
  VideoFrame frame;
  frame.width = width;
  frame.height = height;
  frame.rgb = std::move(rgb);
  return frame;
}

std::optional<VideoFrame> VideoFrame::filled(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  if (!sizeAcceptable(width, height)) return std::nullopt;
  Bytes rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = r;
    rgb[i + 1] = g;
    rgb[i + 2] = b;
  }
  // Routing through fromRGB keeps a single place that checks and builds frames.
  return fromRGB(width, height, std::move(rgb));
}

std::optional<VideoFrame> VideoFrame::fromFile(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // A picture file larger than the largest picture could be, uncompressed, is not one.
  if (ec || size > static_cast<uintmax_t>(kMaxPixels) * 3 + 64) return std::nullopt;
  auto data = readFileBytes(file);
  if (!data) return std::nullopt;
  return fromImageData(*data);
}

std::optional<VideoFrame> VideoFrame::fromImageData(const Bytes& data) {
  // This is the same two-byte start check that decodeJpeg applies; decodeJpeg also requires at
  // least 4 bytes.
  if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8) return decodeJpeg(data);
  return PpmReader(data).read();
}

bool VideoFrame::isValid() const {
  return sizeAcceptable(width, height) && rgb.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
}

uint32_t VideoFrame::pixel(int x, int y) const {
  // An invalid frame or a position outside it gives 0, the same value as a black pixel.
  if (!isValid() || x < 0 || y < 0 || x >= width || y >= height) return 0;
  const size_t at = (static_cast<size_t>(y) * width + x) * 3;
  // For example, the bytes 12 34 56 become 0x123456.
  return (uint32_t{rgb[at]} << 16) | (uint32_t{rgb[at + 1]} << 8) | rgb[at + 2];
}

}  // namespace platform
