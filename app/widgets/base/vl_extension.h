#pragma once
// One value of a view's frame at a time (x, y, width, height); a setter keeps the other three.
namespace platform {
class View;
}

class VLExtension {
 public:
  static double vl_x(const platform::View& view);
  static double vl_y(const platform::View& view);
  static double vl_width(const platform::View& view);
  static double vl_height(const platform::View& view);
  static void setVl_x(platform::View& view, double x);
  static void setVl_y(platform::View& view, double y);
  static void setVl_width(platform::View& view, double width);
  static void setVl_height(platform::View& view, double height);
};
