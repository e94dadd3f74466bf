/*
 * Builds the waiting overlay: a translucent full-screen view with a white rounded box that holds a
 * spinning indicator and the message, sized to the text. initWithMsg and awakeFromNib both lay it
 * out through initializeWithFrame. showView adds it to the key window and starts the indicator,
 * and removeView takes it out along with another waiting view found there by tag.
 */
#include "app/widgets/alert/vl_waitting_view.h"

#include <cmath>

#include "platform/ui/activity_indicator.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/render/screen_text.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

VLWaittingView::VLWaittingView() = default;
VLWaittingView::~VLWaittingView() = default;

std::shared_ptr<VLWaittingView> VLWaittingView::initWithMsg(const std::string& message) {
  auto view = std::make_shared<VLWaittingView>();
  view->setFrame(platform::Screen::main().bounds());
  view->msgTitle_ = message;
  view->initializeWithFrame(view->frame());
  return view;
}

void VLWaittingView::awakeFromNib() {
  const auto screen = platform::Screen::main().bounds();
  setFrame({0, 0, screen.width, screen.height});
  initializeWithFrame(frame());
}

void VLWaittingView::initializeWithFrame(platform::Rect) {
  // The previous box is dropped, so a second layout does not stack boxes.
  if (box_) box_->removeFromSuperview();
  setBackgroundColor(platform::Color::white(0, 0.6));
  indicator_ = std::make_shared<platform::ActivityIndicator>(platform::ActivityIndicatorStyle::gray);
  const double w = indicator_->frame().width;
  const double h = indicator_->frame().height;
  // The widest the label may be: 250 less the indicator width and a 25-point margin.
  const double maxWidth = std::floor(250 - w - 25);

  // The 1000-point height leaves sizeToFit room to wrap the text over as many lines as it needs.
  label_ = std::make_shared<platform::Label>(platform::Rect{w + 40, 10, maxWidth, 1000});
  label_->setText(msgTitle_);
  label_->setFont(platform::Font::system(15));
  label_->setTextAlignment(platform::TextAlignment::left);
  label_->setTextColor(platform::Color::black());
  label_->setNumberOfLines(0);
  label_->sizeToFit();
  const double lw = label_->frame().width;
  const double lh = label_->frame().height;

  double boxHeight;
  // A one-line label is stretched to 30 points in a fixed 50-point box; taller text gets 10 points
  // above and below, so a 48-point label makes a 68-point box.
  if (lh < 30) {
    auto f = label_->frame();
    label_->setFrame({f.x, f.y, f.width, 30});
    boxHeight = 50;
  } else {
    boxHeight = std::floor(lh + 20);
  }
  indicator_->setFrame({25, (boxHeight - h) / 2, w, h});
  // Text that reaches the limit gets the full 250; otherwise the width is the indicator height
  // plus 75 plus the label width, so with h 20 and lw 100 the box is 195 wide.
  const double boxWidth = lw >= maxWidth ? 250 : std::floor(h + 75 + lw);

  box_ = std::make_shared<platform::View>(platform::Rect{0, 0, boxWidth, boxHeight});
  box_->setBackgroundColor(platform::Color::white(1));
  box_->layer().setCornerRadius(10);
  box_->setCenter({frame().width / 2, frame().height / 2});
  box_->addSubview(indicator_);
  box_->addSubview(label_);
  addSubview(box_);
}

void VLWaittingView::showView() {
  if (auto window = platform::Application::shared().keyWindow()) window->addSubview(shared());
  if (indicator_) indicator_->startAnimating();
}

void VLWaittingView::removeView() {
  // The strong reference keeps this view alive through removeFromSuperview while the method still
  // runs.
  auto keep = shared();
  removeFromSuperview();
  auto other = visiableWaittingView();
  // A waiting view found by tag on the key window is also removed when it is a different view.
  if (other && other.get() != this) other->removeFromSuperview();
}

std::shared_ptr<platform::View> VLWaittingView::visiableWaittingView() {
  auto window = platform::Application::shared().keyWindow();
  if (!window) return nullptr;
  auto* found = window->viewWithTag(kWaitingViewTag);
  return found ? found->shared() : nullptr;
}

void VLWaittingView::describe(platform::ScreenText& out) const { out.text("(waiting) " + msgTitle_); }
