/*
 * Reads or writes one component of a view's frame. Each setter reads the whole frame, changes one
 * value and writes the frame back, so the other three components keep their values.
 */
#include "app/widgets/base/vl_extension.h"

#include "platform/ui/view.h"

double VLExtension::vl_x(const platform::View& view) { return view.frame().x; }
double VLExtension::vl_y(const platform::View& view) { return view.frame().y; }
double VLExtension::vl_width(const platform::View& view) { return view.frame().width; }
double VLExtension::vl_height(const platform::View& view) { return view.frame().height; }

// Two setters in a row make two setFrame calls, and the second one starts from the frame the first
// one left.
void VLExtension::setVl_x(platform::View& view, double x) {
  auto f = view.frame();
  f.x = x;
  view.setFrame(f);
}

void VLExtension::setVl_y(platform::View& view, double y) {
  auto f = view.frame();
  f.y = y;
  view.setFrame(f);
}

void VLExtension::setVl_width(platform::View& view, double width) {
  auto f = view.frame();
  f.width = width;
  view.setFrame(f);
}

void VLExtension::setVl_height(platform::View& view, double height) {
  auto f = view.frame();
  f.height = height;
  view.setFrame(f);
}
