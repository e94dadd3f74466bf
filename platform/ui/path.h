#pragma once
// A vector path as a list of drawing steps: what a view would stroke or fill. Kept as data so
// that a test can read back the shape a view drew.
#include <vector>

#include "platform/foundation/geometry.h"

namespace platform {

struct PathElement {
  enum class Kind { moveTo, lineTo, arc, close };
  Kind kind = Kind::moveTo;
  Point point;       // moveTo, lineTo; for arc its end point
  Point center;      // arc
  double radius = 0;      // arc
  double startAngle = 0;  // arc, radians
  double endAngle = 0;    // arc, radians
  bool clockwise = false;  // arc
};

class Path {
 public:
  void moveTo(Point p);
  void lineTo(Point p);
  // An arc about `center`; a line joins the current point to the arc's start.
  void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
  void close();

  const std::vector<PathElement>& elements() const { return elements_; }
  Point currentPoint() const { return current_; }
  bool empty() const { return elements_.empty(); }

 private:
  std::vector<PathElement> elements_;
  Point current_;
};

}  // namespace platform
