// JPEG through libjpeg and the image files the stand-in camera is fed: a picture survives the
// round trip, and every kind of damaged input is refused without ending the process.
#include "platform/camera/jpeg_codec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "tests/support/test_support.h"

namespace platform {
namespace {

// A picture with structure (gradients), so that a broken codec cannot pass by accident.
VideoFrame gradient(int width, int height) {
  Bytes rgb;
  rgb.reserve(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgb.push_back(static_cast<uint8_t>(x * 255 / (width - 1)));
      rgb.push_back(static_cast<uint8_t>(y * 255 / (height - 1)));
      rgb.push_back(static_cast<uint8_t>(128));
    }
  }
  return *VideoFrame::fromRGB(width, height, std::move(rgb));
}

double meanAbsoluteDifference(const VideoFrame& a, const VideoFrame& b) {
  double sum = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
  return sum / a.rgb.size();
}

// Offset of the SOF0 segment (baseline frame header) in our encoder's output.
size_t frameHeaderAt(const Bytes& jpeg) {
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i;
  }
  return 0;
}

TEST(JpegCodec, PictureSurvivesTheRoundTripAndQualityTradesSizeForFidelity) {
  const VideoFrame picture = gradient(96, 64);
  auto fine = encodeJpeg(picture, 0.95);
  auto coarse = encodeJpeg(picture, 0.3);
  ASSERT_TRUE(fine && coarse);
  EXPECT_EQ((*fine)[0], 0xFF);
  EXPECT_EQ((*fine)[1], 0xD8);
  EXPECT_EQ(fine->back(), 0xD9);
  EXPECT_LT(coarse->size(), fine->size());

  auto decoded = decodeJpeg(*fine);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 96);
  EXPECT_EQ(decoded->height, 64);
  EXPECT_LT(meanAbsoluteDifference(picture, *decoded), 2.0);
  EXPECT_EQ(jpegSize(*fine), std::make_pair(96, 64));

  auto recompressed = recompressJpeg(*fine, 0.3);
  ASSERT_TRUE(recompressed);
  EXPECT_LT(recompressed->size(), fine->size());
  auto again = decodeJpeg(*recompressed);
  ASSERT_TRUE(again);
  EXPECT_LT(meanAbsoluteDifference(picture, *again), 8.0);
}

TEST(JpegCodec, QualityOutsideTheScaleIsClampedAndInvalidFramesAreRefused) {
  const VideoFrame picture = gradient(16, 16);
  EXPECT_TRUE(encodeJpeg(picture, -3));
  EXPECT_TRUE(encodeJpeg(picture, 7));
  EXPECT_TRUE(encodeJpeg(picture, std::nan("")));
  VideoFrame broken = picture;
  broken.rgb.pop_back();
  EXPECT_FALSE(encodeJpeg(broken, 0.5));
  EXPECT_FALSE(encodeJpeg(VideoFrame{}, 0.5));
}

TEST(JpegCodec, DamagedInputIsRefused) {
  const Bytes good = *encodeJpeg(gradient(64, 48), 0.8);
  const size_t sof = frameHeaderAt(good);
  ASSERT_GT(sof, 0u);

  auto withSize = [&](int width, int height) {
    Bytes b = good;
    b[sof + 5] = uint8_t(height >> 8);
    b[sof + 6] = uint8_t(height);
    b[sof + 7] = uint8_t(width >> 8);
    b[sof + 8] = uint8_t(width);
    return b;
  };
  struct Case {
    const char* name;
    Bytes data;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"only the start marker", Bytes{0xFF, 0xD8, 0xFF, 0xD9}},
      {"cut in the middle of the pixels", Bytes(good.begin(), good.begin() + good.size() / 2)},
      {"cut inside the headers", Bytes(good.begin(), good.begin() + sof + 4)},
      {"zero width", withSize(0, 48)},
      {"larger than any camera picture", withSize(65535, 65535)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(decodeJpeg(c.data)) << c.name;
    EXPECT_FALSE(recompressJpeg(c.data, 0.3)) << c.name;
  }
  EXPECT_FALSE(jpegSize(withSize(65535, 65535)));
}

// Random damage anywhere in the file: each attempt ends, and what decodes is a whole picture.
TEST(JpegCodec, RandomlyDamagedFilesNeverEndTheProcess) {
  const Bytes good = *encodeJpeg(gradient(40, 30), 0.7);
  std::mt19937 random(1234);
  int refused = 0;
  for (int round = 0; round < 300; ++round) {
    Bytes damaged = good;
    const int flips = 1 + int(random() % 8);
    for (int i = 0; i < flips; ++i) damaged[2 + random() % (damaged.size() - 2)] = uint8_t(random());
    if (round % 3 == 0) damaged.resize(2 + random() % (damaged.size() - 2));
    auto frame = decodeJpeg(damaged);
    if (!frame) {
      ++refused;
      continue;
    }
    EXPECT_TRUE(frame->isValid());
  }
  EXPECT_GT(refused, 0);
}

class ImageFileTest : public velmora::test::SandboxTest {
 protected:
  std::filesystem::path write(const std::string& name, const Bytes& data) {
    auto path = sandboxRoot() / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
    return path;
  }
  static Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
};

TEST_F(ImageFileTest, FramesComeFromJpegAndPpmFiles) {
  const VideoFrame picture = gradient(20, 10);
  auto fromJpeg = VideoFrame::fromFile(write("card.jpg", *encodeJpeg(picture, 0.95)));
  ASSERT_TRUE(fromJpeg);
  EXPECT_EQ(fromJpeg->width, 20);

  Bytes ppm = text("P6\n# a card\n20 10\n255\n");
  ppm.insert(ppm.end(), picture.rgb.begin(), picture.rgb.end());
  auto fromPpm = VideoFrame::fromFile(write("card.ppm", ppm));
  ASSERT_TRUE(fromPpm);
  EXPECT_EQ(fromPpm->rgb, picture.rgb);
  EXPECT_EQ(fromPpm->pixel(19, 0), 0xFF0080u);
}

TEST_F(ImageFileTest, BadImageFilesAreRefused) {
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"not an image", text("GIF89a....")},
      {"pixels missing", text("P6 4 4 255\n\x01\x02")},
      {"sixteen-bit samples", text("P6 1 1 65535\n\x01\x02\x03\x04\x05\x06")},
      {"no size", text("P6\n255\n")},
      {"size beyond any picture", text("P6 999999999 999999999 255\n")},
      {"overlong number", text("P6 00000000000001 1 255\n\x01\x02\x03")},
      {"zero height", text("P6 1 0 255\n")},
  };
  for (const auto& [name, data] : cases) EXPECT_FALSE(VideoFrame::fromFile(write("bad", data))) << name;
  EXPECT_FALSE(VideoFrame::fromFile(sandboxRoot() / "missing.jpg"));
  EXPECT_FALSE(VideoFrame::fromRGB(2, 2, Bytes(11)));
  EXPECT_FALSE(VideoFrame::fromRGB(-2, -2, Bytes(12)));
}

}  // namespace
}  // namespace platform
