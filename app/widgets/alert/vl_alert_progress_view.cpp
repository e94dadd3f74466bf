/*
 * Builds and drives the stepped progress overlay. initProgressViewWithTitle sizes it to the
 * screen, sets the share per step, adds a 200 by 30 bar and a dark box with the title label, and
 * puts it on the key window. Each updateProgress call then adds one step to progress_ and
 * refreshes the label and the bar.
 */
#include "app/widgets/alert/vl_alert_progress_view.h"

#include "app/widgets/views/vl_progress_view.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/render/screen_text.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

VLAlertProgressView::VLAlertProgressView() = default;
VLAlertProgressView::~VLAlertProgressView() = default;

std::shared_ptr<VLAlertProgressView> VLAlertProgressView::initProgressViewWithTitle(const std::string& title,
                                                                                   unsigned steps) {
  auto view = std::make_shared<VLAlertProgressView>();
  view->setFrame(platform::Screen::main().bounds());
  view->setBackgroundColor(platform::Color::clear());
  // The exact share: rounded to two decimals, 200 or more steps would add nothing and the bar
  // would never move. No steps at all fill the bar at the first update.
  view->step_ = steps == 0 ? 1.0 : 1.0 / static_cast<double>(steps);
  const auto center = view->center();
  // The bar is centred on the overlay: x minus 100 and y minus 15 for a 200 by 30 bar.
  view->bar_ = std::make_shared<VLProgressView>(platform::Rect{center.x - 100, center.y - 15, 200, 30});
  view->bar_->setBorderTintColor(platform::Color::white(1));
  view->bar_->setProgressTintColor(platform::Color::white(1));
  view->msgTitle_ = title;
  // graphicsBackView reads msgTitle_, not its argument, so msgTitle_ has to be set first.
  view->graphicsBackView(title);
  view->addSubview(view->bar_);
  // Without a key window the overlay is built but not shown.
  if (auto window = platform::Application::shared().keyWindow()) window->addSubview(view);
  return view;
}

void VLAlertProgressView::graphicsBackView(const std::string&) {
  auto box = std::make_shared<platform::View>(platform::Rect{0, 0, 220, 160});
  box->setBackgroundColor(platform::Color::black());
  box->setAlpha(0.8);
  box->layer().setCornerRadius(10);
  label_ = std::make_shared<platform::Label>(platform::Rect{20, 10, 180, 60});
  label_->setNumberOfLines(0);
  label_->setLineBreakMode(platform::LineBreakMode::wordWrap);
  label_->setFont(platform::Font::system(14));
  label_->setText(msgTitle_);
  label_->setTextAlignment(platform::TextAlignment::left);
  label_->setBackgroundColor(platform::Color::clear());
  label_->setTextColor(platform::Color::white(1));
  box->addSubview(label_);
  addSubview(box);
  // The box is centred on the overlay's frame, which initProgressViewWithTitle sets to the screen
  // bounds beforehand.
  box->setCenter({frame().width / 2, frame().height / 2});
}

void VLAlertProgressView::updateProgress(const std::optional<std::string>& message) {
  // Once the bar is full, further updates change nothing, the text included.
  if (progress_ >= 1) return;
  progress_ += step_;
  // Snaps to full when less than half a step remains: with 3 steps, three additions of 1/3 can
  // fall just short of 1, and this makes it exactly 1.
  if (1 - progress_ < step_ / 2) progress_ = 1;
  if (progress_ > 1) progress_ = 1;
  // The value is narrowed to float and then truncated, not rounded, so 0.333 shows as 33%.
  const int percent = static_cast<int>(static_cast<float>(progress_ * 100));
  const std::string percentage = std::to_string(percent) + "%";
  label_->setText(message ? *message : "当前完成进度：" + percentage);
  bar_->setProgress(progress_, true);
}

void VLAlertProgressView::describe(platform::ScreenText& out) const {
  out.text("(progress) " + (label_ ? label_->text() : msgTitle_));
  if (bar_) bar_->describe(out);
}
