#pragma once
// A boxed error message with a warning icon; the box grows with the message.
#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform {
class ImageView;
class Label;
class ShapeLayer;
}  // namespace platform

class TarvikErrorView : public platform::View {
 public:
  explicit TarvikErrorView(platform::Rect frame = {});
  ~TarvikErrorView() override;

  void awakeFromNib() override;

  platform::Label& msgLabel() { return *msgLabel_; }
  std::shared_ptr<platform::ImageView> icon() const { return icon_.lock(); }
  // The message; the view keeps x, y and width and grows to label bottom + 10.
  void setErrorMsg(const std::string& message);
  // Draws the red rounded box.
  void refresh();
  void drawDashedBorder() { refresh(); }
  std::shared_ptr<platform::ShapeLayer> shapeLayer() const { return shapeLayer_; }

  static platform::Color errorRed() { return platform::Color::rgb(255, 82, 0); }

 private:
  void initialize();

  std::shared_ptr<platform::Label> msgLabel_;
  std::weak_ptr<platform::ImageView> icon_;
  std::shared_ptr<platform::ShapeLayer> shapeLayer_;
};
