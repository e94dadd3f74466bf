#pragma once
// A view with a drawn border, dashed or solid, with rounded corners, optionally open at the
// top-left corner, and a selected look. Setters only store: the screen calls refresh().
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ui/view.h"

namespace platform {
class ShapeLayer;
}

class VLBorderView : public platform::View {
 public:
  using platform::View::View;
  ~VLBorderView() override;

  int32_t borderType() const { return borderType_; }  // 0 dashed, else solid
  void setBorderType(int32_t t) { borderType_ = t; }
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double r) { cornerRadius_ = r; }
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double w) { borderWidth_ = w; }
  uint64_t dashPattern() const { return dashPattern_; }
  void setDashPattern(uint64_t d) { dashPattern_ = d; }
  uint64_t spacePattern() const { return spacePattern_; }
  void setSpacePattern(uint64_t s) { spacePattern_ = s; }
  std::optional<platform::Color> borderColor() const { return borderColor_; }
  void setBorderColor(std::optional<platform::Color> c) { borderColor_ = c; }
  std::optional<platform::Color> selectedBorderColor() const { return selectedBorderColor_; }
  void setSelectedBorderColor(std::optional<platform::Color> c) { selectedBorderColor_ = c; }
  std::optional<platform::Color> bgColor() const { return bgColor_; }
  void setBgColor(std::optional<platform::Color> c) { bgColor_ = c; }
  std::optional<platform::Color> selectedBgColor() const { return selectedBgColor_; }
  void setSelectedBgColor(std::optional<platform::Color> c) { selectedBgColor_ = c; }
  // Where the line stops near the top-left corner; the zero point closes the border.
  platform::Point leftTopPoint() const { return leftTopPoint_; }
  void setLeftTopPoint(platform::Point p) { leftTopPoint_ = p; }

  // Draws the border again (one shape layer, replacing the last).
  void refresh();
  void drawDashedBorder() { refresh(); }
  // From a storyboard attribute: the selected look on or off, then refresh.
  void setVLselected(bool selected);
  bool isVLselected() const { return selectedStatus_; }
  std::shared_ptr<platform::ShapeLayer> shapeLayer() const { return shapeLayer_; }

 private:
  int32_t borderType_ = 0;
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  uint64_t dashPattern_ = 0;
  uint64_t spacePattern_ = 0;
  std::optional<platform::Color> borderColor_;
  std::optional<platform::Color> selectedBorderColor_;
  std::optional<platform::Color> bgColor_;
  std::optional<platform::Color> selectedBgColor_;
  platform::Point leftTopPoint_;
  std::shared_ptr<platform::ShapeLayer> shapeLayer_;
  bool selectedStatus_ = false;
};
