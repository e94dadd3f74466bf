#pragma once
// Where a picture of one size goes inside a box: scaled and centred in a box at (0, 0) of
// the bounding rectangle's size (the bounding rectangle's origin is not added).
#include "platform/foundation/geometry.h"

// Scaled to fit inside the box, both sides by the smaller of the two ratios.
platform::Rect MakeRectAspectFitInsideRect(platform::Rect inner, platform::Rect bounds);
// Scaled to the box's width; y is negative when the scaled height exceeds the box's.
platform::Rect MakeRectFitWidthInsideRect(platform::Rect inner, platform::Rect bounds);
