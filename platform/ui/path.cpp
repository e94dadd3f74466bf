/*
 * Each builder appends one element and moves the current point. addArc stores its parameters and
 * computes its end point from center, radius and endAngle. For example, center (0,0), radius 10
 * and endAngle π/2 end near (0,10). close records the current point without moving it.
 */
#include "platform/ui/path.h"

#include <cmath>

namespace platform {

namespace {

PathElement element(PathElement::Kind kind, Point p) {
  PathElement e;
  e.kind = kind;
  e.point = p;
  return e;
}

}  // namespace

void Path::moveTo(Point p) {
  elements_.push_back(element(PathElement::Kind::moveTo, p));
  current_ = p;
}

void Path::lineTo(Point p) {
  elements_.push_back(element(PathElement::Kind::lineTo, p));
  current_ = p;
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
  Point end{center.x + radius * std::cos(endAngle), center.y + radius * std::sin(endAngle)};
  PathElement e;
  e.kind = PathElement::Kind::arc;
  e.point = end;
  e.center = center;
  e.radius = radius;
  e.startAngle = startAngle;
  e.endAngle = endAngle;
  e.clockwise = clockwise;
  elements_.push_back(e);
  current_ = end;
}

void Path::close() { elements_.push_back(element(PathElement::Kind::close, current_)); }

}  // namespace platform
