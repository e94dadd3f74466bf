#pragma once
// The waiting overlay: a dimmed layer over the whole window with a white box holding a busy
// indicator and a message.
#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform {
class ActivityIndicator;
class Label;
}  // namespace platform

class VLWaittingView : public platform::View {
 public:
  // An overlay the size of the screen with the message.
  static std::shared_ptr<VLWaittingView> initWithMsg(const std::string& message);
  VLWaittingView();
  ~VLWaittingView() override;

  // Taken from a storyboard: laid out for the screen's size at the origin.
  void awakeFromNib() override;
  // Builds the content, centred on the overlay (the frame is not consulted).
  void initializeWithFrame(platform::Rect frame);

  // On the key window, indicator running.
  void showView();
  void removeView();
  // The view tagged 6547 in the key window, if any.
  static std::shared_ptr<platform::View> visiableWaittingView();

  const std::string& msgTitle() const { return msgTitle_; }
  void setMsgTitle(std::string m) { msgTitle_ = std::move(m); }
  std::shared_ptr<platform::ActivityIndicator> indicatorView() const { return indicator_; }
  std::shared_ptr<platform::Label> messageLabel() const { return label_; }
  std::shared_ptr<platform::View> box() const { return box_; }

  void describe(platform::ScreenText& out) const override;
  bool describesSubviews() const override { return false; }

  static constexpr int kWaitingViewTag = 6547;

 private:
  std::string msgTitle_;
  std::shared_ptr<platform::ActivityIndicator> indicator_;
  std::shared_ptr<platform::Label> label_;
  std::shared_ptr<platform::View> box_;
};
