// The signature as a grayscale bitmap.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/widgets/signature/signature_strokes.h"
#include "app/widgets/signature/vl_sign_view.h"

namespace {

// Counts the pixels that are exactly 0, which is ink; the paper around it is 255.
int inkCount(const GrayBitmap& bitmap) {
  int n = 0;
  for (auto p : bitmap.pixels) n += p == 0;
  return n;
}

// A 20-point stroke along y 10, three points wide, covers rows 9 and 10. Its round ends take it
// out to columns 9 and 30, so each row holds 22 ink pixels and the total is 2 × 22.
TEST(SignatureRaster, StrokesBecomeInkOfTheirWidthOnWhitePaper) {
  auto canvas = std::make_shared<VLSignView>(platform::Rect{0, 0, 40, 20});
  canvas->touchesBegan({{10, 10}});
  canvas->touchesMoved({{30, 10}});
  canvas->touchesEnded({{30, 10}});
  canvas->touchesBegan({{5, 5}});  // a tap draws nothing
  canvas->touchesEnded({{5, 5}});

  const auto bitmap = canvas->renderGrayscale();
  ASSERT_EQ(bitmap.width, 40);
  ASSERT_EQ(bitmap.height, 20);
  ASSERT_EQ(bitmap.pixels.size(), 800u);
  EXPECT_EQ(bitmap.at(20, 9), 0);
  EXPECT_EQ(bitmap.at(20, 10), 0);
  EXPECT_EQ(bitmap.at(20, 8), 255) << "3 points wide around y 10";
  EXPECT_EQ(bitmap.at(20, 11), 255);
  EXPECT_EQ(bitmap.at(9, 9), 0) << "the end is round: just past it is ink";
  EXPECT_EQ(bitmap.at(8, 9), 255) << "where a square end would still be ink";
  EXPECT_EQ(bitmap.at(5, 5), 255);
  EXPECT_EQ(bitmap.at(35, 9), 255);
  EXPECT_EQ(inkCount(bitmap), 2 * 22);

  // At scale 2 the bitmap doubles to 80 × 40, and the stroke doubles with it: ink covers rows 17
  // to 22 around the doubled y of 20.
  const auto doubled = canvas->renderGrayscale(2);
  EXPECT_EQ(doubled.width, 80);
  EXPECT_EQ(doubled.height, 40);
  EXPECT_EQ(doubled.at(40, 17), 0);
  EXPECT_EQ(doubled.at(40, 22), 0);
  EXPECT_EQ(doubled.at(40, 16), 255);
  EXPECT_EQ(doubled.at(40, 23), 255);
}

// Only the first stroke leaves ink. It is clipped to the 16-wide paper on rows 4 and 5, which
// gives 16 × 2 = 32 pixels. The far, non-finite and widthless strokes are skipped without an
// error.
TEST(SignatureRaster, OddInputDrawsWhatItCanAndNeverFails) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<SignatureStroke> strokes = {
      {{{-5000, 5}, {5000, 5}}, 2},       // beyond the paper on both sides
      {{{-1e300, 8}, {1e300, 8}}, 2},     // too far to draw at all
      {{{nan, 1}, {inf, 2}, {3, 3}}, 2},  // only one usable point left
      {{{0, 0}, {10, 10}}, -4},           // no width
      {{{0, 0}, {10, 10}}, nan},
  };
  const auto bitmap = rasterizeSignatureStrokes(strokes, 16, 10);
  EXPECT_EQ(bitmap.at(8, 4), 0);
  EXPECT_EQ(bitmap.at(8, 5), 0);
  EXPECT_EQ(inkCount(bitmap), 32) << "the stroke across the paper, and nothing else";

  // A zero or negative size, or a NaN scale, gives an empty bitmap rather than a failure; so does
  // a canvas with no size.
  EXPECT_TRUE(rasterizeSignatureStrokes(strokes, 0, 10).pixels.empty());
  EXPECT_TRUE(rasterizeSignatureStrokes(strokes, 10, -1).pixels.empty());
  EXPECT_TRUE(rasterizeSignatureStrokes(strokes, 10, 10, nan).pixels.empty());
  EXPECT_EQ(VLSignView(platform::Rect{0, 0, 0, 0}).renderGrayscale().pixels.size(), 0u);
}

}  // namespace
