#pragma once
// Layers: the part of a view that would be drawn. They keep their geometry, their style, their
// sublayers and the animations added to them; a layer that draws itself records its drawing
// into a GraphicsContext that tests can read.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/geometry.h"
#include "platform/ui/path.h"
#include "platform/ui/ui_types.h"

namespace platform {

// One stroke or fill.
struct DrawOperation {
  enum class Kind { stroke, fill };
  Kind kind = Kind::stroke;
  Path path;
  Color color;
  double lineWidth = 1;
};

class GraphicsContext {
 public:
  void setStrokeColor(Color c) { stroke_ = c; }
  void setFillColor(Color c) { fill_ = c; }
  void setLineWidth(double w) { lineWidth_ = w; }
  void strokePath(const Path& path) { ops_.push_back({DrawOperation::Kind::stroke, path, stroke_, lineWidth_}); }
  void fillPath(const Path& path) { ops_.push_back({DrawOperation::Kind::fill, path, fill_, lineWidth_}); }
  const std::vector<DrawOperation>& operations() const { return ops_; }

 private:
  Color stroke_ = Color::black();
  Color fill_ = Color::black();
  double lineWidth_ = 1;
  std::vector<DrawOperation> ops_;
};

using AnimationValue = std::variant<double, Point>;

// A property animation (basic or key-frame) as added to a layer.
struct LayerAnimation {
  std::string keyPath;
  std::vector<AnimationValue> values;  // from and to, or the key frames
  double duration = 0.25;
  std::string timingFunction;  // "easeInEaseOut", "linear" ...
  bool repeatsForever = false;
  bool autoreverses = false;
  bool removedOnCompletion = true;
  // Told when the animation ends: finished false when it was removed first.
  std::function<void(bool finished)> didStop;
};

class Layer : public std::enable_shared_from_this<Layer> {
 public:
  virtual ~Layer();

  Rect frame() const { return frame_; }
  void setFrame(Rect r) { frame_ = r; }
  Rect bounds() const { return {0, 0, frame_.width, frame_.height}; }
  Point position() const { return position_; }
  void setPosition(Point p) { position_ = p; }
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double r) { cornerRadius_ = r; }
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double w) { borderWidth_ = w; }
  std::optional<Color> borderColor() const { return borderColor_; }
  void setBorderColor(std::optional<Color> c) { borderColor_ = c; }
  std::optional<Color> backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> c) { backgroundColor_ = c; }
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool m) { masksToBounds_ = m; }
  double contentsScale() const { return contentsScale_; }
  void setContentsScale(double s) { contentsScale_ = s; }

  const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
  Layer* superlayer() const { return superlayer_; }
  void addSublayer(std::shared_ptr<Layer> layer);
  void removeFromSuperlayer();

  // Animations by key; adding under a key replaces (and stops) the one there.
  void addAnimation(LayerAnimation animation, const std::string& key);
  void removeAnimation(const std::string& key);
  void removeAllAnimations();
  const LayerAnimation* animationForKey(const std::string& key) const;
  std::vector<std::string> animationKeys() const;

  // Drawing: setNeedsDisplay marks the layer, displayIfNeeded draws it into a fresh context.
  void setNeedsDisplay() { needsDisplay_ = true; }
  bool needsDisplay() const { return needsDisplay_; }
  void displayIfNeeded();
  void display();
  virtual void drawInContext(GraphicsContext& context) {}
  // The operations of the last drawing.
  const std::vector<DrawOperation>& drawing() const { return drawing_; }
  int displayCount() const { return displayCount_; }

 private:
  void finishAnimation(const std::string& key, uint64_t serial);

  Rect frame_;
  Point position_;
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  std::optional<Color> borderColor_;
  std::optional<Color> backgroundColor_;
  bool masksToBounds_ = false;
  double contentsScale_ = 1;
  std::vector<std::shared_ptr<Layer>> sublayers_;
  Layer* superlayer_ = nullptr;
  struct Running {
    LayerAnimation animation;
    uint64_t serial = 0;
  };
  std::map<std::string, Running> animations_;
  uint64_t nextSerial_ = 1;
  bool needsDisplay_ = false;
  std::vector<DrawOperation> drawing_;
  int displayCount_ = 0;
};

class ShapeLayer : public Layer {
 public:
  const Path& path() const { return path_; }
  void setPath(Path p) { path_ = std::move(p); }
  std::optional<Color> strokeColor() const { return strokeColor_; }
  void setStrokeColor(std::optional<Color> c) { strokeColor_ = c; }
  std::optional<Color> fillColor() const { return fillColor_; }
  void setFillColor(std::optional<Color> c) { fillColor_ = c; }
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double w) { lineWidth_ = w; }
  // Empty for a solid line.
  const std::vector<double>& lineDashPattern() const { return dash_; }
  void setLineDashPattern(std::vector<double> d) { dash_ = std::move(d); }
  const std::string& lineCap() const { return lineCap_; }
  void setLineCap(std::string cap) { lineCap_ = std::move(cap); }

 private:
  Path path_;
  std::optional<Color> strokeColor_ = Color::black();
  std::optional<Color> fillColor_ = Color::black();
  double lineWidth_ = 1;
  std::vector<double> dash_;
  std::string lineCap_ = "butt";
};

}  // namespace platform
