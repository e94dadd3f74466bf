/*
 * Each refresh rebuilds one shape layer from the stored settings. It draws a rounded outline of
 * the current bounds, dashed when the type is 0, in the normal or selected color, and sets the
 * view's background from the matching background color. A nonzero top-left point leaves a gap at
 * that corner instead of an arc.
 */
#include "app/widgets/views/vl_border_view.h"

#include <algorithm>

#include "platform/ui/layer.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

VLBorderView::~VLBorderView() = default;

void VLBorderView::setVLselected(bool selected) {
  selectedStatus_ = selected;
  refresh();
}

void VLBorderView::refresh() {
  if (shapeLayer_) shapeLayer_->removeFromSuperlayer();
  shapeLayer_ = std::make_shared<platform::ShapeLayer>();

  const double w = bounds().width;
  const double h = bounds().height;
  const double r = cornerRadius_;
  const auto p = leftTopPoint_;
  const bool closed = p.x == 0 && p.y == 0;
  platform::Path path;
  path.moveTo({0, h - r});
  if (closed) {
    path.lineTo({0, r});
    path.addArc({r, r}, r, kPi, -kPi / 2, false);
    path.lineTo({w - r, 0});
  } else {
    // The corner stays open between the end of the left edge and the start of the top edge.
    path.lineTo({0, std::max(p.y, r)});
    // For example, with radius 5, point (20, 15) and width 100, the left edge stops at y 15. The
    // top edge then runs from x 20 to 80 and on to 95, where the top-right arc begins.
    path.moveTo({std::max(p.x, r), 0});
    path.lineTo({w - std::max(p.x, r), 0});
    path.lineTo({w - r, 0});
  }
  path.addArc({w - r, r}, r, -kPi / 2, 0, false);
  path.lineTo({w, h - r});
  path.addArc({w - r, h - r}, r, 0, kPi / 2, false);
  path.lineTo({r, h});
  path.addArc({r, h - r}, r, kPi / 2, kPi, false);

  // Unset colors fall back to a black stroke and a clear background.
  const auto stroke = selectedStatus_ ? selectedBorderColor_.value_or(platform::Color::black())
                                      : borderColor_.value_or(platform::Color::black());
  setBackgroundColor((selectedStatus_ ? selectedBgColor_ : bgColor_).value_or(platform::Color::clear()));

  shapeLayer_->setFrame(bounds());
  shapeLayer_->setMasksToBounds(false);
  shapeLayer_->setFillColor(platform::Color::clear());
  shapeLayer_->setStrokeColor(stroke);
  shapeLayer_->setLineWidth(borderWidth_);
  if (borderType_ == 0) {
    shapeLayer_->setLineDashPattern({static_cast<double>(dashPattern_), static_cast<double>(spacePattern_)});
  } else {
    shapeLayer_->setLineDashPattern({});
  }
  shapeLayer_->setLineCap("round");
  shapeLayer_->setPath(std::move(path));
  layer().addSublayer(shapeLayer_);
  layer().setCornerRadius(r);
}
