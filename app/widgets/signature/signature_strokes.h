#pragma once
// A signature as data: strokes of points (in the canvas's points) each drawn with its line
// width, and their rasterisation into a grayscale bitmap that a slip can carry.
#include <cstdint>
#include <vector>

#include "platform/foundation/geometry.h"
#include "platform/foundation/value.h"

struct SignatureStroke {
  std::vector<platform::Point> points;
  double width = 3.0;
};

// One byte a pixel, row by row from the top left: `paper` where nothing was drawn, `ink`
// under a stroke.
struct GrayBitmap {
  int width = 0;
  int height = 0;
  platform::Bytes pixels;

  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// Draws every stroke of two points or more as straight segments with round ends and joins,
// `scale` pixels to the point, onto a bitmap of width × height pixels. A pixel is ink when its
// centre lies closer than half the line width to a segment. Points that are not finite, or
// lie ten million pixels or more away, are skipped; a bitmap without area has no pixels.
GrayBitmap rasterizeSignatureStrokes(const std::vector<SignatureStroke>& strokes, int width, int height,
                                     double scale = 1.0, uint8_t ink = 0, uint8_t paper = 255);
