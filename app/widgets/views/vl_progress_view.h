#pragma once
// A rounded progress bar drawn by its own layer: a border and a filled inner bar that is never
// narrower than it is high (an empty bar shows a round dot).
#include <optional>
#include <string>

#include "platform/ui/layer.h"
#include "platform/ui/view.h"

class VLProgressLayer : public platform::Layer {
 public:
  double progress() const { return progress_; }
  void setProgress(double p) { progress_ = p; }
  std::optional<platform::Color> progressTintColor() const { return progressTint_; }
  void setProgressTintColor(std::optional<platform::Color> c) { progressTint_ = c; }
  std::optional<platform::Color> borderTintColor() const { return borderTint_; }
  void setBorderTintColor(std::optional<platform::Color> c) { borderTint_ = c; }

  // An animation of "progress" redraws the layer on every frame.
  static bool needsDisplayForKey(const std::string& key) { return key == "progress"; }
  void drawInContext(platform::GraphicsContext& context) override;
  static void drawRectangleInContext(platform::GraphicsContext& context, platform::Rect rect, double radius,
                                     bool fill);

 private:
  double progress_ = 0;
  std::optional<platform::Color> progressTint_;
  std::optional<platform::Color> borderTint_;
};

class VLProgressView : public platform::View {
 public:
  explicit VLProgressView(platform::Rect frame = {});

  double progress() const;
  void setProgress(double progress) { setProgress(progress, false); }
  void setProgress(double progress, bool animated);
  std::optional<platform::Color> progressTintColor() const;
  void setProgressTintColor(std::optional<platform::Color> c);
  std::optional<platform::Color> borderTintColor() const;
  void setBorderTintColor(std::optional<platform::Color> c);
  VLProgressLayer& progressLayer() const;

  void describe(platform::ScreenText& out) const override;

 protected:
  std::shared_ptr<platform::Layer> makeLayer() const override;
  void didMoveToWindow() override;
};
