/*
 * Builds a warning icon and a wrapping red message label, sizes the view's height to the message,
 * and draws a white rounded box with a red outline behind them. setErrorMsg only changes the
 * frame. refresh reads the bounds at the time it is called, so it must run after setErrorMsg for
 * the box to match the new size.
 */
#include "app/widgets/views/tarvik_error_view.h"

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

TarvikErrorView::TarvikErrorView(platform::Rect frame) : platform::View(frame) { initialize(); }

TarvikErrorView::~TarvikErrorView() = default;

void TarvikErrorView::awakeFromNib() { initialize(); }

void TarvikErrorView::initialize() {
  // Removing the previous icon and label first means a second run, from awakeFromNib after
  // construction, does not stack duplicates.
  if (auto old = icon_.lock()) old->removeFromSuperview();
  if (msgLabel_) msgLabel_->removeFromSuperview();
  auto icon = std::make_shared<platform::ImageView>(platform::Rect{10, 10, 22, 22});
  icon->setImageNamed("warn.png");
  icon_ = icon;
  msgLabel_ = std::make_shared<platform::Label>(platform::Rect{42, 10, 243, 21});
  msgLabel_->setFont(platform::Font::system(14));
  msgLabel_->setTextColor(errorRed());
  msgLabel_->setNumberOfLines(0);
  addSubview(icon);
  addSubview(msgLabel_);
}

void TarvikErrorView::setErrorMsg(const std::string& message) {
  msgLabel_->setText(message);
  msgLabel_->sizeToFit();
  const auto label = msgLabel_->frame();
  auto f = frame();
  // For example, a label sized to 21 high at y 10 gives a view height of 41.
  setFrame({f.x, f.y, f.width, label.y + label.height + 10});
}

void TarvikErrorView::refresh() {
  if (shapeLayer_) shapeLayer_->removeFromSuperlayer();
  shapeLayer_ = std::make_shared<platform::ShapeLayer>();
  const double w = bounds().width;
  const double h = bounds().height;
  constexpr double r = 5;
  platform::Path path;
  path.moveTo({0, h - r});
  path.lineTo({0, r});
  // Each corner is a quarter arc of radius 5 joining the straight edges, and the view layer's
  // corner radius is set to the same 5 so both roundings match.
  path.addArc({r, r}, r, kPi, -kPi / 2, false);
  path.lineTo({w - r, 0});
  path.addArc({w - r, r}, r, -kPi / 2, 0, false);
  path.lineTo({w, h - r});
  path.addArc({w - r, h - r}, r, 0, kPi / 2, false);
  path.lineTo({r, h});
  path.addArc({r, h - r}, r, kPi / 2, kPi, false);
  shapeLayer_->setPath(std::move(path));
  shapeLayer_->setStrokeColor(errorRed());
  shapeLayer_->setLineWidth(1);
  shapeLayer_->setLineCap("round");
  shapeLayer_->setFillColor(platform::Color::clear());
  shapeLayer_->setBackgroundColor(platform::Color::white(1));
  shapeLayer_->setFrame(bounds());
  layer().addSublayer(shapeLayer_);
  layer().setCornerRadius(r);
  // The texts lie above the white box.
  shapeLayer_->addSublayer(msgLabel_->layerRef());
  if (auto icon = icon_.lock()) shapeLayer_->addSublayer(icon->layerRef());
}
