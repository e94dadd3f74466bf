/*
 * A custom layer draws the bar: a stroked pill inset from the bounds, and a filled pill inside it
 * whose width follows progress. The view creates that layer through makeLayer and forwards
 * progress and colors to it. It clamps progress to 0 to 1, optionally animates the change, and
 * asks for a redraw when values change.
 */
#include "app/widgets/views/vl_progress_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/render/screen_text.h"
#include "platform/ui/screen.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Traces a rounded rectangle with corner radius e, starting down the left edge. When e is half the
// height, the ends become semicircles.
void VLProgressLayer::drawRectangleInContext(platform::GraphicsContext& context, platform::Rect r, double e,
                                             bool fill) {
  platform::Path path;
  path.moveTo({r.x, r.y + e});
  path.lineTo({r.x, r.y + r.height - e});
  path.addArc({r.x + e, r.y + r.height - e}, e, kPi, kPi / 2, true);
  path.lineTo({r.x + r.width - e, r.y + r.height});
  path.addArc({r.x + r.width - e, r.y + r.height - e}, e, kPi / 2, 0, true);
  path.lineTo({r.x + r.width, r.y + e});
  path.addArc({r.x + r.width - e, r.y + e}, e, 0, -kPi / 2, true);
  path.lineTo({r.x + e, r.y});
  path.addArc({r.x + e, r.y + e}, e, -kPi / 2, kPi, true);
  if (fill) {
    context.fillPath(path);
  } else {
    context.strokePath(path);
  }
}

void VLProgressLayer::drawInContext(platform::GraphicsContext& context) {
  const auto outer = platform::insetRect(bounds(), 2, 2);
  context.setLineWidth(2);
  // With no tint set, the border and the bar are drawn clear.
  context.setStrokeColor(borderTint_.value_or(platform::Color::clear()));
  drawRectangleInContext(context, outer, outer.height / 2, false);

  context.setFillColor(progressTint_.value_or(platform::Color::clear()));
  const auto inner = platform::insetRect(outer, 4, 4);
  // For example, bounds of 200 by 20 give an outer rect of 196 by 16 at (2, 2) with radius 8, and
  // an inner rect of 188 by 8 at (6, 6). Progress 0.5 fills 94, and progress 0 still fills 8, a
  // round dot.
  const float width = std::max(static_cast<float>(inner.width) * static_cast<float>(progress_),
                               static_cast<float>(inner.height));
  drawRectangleInContext(context, {inner.x, inner.y, width, inner.height}, inner.height / 2, true);
}

VLProgressView::VLProgressView(platform::Rect frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clear());
}

std::shared_ptr<platform::Layer> VLProgressView::makeLayer() const { return std::make_shared<VLProgressLayer>(); }

// The cast holds because makeLayer gives this view a VLProgressLayer.
VLProgressLayer& VLProgressView::progressLayer() const { return static_cast<VLProgressLayer&>(layer()); }

double VLProgressView::progress() const { return progressLayer().progress(); }

void VLProgressView::setProgress(double value, bool animated) {
  auto& layer = progressLayer();
  // Dropping any running animation first means a new change starts from the layer's stored
  // progress.
  layer.removeAnimation("progress");
  const double target = std::min(std::max(value, 0.0), 1.0);
  if (animated) {
    platform::LayerAnimation animation;
    animation.keyPath = "progress";
    animation.values = {static_cast<double>(static_cast<float>(layer.progress())),
                        static_cast<double>(static_cast<float>(target))};
    // Duration grows with distance: 0.2 to 0.7 takes 0.6 seconds, and even a tiny change takes
    // 0.1.
    animation.duration = std::fabs(layer.progress() - target) + 0.1;
    animation.timingFunction = "easeInEaseOut";
    layer.addAnimation(std::move(animation), "progress");
  } else {
    layer.setNeedsDisplay();
  }
  // The stored value is set last, so the layer stays at the target once the animation ends.
  layer.setProgress(target);
}

std::optional<platform::Color> VLProgressView::progressTintColor() const {
  return progressLayer().progressTintColor();
}

void VLProgressView::setProgressTintColor(std::optional<platform::Color> c) {
  progressLayer().setProgressTintColor(c);
  progressLayer().setNeedsDisplay();
}

std::optional<platform::Color> VLProgressView::borderTintColor() const {
  return progressLayer().borderTintColor();
}

void VLProgressView::setBorderTintColor(std::optional<platform::Color> c) {
  progressLayer().setBorderTintColor(c);
  progressLayer().setNeedsDisplay();
}

void VLProgressView::didMoveToWindow() {
  if (window()) progressLayer().setContentsScale(platform::Screen::main().scale());
}

void VLProgressView::describe(platform::ScreenText& out) const {
  // The 1e-9 keeps values such as 0.29, whose product lands just under 29, from printing as 28.
  out.text("progress " + std::to_string(static_cast<int>(progress() * 100 + 1e-9)) + "%");
}
