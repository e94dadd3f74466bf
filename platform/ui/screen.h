#pragma once
// The phone's screen: its size in points and its scale.
#include "platform/foundation/geometry.h"

namespace platform {

class Screen {
 public:
  static Screen& main();

  // 320 × 568 points at scale 2 unless a test or the executable sets another.
  Rect bounds() const { return bounds_; }
  void setBounds(Rect bounds) { bounds_ = bounds; }
  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale; }

 private:
  Rect bounds_{0, 0, 320, 568};
  double scale_ = 2;
};

}  // namespace platform
