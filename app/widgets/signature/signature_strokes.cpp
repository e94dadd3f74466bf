/*
 * Turns signature strokes into a grayscale bitmap. It scales each stroke's points, drops unusable
 * ones, and stamps every consecutive pair as a thick segment. stampSegment tests only the pixels
 * inside the segment's bounding box widened by the radius, measuring each pixel centre's distance
 * with squaredDistanceToSegment.
 */
#include "app/widgets/signature/signature_strokes.h"

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any canvas the segment arithmetic would lose every digit that matters; such
// points (and those that are not numbers) are left out.
constexpr double kFarthestPixel = 1e7;

bool usable(const platform::Point& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kFarthestPixel &&
         std::fabs(p.y) <= kFarthestPixel;
}

// Projects the point onto the segment and clamps the parameter to the ends, so beyond an end the
// distance is to that end point; this gives round caps and joins. A zero-length segment measures
// to its single point, so a repeated point stamps a dot.
double squaredDistanceToSegment(double px, double py, const platform::Point& a, const platform::Point& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  double t = 0;
  if (lengthSquared > 0) t = std::clamp(((px - a.x) * dx + (py - a.y) * dy) / lengthSquared, 0.0, 1.0);
  const double cx = a.x + t * dx - px;
  const double cy = a.y + t * dy - py;
  return cx * cx + cy * cy;
}

void stampSegment(GrayBitmap& bitmap, platform::Point a, platform::Point b, double radius, uint8_t ink) {
  const double left = std::min(a.x, b.x) - radius;
  const double right = std::max(a.x, b.x) + radius;
  const double top = std::min(a.y, b.y) - radius;
  const double bottom = std::max(a.y, b.y) + radius;
  // A box lying entirely off the bitmap draws nothing.
  if (right < 0 || bottom < 0 || left >= bitmap.width || top >= bitmap.height) return;
  // Clamped while still doubles: a far-off point must not overflow the conversion.
  const int x0 = static_cast<int>(std::max(0.0, std::floor(left)));
  const int x1 = static_cast<int>(std::min(bitmap.width - 1.0, std::ceil(right)));
  const int y0 = static_cast<int>(std::max(0.0, std::floor(top)));
  const int y1 = static_cast<int>(std::min(bitmap.height - 1.0, std::ceil(bottom)));
  const double limit = radius * radius;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Pixel centres strictly inside count: width 3 at scale 1 gives radius 1.5 and limit 2.25,
      // so a centre exactly 1.5 away stays paper.
      if (squaredDistanceToSegment(x + 0.5, y + 0.5, a, b) < limit) {
        bitmap.pixels[static_cast<size_t>(y) * static_cast<size_t>(bitmap.width) + static_cast<size_t>(x)] = ink;
      }
    }
  }
}

}  // namespace

GrayBitmap rasterizeSignatureStrokes(const std::vector<SignatureStroke>& strokes, int width, int height,
                                     double scale, uint8_t ink, uint8_t paper) {
  GrayBitmap bitmap;
  // No area, or a non-positive or non-finite scale, gives a 0-by-0 bitmap with no pixels.
  if (width <= 0 || height <= 0 || !(scale > 0) || !std::isfinite(scale)) return bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), paper);

  for (const auto& stroke : strokes) {
    // Single-point strokes and strokes with a non-positive or non-finite width draw nothing.
    if (stroke.points.size() < 2 || !(stroke.width > 0) || !std::isfinite(stroke.width)) continue;
    // Width 3 at scale 2 gives a radius of 3 pixels.
    const double radius = stroke.width * scale / 2;
    std::vector<platform::Point> scaled;
    scaled.reserve(stroke.points.size());
    for (const auto& p : stroke.points) {
      const platform::Point q{p.x * scale, p.y * scale};
      // A dropped point joins its neighbours with one straight segment.
      if (usable(q)) scaled.push_back(q);
    }
    for (size_t i = 1; i < scaled.size(); ++i) stampSegment(bitmap, scaled[i - 1], scaled[i], radius, ink);
  }
  return bitmap;
}
