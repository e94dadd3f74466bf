#pragma once
// The stepped progress overlay: a dark box with a text over the whole window and a bar that
// advances one step per update (photos uploaded one after the other).
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/view.h"

namespace platform {
class Label;
}
class VLProgressView;

class VLAlertProgressView : public platform::View {
 public:
  // Builds the overlay and puts it on the key window at once.
  static std::shared_ptr<VLAlertProgressView> initProgressViewWithTitle(const std::string& title, unsigned steps);
  VLAlertProgressView();
  ~VLAlertProgressView() override;

  // One step further; the text shows `message`, or the percentage done.
  void updateProgress(const std::optional<std::string>& message = std::nullopt);

  double progress() const { return progress_; }
  // The share one update adds: exactly 1/steps.
  double step() const { return step_; }
  const std::string& msgTitle() const { return msgTitle_; }
  std::shared_ptr<VLProgressView> curProgressView() const { return bar_; }
  std::shared_ptr<platform::Label> msglabel() const { return label_; }

  void describe(platform::ScreenText& out) const override;
  bool describesSubviews() const override { return false; }

 private:
  void graphicsBackView(const std::string& title);

  std::shared_ptr<VLProgressView> bar_;
  double progress_ = 0;
  std::string msgTitle_;
  std::shared_ptr<platform::Label> label_;
  double step_ = 0;
};
